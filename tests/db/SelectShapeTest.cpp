// The shape of a select as the queries read it: which lists are one table's (editable), which
// are read by row ids (lazy, sortable in memory), and the order lines sorted in memory.
#include <gtest/gtest.h>

#include "platform/db/detail/SelectShape.h"

namespace {

struct TShapeCase {
    const char* Sql;
    bool Simple;
    bool ByRowIds;
    const char* Table = "";
    bool Ordered = false;
};

const TShapeCase ShapeCases[] = {
    {"select * from Orders", true, true, "Orders"},
    {"SELECT F0, N FROM Orders WHERE N > :n\nORDER BY F0 DESC", true, true, "Orders", true},
    {"select * from \"Бюджет\" where F0 = 'a' order by 2 desc, N", true, false, "Бюджет", true},
    {"select * from Orders order by N, 3", true, false, "Orders", true},
    {"select * from Orders order by N limit 3", true, true, "Orders", true},
    {"select * from Orders\n\norder by N", true, true, "Orders", true},
    {"select N + 1 as M from Orders", true, false, "Orders"},
    {"select rowid, F0 from Orders", true, false, "Orders"},
    {"select * from Orders where rowid > 5", true, false, "Orders"},
    {"select a.F0 from Orders a join Orders b on a.ID = b.ID", false, false},
    {"select * from Orders, Other", false, false},
    {"select F0 from Orders union select F0 from Other", false, false},
    {"select distinct F0 from Orders", false, false},
    {"select F0, count(*) from Orders group by F0", false, false},
    // Words inside literals, quoted names and comments are not the statement's.
    {"select * from Orders where F0 = 'join union group by'", true, true, "Orders"},
    {"select * from Orders where F0 = 'it''s' -- join\n", true, true, "Orders"},
    {"select * from Orders /* union */ where N = 1", true, true, "Orders"},
    {"select * from Orders where F0 = 'order by 2'", true, true, "Orders", false},
    {"select * from Orders where N in (select N from Other order by 1)", true, true, "Orders"},
    // Not selects, or not finished.
    {"update Orders set N = 1", false, false},
    {"select * from Orders where F0 = 'open", false, false},
    {"select * from", false, false},
    {"", false, false},
};

class SelectShapeTest : public ::testing::TestWithParam<TShapeCase> {};

TEST_P(SelectShapeTest, Reads) {
    const TShapeCase& c = GetParam();
    const TSelectShape shape = ReadSelectShape(QString::fromUtf8(c.Sql));
    EXPECT_EQ(shape.Simple, c.Simple);
    EXPECT_EQ(shape.ByRowIds(), c.ByRowIds);
    if (c.Simple) {
        EXPECT_EQ(shape.Table, QString::fromUtf8(c.Table));
        EXPECT_EQ(shape.Ordered, c.Ordered);
        const QString sql = QString::fromUtf8(c.Sql);
        EXPECT_TRUE(sql.endsWith(shape.Rest)) << "the rest is the statement's end";
        EXPECT_EQ(sql.left(sql.size() - shape.Rest.size()).trimmed().right(shape.TableToken.size()),
                  shape.TableToken)
            << "the table comes right before the rest";
        EXPECT_TRUE(sql.mid(6).trimmed().startsWith(shape.SelectList))
            << "the parts give the statement back";
    }
}

INSTANTIATE_TEST_SUITE_P(Selects, SelectShapeTest, ::testing::ValuesIn(ShapeCases));

TEST(OrderLine, Reads) {
    struct TCase {
        const char* Line;
        bool Valid;
        const char* Column;
        bool Descending;
    } cases[] = {
        {"order by F0", true, "F0", false},
        {"ORDER BY f10 DESC", true, "f10", true},
        {"  order  by  N  asc ", true, "N", false},
        {"order by F0, N", false, "", false},
        {"order by 2", false, "", false},
        {"order by F0 desc nulls", false, "", false},
        {"", false, "", false},
        {"where N = 1", false, "", false},
    };
    for (const TCase& c : cases) {
        const TOrderLine order = ReadOrderLine(QString::fromUtf8(c.Line));
        EXPECT_EQ(order.Valid, c.Valid) << c.Line;
        if (c.Valid) {
            EXPECT_EQ(order.Column, QString::fromUtf8(c.Column)) << c.Line;
            EXPECT_EQ(order.Descending, c.Descending) << c.Line;
        }
    }
}

} // namespace
