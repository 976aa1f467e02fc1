// The in-memory sort of a list read by row ids against SQLite's own ORDER BY: for each kind of
// column the whole order of the rows, ascending and descending, equal values in their present
// (row id) order.
#include "DbTestSupport.h"

#include <limits>

#include "platform/db/detail/MemorySort.h"

using zorel::test::TDbFolder;

namespace {

struct TSortCase {
    const char* Name;
    const char* Declared; // the column's declared type
    std::vector<QVariant> Values;
    int Repeat = 1; // the values over and over, for lists read in ranges side by side
};

const qint64 Big = qint64(1) << 53;

const TSortCase SortCases[] = {
    {"CyrillicAndMixedCaseTexts",
     "VARCHAR(40)",
     {"Ябълка",   "ябълка", "Apple", "apple",  "Ъгъл",    "ё",  "Ж",  "ж", "Z", "a",       "", "Ä",
      QVariant(), "10",     "9",     "Ябълка", "ябълка ", "юг", "Юг", "I", "і", QVariant()}},
    {"IntegersAbove2To53",
     "INTEGER",
     {Big + 1, Big, Big + 2, -(Big + 1), -Big, std::numeric_limits<qint64>::max(),
      std::numeric_limits<qint64>::max() - 1, std::numeric_limits<qint64>::min(),
      std::numeric_limits<qint64>::min() + 1, qint64(0), QVariant(), Big + 3, Big + 1, qint64(-1)}},
    {"NegativeAndEqualFloats",
     "FLOAT",
     {-0.5, -0.5, -1e300, 1e-300, 0.0, -0.0, 3.25, 3.25, QVariant(), -3.25, 1e300, -1e-300,
      0.1 + 0.2, 0.3}},
    {"Dates",
     "DATE",
     {"2024-02-29", "1999-12-31", "2024-02-29", QVariant(), "2000-01-01", "1900-03-01",
      "2099-12-31", "2000-01-01"}},
    {"NumbersAndTextsInOneColumn",
     "INTEGER",
     {qint64(5), 5.0, 4.5, "abc", QVariant(), "Абв", Big + 1, double(Big), 4.75, "ABC", qint64(-7),
      -7.5, "5"}},
    {"ManyRowsReadInRanges",
     "INTEGER",
     {Big + 1, double(Big) + 2.0, -(Big + 3), QVariant(), "я", "Я", 0.5, qint64(2)},
     9000},
};

class MemorySortTest : public TDbFolder, public ::testing::WithParamInterface<TSortCase> {
protected:
    void SetUp() override {
        TDbFolder::SetUp();
        if (OnServer())
            GTEST_SKIP() << "a column of mixed kinds is SQLite's; the server sorts by its ranks";
        Db.Execute(QStringLiteral("CREATE TABLE K (ID INTEGER PRIMARY KEY, C %1, N INTEGER)")
                       .arg(GetParam().Declared));
        TTransaction transaction(Db);
        int n = 0;
        for (int r = 0; r < GetParam().Repeat; ++r)
            for (const QVariant& value : GetParam().Values)
                Db.Execute("INSERT INTO K (C, N) VALUES (?, ?)", {value, ++n});
        transaction.Commit();
    }
    // Row ids in SQLite's order of the column, equal values by row id.
    std::vector<qint64> SqliteOrder(bool descending) {
        TQuery q;
        q.Database = &Db;
        q.SQL = QStringList{
            QStringLiteral("select ID from K order by C %1, ID").arg(descending ? "desc" : "asc")};
        q.Open();
        std::vector<qint64> ids;
        for (; !q.Eof(); q.Next())
            ids.push_back(q.FieldByName("ID")->AsInteger());
        return ids;
    }
};

TEST_P(MemorySortTest, WholeOrderIsSqlites) {
    for (const bool descending : {false, true}) {
        TQuery q;
        q.Database = &Db;
        q.SQL = QStringList{"select * from K", QString()};
        q.Open();
        ASSERT_TRUE(q.Reorder(descending ? "order by C desc" : "order by c")) << "read by row ids";
        std::vector<qint64> ids;
        for (q.First(); !q.Eof(); q.Next())
            ids.push_back(q.FieldByName("ID")->AsInteger());
        EXPECT_EQ(ids, SqliteOrder(descending)) << (descending ? "descending" : "ascending");
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MemorySortTest, ::testing::ValuesIn(SortCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Integers that share their nearest double keep their exact order, also beside that double.
TEST(SortKey, IntegersBeyondDoublesStayApart) {
    const qint64 values[] = {std::numeric_limits<qint64>::min(),
                             -(Big + 1),
                             -Big,
                             -1,
                             0,
                             Big,
                             Big + 1,
                             Big + 2,
                             std::numeric_limits<qint64>::max() - 1,
                             std::numeric_limits<qint64>::max()};
    const auto less = [](const TSortKey& a, const TSortKey& b) {
        return a.Key != b.Key ? a.Key < b.Key : a.Low < b.Low;
    };
    for (std::size_t i = 0; i + 1 < std::size(values); ++i)
        EXPECT_TRUE(less(sortkey::Integer(values[i]), sortkey::Integer(values[i + 1])))
            << values[i] << " before " << values[i + 1];
    EXPECT_EQ(sortkey::Integer(Big), sortkey::Real(double(Big)));
    EXPECT_TRUE(less(sortkey::Real(double(Big)), sortkey::Integer(Big + 1)));
    EXPECT_EQ(sortkey::Real(-0.0), sortkey::Real(0.0));
}

} // namespace
