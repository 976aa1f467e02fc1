// Lists larger than the row window: every row known by its id, records read when needed and let
// go beyond the window, with the cursor, bookmarks, Locate, filters, editing and the in-memory
// reordering behaving as with every record held.
#include "DbTestSupport.h"

#include <numeric>

#include "platform/db/BookmarkList.h"

using zorel::test::TDbFolder;

namespace {

constexpr int Rows = 3 * TDataSet::WindowSize + 17;

class RowWindowTest : public TDbFolder {
protected:
    void SetUp() override {
        TDbFolder::SetUp();
        CreateOrders();
        TTransaction transaction(Db);
        for (int i = 1; i <= RowCount(); ++i) {
            // F0 repeats with Nulls among Latin and Cyrillic texts, F10 mixes negative and
            // positive numbers and Nulls.
            const QVariant text = i % 7 == 0    ? QVariant()
                                  : i % 11 == 0 ? QVariant(QStringLiteral("Ж%1").arg(i % 30))
                                                : QVariant(QStringLiteral("r%1").arg(i % 100));
            const QVariant number =
                i % 5 == 0 ? QVariant() : QVariant(double((i * 37) % 1000) / 4 - 100);
            Db.Execute("INSERT INTO Orders (F0, F10, N) VALUES (?, ?, ?)", {text, number, i});
        }
        transaction.Commit();
    }
    virtual int RowCount() const { return Rows; }
    std::unique_ptr<TQuery> Open(const QString& order = QString(),
                                 const QString& where = QString()) {
        auto q = std::make_unique<TQuery>();
        q->Database = &Db;
        q->SQL = QStringList{"select * from Orders", where, order};
        q->Open();
        return q;
    }
    // N of every row, walking First..Next.
    static std::vector<int> Walk(TDataSet& d) {
        std::vector<int> n;
        for (d.First(); !d.Eof(); d.Next())
            n.push_back(int(d.FieldByName("N")->AsInteger()));
        return n;
    }
};

TEST_F(RowWindowTest, WalkingEveryRowHoldsOnlyTheWindow) {
    auto q = Open();
    EXPECT_EQ(q->RecordCount(), Rows);
    EXPECT_LE(q->LoadedRecordCount(), 64) << "opening reads the ids, not the records";
    std::vector<int> expected(Rows);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(Walk(*q), expected);
    EXPECT_LE(q->LoadedRecordCount(), TDataSet::WindowSize + 64);
    // Backwards, and jumps.
    int n = Rows;
    for (q->Last(); !q->Bof(); q->Prior())
        ASSERT_EQ(q->FieldByName("N")->AsInteger(), n--);
    EXPECT_EQ(n, 0);
    q->SetRecNo(2 * TDataSet::WindowSize);
    EXPECT_EQ(q->FieldByName("N")->AsInteger(), 2 * TDataSet::WindowSize);
    EXPECT_EQ(q->MoveBy(-TDataSet::WindowSize), -TDataSet::WindowSize);
    EXPECT_EQ(q->RecNo(), TDataSet::WindowSize);
    EXPECT_EQ(q->FieldByName("N")->AsInteger(), TDataSet::WindowSize);
}

TEST_F(RowWindowTest, BookmarksLocateAndMarkedRowsReachRowsLetGo) {
    auto q = Open();
    q->SetRecNo(5);
    const TBookmark early = q->GetBookmark();
    TBookmarkList marked(q.get());
    marked.SetCurrentRowSelected(true);
    q->Last();
    const TBookmark late = q->GetBookmark();
    marked.SetCurrentRowSelected(true);
    Walk(*q); // lets the first records go
    ASSERT_TRUE(q->Locate("N", Rows - 3));
    EXPECT_EQ(q->RecNo(), Rows - 3);
    ASSERT_TRUE(q->Locate("n", 3));
    EXPECT_EQ(q->FieldByName("N")->AsInteger(), 3);
    EXPECT_EQ(q->Lookup("N", Rows, "F0").toString(), QStringLiteral("r%1").arg(Rows % 100));
    EXPECT_EQ(q->RecNo(), 3) << "Lookup does not move";
    q->GotoBookmark(early);
    EXPECT_EQ(q->FieldByName("N")->AsInteger(), 5);
    EXPECT_LT(q->CompareBookmarks(early, late), 0);
    marked.Refresh();
    ASSERT_EQ(marked.Count(), 2);
    q->GotoBookmark(marked.Items(1));
    EXPECT_EQ(q->FieldByName("N")->AsInteger(), Rows);
    EXPECT_LE(q->LoadedRecordCount(), TDataSet::WindowSize + 64);
}

TEST_F(RowWindowTest, FilterEditAndDeleteFarFromTheWindow) {
    auto t = OpenOrders();
    t->OnFilterRecord = [](TDataSet& d, bool& accept) {
        accept = d.FieldByName("N")->AsInteger() % 1000 == 0;
    };
    t->SetFiltered(true);
    EXPECT_EQ(t->RecordCount(), Rows / 1000);
    EXPECT_EQ(t->FieldByName("N")->AsInteger(), 1000);
    t->SetFiltered(false);
    t->SetRecNo(7);
    t->Edit();
    t->FieldByName("F0")->SetAsString("edited");
    t->Post();
    Walk(*t);
    t->SetRecNo(7);
    EXPECT_EQ(t->FieldByName("F0")->AsString(), "edited") << "read again from the table";
    t->Delete();
    EXPECT_EQ(t->RecordCount(), Rows - 1);
    EXPECT_EQ(t->FieldByName("N")->AsInteger(), 8);
    t->Last();
    t->Append();
    t->FieldByName("N")->SetAsInteger(Rows + 1);
    t->Post();
    EXPECT_EQ(t->RecordCount(), Rows);
    Walk(*t);
    t->Last();
    EXPECT_EQ(t->FieldByName("N")->AsInteger(), Rows + 1);
}

struct TOrderCase {
    const char* Line;
    int Rows;          // a list of 65,536 rows or more reads its table in parts side by side
    const char* Where; // a list of most of the table still does; one of a few rows does not
};

class ReorderTest : public RowWindowTest, public ::testing::WithParamInterface<TOrderCase> {
protected:
    int RowCount() const override { return GetParam().Rows; }
};

TEST_P(ReorderTest, SortsAsSqliteOrdersAndReadsTheColumnOnce) {
    auto sorted = Open(QString(), GetParam().Where);
    sorted->SetRecNo(100);
    const TBookmark current = sorted->GetBookmark();
    const int currentN = int(sorted->FieldByName("N")->AsInteger());
    ASSERT_TRUE(sorted->Reorder(GetParam().Line));
    EXPECT_EQ(sorted->SQL.last(), GetParam().Line);
    EXPECT_EQ(sorted->GetBookmark(), current) << "the current record stays current";
    EXPECT_EQ(sorted->FieldByName("N")->AsInteger(), currentN);
    auto reference = Open(GetParam().Line + QStringLiteral(", N"), GetParam().Where);
    // Ties keep the order they had: storage order here, as ", N" gives SQLite.
    EXPECT_EQ(Walk(*sorted), Walk(*reference));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReorderTest,
    ::testing::Values(TOrderCase{"order by F0", Rows, ""}, TOrderCase{"order by f10", Rows, ""},
                      TOrderCase{"ORDER BY F0 DESC", Rows, ""},
                      TOrderCase{"order by F0", 70000, ""},
                      TOrderCase{"order by F10 desc", 70000, ""},
                      TOrderCase{"order by F0", 70000, "where N % 3 <> 0"},
                      TOrderCase{"order by F10", 70000, "where N % 1000 = 0"}));

TEST_F(RowWindowTest, ReorderRefusesWhatItCannotSortAndReadsChangedValuesAgain) {
    auto q = Open();
    EXPECT_FALSE(q->Reorder("order by Missing"));
    EXPECT_FALSE(q->Reorder("order by F0, N"));
    EXPECT_FALSE(q->Reorder(""));
    EXPECT_EQ(q->SQL.last(), QString()) << "nothing changed";
    ASSERT_TRUE(q->Reorder("order by F10 desc"));
    q->Last();
    EXPECT_TRUE(q->FieldByName("F10")->IsNull()) << "Nulls last when descending";
    ASSERT_TRUE(q->Reorder("order by F10"));
    q->First();
    EXPECT_TRUE(q->FieldByName("F10")->IsNull()) << "Nulls first";
    // A row changed since the values were read: they are read again.
    q->Last();
    const int last = int(q->FieldByName("N")->AsInteger());
    Db.Execute("UPDATE Orders SET F10 = -1000 WHERE N = ?", {last});
    ASSERT_TRUE(q->Reorder("order by F10"));
    q->Locate("N", last);
    q->Prior();
    EXPECT_TRUE(q->FieldByName("F10")->IsNull()) << "-1000 sorts right after the Nulls";
}

TEST_F(RowWindowTest, ReorderKeepsARecordFilter) {
    const auto even = [](TDataSet& d, bool& accept) {
        accept = d.FieldByName("N")->AsInteger() % 2 == 0;
    };
    auto sorted = Open();
    sorted->OnFilterRecord = even;
    sorted->SetFiltered(true);
    ASSERT_TRUE(sorted->Reorder("order by F10 desc"));
    auto reference = Open("order by F10 desc, N");
    reference->OnFilterRecord = even;
    reference->SetFiltered(true);
    EXPECT_EQ(sorted->RecordCount(), Rows / 2);
    EXPECT_EQ(Walk(*sorted), Walk(*reference));
}

// Long reads go to connections of their own beside the program's thread; where those would not
// see what the program's own connection sees, its own reads them.
TEST_F(RowWindowTest, ReadsSeeUncommittedRowsAndTemporaryTables) {
    {
        TTransaction transaction(Db);
        Db.Execute("INSERT INTO Orders (F0, F10, N) VALUES ('new', -5000, ?)", {Rows + 1});
        auto q = Open();
        EXPECT_EQ(q->RecordCount(), Rows + 1);
        ASSERT_TRUE(q->Reorder("order by F10"));
        ASSERT_TRUE(q->Locate("N", Rows + 1));
        q->Prior();
        EXPECT_TRUE(q->FieldByName("F10")->IsNull()) << "the new row first after the Nulls";
        TQuery texts;
        texts.Database = &Db;
        texts.SQL =
            QStringList{"select F0 from Orders where F0 = 'new'", "union", "select 'other'"};
        texts.Open();
        EXPECT_EQ(texts.RecordCount(), 2);
    }
    EXPECT_EQ(Open()->RecordCount(), Rows) << "rolled back";
    Db.Execute("CREATE TEMP TABLE Orders (ID INTEGER PRIMARY KEY, F0 TEXT, F10 REAL, N INTEGER)");
    Db.Execute("INSERT INTO temp.Orders (F0, N) VALUES ('t', 1), ('u', 2)");
    EXPECT_EQ(Open()->RecordCount(), 2) << "the temporary table hides the stored one";
}

// SQLite may read the row ids through an index, in the index's order.
TEST_F(RowWindowTest, WithoutAnOrderRowsComeInTableOrder) {
    Db.Execute("CREATE INDEX Orders_F0 ON Orders (F0)");
    const std::vector<int> walked = Walk(*Open(QString(), "where F0 >= 'r'"));
    EXPECT_EQ(int(walked.size()), Rows - Rows / 7) << "every text but the Nulls";
    EXPECT_TRUE(std::is_sorted(walked.begin(), walked.end()));
    const std::vector<int> table = Walk(*OpenOrders());
    EXPECT_EQ(int(table.size()), Rows);
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end())) << "a table in its own order";
    // Row ids far apart, below zero among them.
    Db.Execute("INSERT INTO Orders (ID, F0, N) VALUES (-5, 'a', -1), (1000000000000000, 'b', ?)",
               {Rows + 1});
    const std::vector<int> spread = Walk(*Open(QString(), "where F0 < 'r2'"));
    ASSERT_GE(spread.size(), 3u);
    EXPECT_EQ(spread.front(), -1);
    EXPECT_EQ(spread.back(), Rows + 1);
    EXPECT_TRUE(std::is_sorted(spread.begin(), spread.end()));
    auto sorted = Open();
    ASSERT_TRUE(sorted->Reorder("order by F0 desc"));
    EXPECT_EQ(Walk(*sorted), Walk(*Open("order by F0 desc, N")));
}

// An order by the place of a column in the select list is the list's, not the row ids'.
TEST_F(RowWindowTest, OrdersByAColumnsPlace) {
    EXPECT_EQ(Walk(*Open("order by 2 desc, N")), Walk(*Open("order by F0 desc, N")));
}

} // namespace
