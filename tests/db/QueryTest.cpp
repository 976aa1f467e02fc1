// Queries: SQL lines, named parameters bound by type, read-only and live results, and the
// ALTER TABLE with several ADD COLUMN clauses run as one transaction.
#include "DbTestSupport.h"

using zorel::test::ExpectDatabaseError;
using zorel::test::TDbFolder;

namespace {

class QueryTest : public TDbFolder {
protected:
    void SetUp() override {
        TDbFolder::SetUp();
        CreateOrders();
        auto t = OpenOrders();
        const struct {
            const char* F0;
            QDate F3;
            double F10;
            int N;
        } rows[] = {
            {"Община Варна", {2023, 12, 31}, 100.5, 1},
            {"НАП", {2024, 1, 1}, 1234.5, 2},
            {"O'Brien ООД", {2024, 1, 15}, 0.1 + 0.2, 3},
            {"100% Сигурно", {2024, 2, 1}, 50, 4},
            {"А; Б", {2024, 9, 15}, 10, 5},
            {"'; drop table Orders; --", {2024, 10, 1}, 1, 6},
            {"НАП", {2024, 12, 31}, 7, 7},
            {"нап", {2025, 1, 1}, 8, 8},
        };
        for (const auto& r : rows) {
            t->Append();
            t->FieldByName("F0")->SetAsString(r.F0);
            t->FieldByName("F3")->SetAsDate(r.F3);
            t->FieldByName("F10")->SetAsFloat(r.F10);
            t->FieldByName("N")->SetAsInteger(r.N);
            t->Post();
        }
    }
    // The N of every row the query returns.
    static std::vector<int> Ns(TQuery& q) {
        std::vector<int> ns;
        for (q.First(); !q.Eof(); q.Next())
            ns.push_back(int(q.FieldByName("N")->AsInteger()));
        return ns;
    }
    void Prepare(TQuery& q, const QStringList& sql) {
        q.Database = &Db;
        q.SQL = sql;
    }
    int TableRows() {
        TQuery q;
        q.Database = &Db;
        q.SQL = QStringList{"select count(*) as C from Orders"};
        q.Open();
        return int(q.FieldByName("C")->AsInteger());
    }
};

TEST_F(QueryTest, RecipientParameterMatchesExactlyAndIsNeverPasted) {
    const struct {
        const char* Recipient;
        std::vector<int> Expected;
        const char* Reason;
    } cases[] = {
        {"НАП", {2, 7}, "plain: case counts"},
        {"O'Brien ООД", {3}, "a single quote"},
        {"100% Сигурно", {4}, "a percent sign is no wildcard with ="},
        {"А; Б", {5}, "a semicolon ends nothing"},
        {"'; drop table Orders; --", {6}, "an injection attempt is only a value"},
        {"' or '1'='1", {}, "neither is this"},
        {"%", {}, "no wildcard"},
    };
    for (const auto& c : cases) {
        TQuery q;
        Prepare(q, {"select * from Orders", "where F0 = :pol", "order by N"});
        q.ParamByName("pol").SetAsString(c.Recipient);
        q.Open();
        EXPECT_EQ(Ns(q), c.Expected) << c.Reason;
    }
    EXPECT_EQ(TableRows(), 8) << "the table is still there, whole";
}

TEST_F(QueryTest, LikeWithAParameterKeepsItsWildcardsInTheValue) {
    TQuery q;
    Prepare(q, {"select * from Orders where F0 like :p order by N"});
    q.ParamByName("p").SetAsString("%'%");
    q.Open();
    EXPECT_EQ(Ns(q), (std::vector<int>{3, 6})) << "rows holding a single quote";
}

TEST_F(QueryTest, ParametersOfEveryType) {
    const struct {
        QStringList Where;
        std::function<void(TQuery&)> Bind;
        std::vector<int> Expected;
        const char* Reason;
    } cases[] = {
        {{"where F3 between :a and :b"},
         [](TQuery& q) {
             q.ParamByName("a").SetAsDate({2024, 1, 1});
             q.ParamByName("b").SetAsDate({2024, 12, 31});
         },
         {2, 3, 4, 5, 6, 7},
         "date range, both ends included, the year's edges right"},
        {{"where F3 > :a"},
         [](TQuery& q) {
             q.ParamByName("a").SetAsDate({2024, 9, 15});
         },
         {6, 7, 8},
         "ISO text orders 2024-10-01 after 2024-09-15"},
        {{"where F10 >= :x"},
         [](TQuery& q) { q.ParamByName("x").SetAsFloat(100.5); },
         {1, 2},
         "float"},
        {{"where F10 = :x"},
         [](TQuery& q) { q.ParamByName("x").SetAsFloat(0.1 + 0.2); },
         {3},
         "the float as it was typed compares equal"},
        {{"where N < :n"},
         [](TQuery& q) { q.ParamByName("n").SetAsInteger(3); },
         {1, 2},
         "integer"},
        {{"where F0 = :pol and F3 between :a and :b"},
         [](TQuery& q) {
             q.ParamByName("POL").SetAsString("НАП"); // parameter names without regard to case
             q.ParamByName("a").SetAsDate({2024, 6, 1});
             q.ParamByName("b").SetAsDate({2025, 6, 1});
         },
         {7},
         "recipient and date range together"},
    };
    for (const auto& c : cases) {
        QStringList sql{"select * from Orders"};
        sql << c.Where << "order by N";
        TQuery q;
        Prepare(q, sql);
        c.Bind(q);
        q.Open();
        EXPECT_EQ(Ns(q), c.Expected) << c.Reason;
    }
}

TEST_F(QueryTest, AMissingParameterIsNamed) {
    TQuery q;
    Prepare(q, {"select * from Orders where N = :missing"});
    const QString message = ExpectDatabaseError([&] { q.Open(); });
    EXPECT_TRUE(message.contains(":missing")) << message.toStdString();
    EXPECT_FALSE(q.Active());
}

TEST_F(QueryTest, AParameterHeldWhileOthersAreAddedStaysValid) {
    TQuery q;
    Prepare(q, {"select * from Orders where F3 between :a and :b and N > :c"});
    TParam& a = q.ParamByName("a");
    TParam& b = q.ParamByName("b");
    for (int i = 0; i < 50; ++i)
        q.ParamByName(QString("unused%1").arg(i)).SetAsInteger(i);
    TParam& c = q.ParamByName("c");
    a.SetAsDate(QDate(2024, 1, 1));
    b.SetAsDate(QDate(2024, 2, 1));
    c.SetAsInteger(2);
    q.Open();
    EXPECT_EQ(Ns(q), (std::vector<int>{3, 4}));
}

TEST_F(QueryTest, ReadOnlyResultRefusesChanges) {
    const struct {
        std::function<void(TQuery&)> Change;
        const char* Reason;
    } cases[] = {
        {[](TQuery& q) { q.Edit(); }, "edit"},
        {[](TQuery& q) { q.Append(); }, "append"},
        {[](TQuery& q) { q.Insert(); }, "insert"},
        {[](TQuery& q) { q.Delete(); }, "delete"},
    };
    for (const auto& c : cases) {
        TQuery q;
        Prepare(q, {"select * from Orders", "", ""}); // the list query's three lines
        q.Open();
        EXPECT_FALSE(q.CanModify());
        const QString message = ExpectDatabaseError([&] { c.Change(q); });
        EXPECT_FALSE(message.isEmpty()) << c.Reason;
        EXPECT_EQ(q.State(), TDataSetState::dsBrowse) << c.Reason;
        EXPECT_EQ(q.RecordCount(), 8) << c.Reason;
    }
    EXPECT_EQ(TableRows(), 8);
}

TEST_F(QueryTest, LiveOneTableSelectEditsAppendsAndDeletes) {
    TQuery q;
    Prepare(q, {"select * from Orders", "where F3 >= :a", "order by F3 desc"});
    q.RequestLive = true;
    q.ParamByName("a").SetAsDate({2024, 10, 1});
    q.Open();
    ASSERT_TRUE(q.CanModify());
    EXPECT_EQ(Ns(q), (std::vector<int>{8, 7, 6}));
    q.First();
    q.Edit();
    q.FieldByName("F0")->SetAsString("редактиран");
    q.Post();
    q.Append();
    q.FieldByName("F0")->SetAsString("нов");
    q.FieldByName("N")->SetAsInteger(9);
    q.Post();
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 9) << "the new ID is read back";
    q.Locate("N", 6);
    q.Delete();

    TQuery check;
    Prepare(check, {"select * from Orders order by N"});
    check.Open();
    EXPECT_EQ(Ns(check), (std::vector<int>{1, 2, 3, 4, 5, 7, 8, 9}));
    check.Locate("N", 8);
    EXPECT_EQ(check.FieldByName("F0")->AsString(), "редактиран");
}

TEST_F(QueryTest, LiveRefusesWhatIsNotOneTable) {
    const char* cases[] = {
        "select F0, count(*) from Orders group by F0",
        "select a.F0 from Orders a join Orders b on a.ID = b.ID",
        "select F0 from Orders union select F0 from Orders",
        "select distinct F0 from Orders",
        "select N + 1 as M1 from Orders",
    };
    for (const char* sql : cases) {
        TQuery q;
        Prepare(q, {sql});
        q.RequestLive = true;
        const QString message = ExpectDatabaseError([&] { q.Open(); });
        EXPECT_FALSE(message.isEmpty()) << sql;
        EXPECT_FALSE(q.Active()) << sql;
    }
}

TEST_F(QueryTest, UnionListsARecipientOnce) {
    CreateOrders("Other");
    Db.Execute("insert into Other (F0) values (?)", {QString("НАП")});
    TQuery q;
    Prepare(q, {"select F0 from Orders", "union ", "select F0 from Other"});
    q.Open();
    int nap = 0;
    for (; !q.Eof(); q.Next())
        nap += q.FieldByName("F0")->AsString() == "НАП";
    EXPECT_EQ(nap, 1);
    EXPECT_EQ(q.FieldByName("f0")->DataType(), TFieldType::ftString);
}

TEST_F(QueryTest, AlterWithSeveralAddColumnIsOneTransaction) {
    const struct {
        const char* Sql;
        bool Succeeds;
        const char* Reason;
    } cases[] = {
        {"alter table Orders add F24 char(15), add F25 char(3), add F26 date", true,
         "three columns added"},
        {"alter table Orders add F27 char(6), add F24 char(15)", false,
         "the second clause names a column that exists: F27 must not stay"},
        {"alter table Orders add F28 char(6), add F29 nonsense(", false, "bad SQL in a clause"},
    };
    for (const auto& c : cases) {
        const QByteArray before = FileBytes();
        TQuery q;
        Prepare(q, {c.Sql});
        if (c.Succeeds) {
            q.ExecSQL();
            continue;
        }
        const QString message = ExpectDatabaseError([&] { q.ExecSQL(); });
        EXPECT_FALSE(message.isEmpty()) << c.Reason;
        EXPECT_EQ(FileBytes(), before) << c.Reason;
        EXPECT_FALSE(Db.InTransaction()) << c.Reason;
    }
    auto t = OpenOrders();
    EXPECT_EQ(t->FieldByName("F24")->Size(), 15);
    EXPECT_EQ(t->FieldByName("F26")->DataType(), TFieldType::ftDate);
    EXPECT_EQ(t->FindField("F27"), nullptr) << "rolled back";
    EXPECT_EQ(t->FindField("F28"), nullptr) << "rolled back";
    EXPECT_EQ(t->RecordCount(), 8);
}

TEST_F(QueryTest, ExecSqlChangesRowsWithParameters) {
    TQuery q;
    Prepare(q, {"update Orders set F10 = :x where F0 = :pol"});
    q.ParamByName("x").SetAsFloat(1.25);
    q.ParamByName("pol").SetAsString("НАП");
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 2);
    TQuery bad;
    Prepare(bad, {"select * from NoSuchTable"});
    const QString message = ExpectDatabaseError([&] { bad.Open(); });
    EXPECT_TRUE(message.contains("NoSuchTable")) << message.toStdString();
}

} // namespace
