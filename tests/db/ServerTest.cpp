// Several operators on one PostgreSQL server: a save over another connection's change or delete
// is refused with nothing lost, changes are heard, a server that goes away and comes back, a
// role that may only read and write rows, a wrong password. Run on the test server only.
#include <thread>

#include "DbTestSupport.h"
#include "platform/db/Backup.h"
#include "tests/support/EnvGuard.h"
#include "tests/support/OwnServer.h"

using zorel::test::ExpectDatabaseError;
using zorel::test::TDbFolder;
using zorel::test::TEnvGuard;

namespace {

class ServerTest : public TDbFolder {
protected:
    void SetUp() override {
        TDbFolder::SetUp();
        if (!OnServer())
            GTEST_SKIP() << "several operators need a server";
        CreateOrders();
        auto t = OpenOrders();
        AppendOrders(*t, {{"първи", 1}, {"втори", 2}});
    }
    // A second operator: a connection of its own to the same tables.
    std::unique_ptr<TDatabase> Other() {
        auto other = std::make_unique<TDatabase>("OTHER");
        ConnectLikeDb(*other);
        return other;
    }
    static std::unique_ptr<TTable> OpenOn(TDatabase& db) {
        auto t = std::make_unique<TTable>();
        t->Database = &db;
        t->TableName = "Orders";
        t->Open();
        return t;
    }
    // The stored F0 of the order N = n, read afresh.
    QString StoredF0(int n) {
        TQuery q;
        auto other = Other();
        q.Database = other.get();
        q.SQL = QStringList{"select F0 from Orders where N = :N"};
        q.ParamByName("N").SetAsInteger(n);
        q.Open();
        return q.IsEmpty() ? QStringLiteral("(няма)") : q.FieldByName("F0")->AsString();
    }
};

TEST_F(ServerTest, TheSecondOfTwoSavesOfOneOrderIsRefusedAndNothingIsLost) {
    auto mine = OpenOrders();
    auto db2 = Other();
    auto theirs = OpenOn(*db2);
    mine->Edit(); // both forms open on the first order
    theirs->Edit();
    theirs->FieldByName("F0")->SetAsString("тяхното");
    theirs->Post();
    mine->FieldByName("F0")->SetAsString("моето");
    try {
        mine->Post();
        FAIL() << "a save over another operator's change";
    } catch (const EDatabaseConflict& e) {
        EXPECT_FALSE(e.Deleted);
        EXPECT_FALSE(e.ChangedAt.isEmpty());
        bool told = false;
        for (const auto& [column, value] : e.Stored)
            told = told || (column == "F0" && value.toString() == "тяхното");
        EXPECT_TRUE(told) << "what the other operator saved comes with the refusal";
    }
    EXPECT_EQ(mine->State(), TDataSetState::dsEdit) << "the form keeps its typing";
    EXPECT_EQ(mine->FieldByName("F0")->AsString(), "моето");
    EXPECT_EQ(StoredF0(1), "тяхното") << "the other operator's save stands";
    // Seen what is stored, the operator saves again: that goes over it, once.
    mine->Post();
    EXPECT_EQ(StoredF0(1), "моето");
    theirs->Edit();
    theirs->FieldByName("F0")->SetAsString("пак тяхното");
    EXPECT_THROW(theirs->Post(), EDatabaseConflict) << "now the other operator is behind";
    EXPECT_EQ(StoredF0(1), "моето");
}

TEST_F(ServerTest, ADeleteUnderAnOpenFormRefusesItsSave) {
    auto mine = OpenOrders();
    mine->Edit();
    mine->FieldByName("F0")->SetAsString("моето");
    auto db2 = Other();
    db2->Execute("DELETE FROM Orders WHERE N = 1");
    try {
        mine->Post();
        FAIL() << "a save of a deleted order";
    } catch (const EDatabaseConflict& e) {
        EXPECT_TRUE(e.Deleted);
    }
    EXPECT_EQ(mine->State(), TDataSetState::dsEdit);
    EXPECT_EQ(mine->FieldByName("F0")->AsString(), "моето");
    EXPECT_EQ(StoredF0(1), "(няма)") << "nothing half-saved";
    // A delete of an order another operator changed meanwhile is refused too.
    mine->Cancel();
    mine->Last();
    db2->Execute("UPDATE Orders SET F0 = 'ново' WHERE N = 2");
    EXPECT_THROW(mine->Delete(), EDatabaseConflict);
    EXPECT_EQ(StoredF0(2), "ново");
}

TEST_F(ServerTest, ChangesOfOtherConnectionsAreHeard) {
    Db.Open();
    const auto heard = [&] {
        QStringList tables;
        // The notice travels on its own: wait a little for it, as the window's event loop does.
        for (int i = 0; i < 100 && tables.isEmpty(); ++i) {
            Db.PollChanges([&](const QString& table) { tables << table; });
            if (tables.isEmpty())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return tables;
    };
    EXPECT_TRUE(heard().isEmpty()) << "own changes are not told back";
    auto db2 = Other();
    for (const char* sql : {"INSERT INTO Orders (F0, N) VALUES ('трети', 3)",
                            "UPDATE Orders SET F0 = 'x' WHERE N = 3", "DELETE FROM Orders"}) {
        db2->Execute(sql);
        EXPECT_EQ(heard(), QStringList{"Orders"}) << sql;
    }
    const TDatabase::TChangeStamp before = Db.ChangeStamp();
    db2->Execute("INSERT INTO Orders (F0, N) VALUES ('четвърти', 4)");
    EXPECT_NE(Db.ChangeStamp(), before) << "the stamp moves with another operator's change";
}

TEST_F(ServerTest, ARoleWithoutCreateReadsAndWritesOrdersOnly) {
    TDatabase& admin = FSchema->Admin();
    const QString role = FSchema->Name + "_op";
    admin.Execute("CREATE ROLE " + role + " LOGIN");
    admin.Execute("GRANT USAGE ON SCHEMA " + FSchema->Name + " TO " + role);
    admin.Execute("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA " + FSchema->Name +
                  " TO " + role);
    TDatabase op("ZOREL");
    op.SetPath(Folder());
    op.SetUrl(FSchema->Url() + " user=" + role);
    {
        auto t = OpenOn(op);
        AppendOrders(*t, {{"от оператора", 3}});
        t->First();
        t->Edit();
        t->FieldByName("F0")->SetAsString("променено");
        t->Post();
        t->Last();
        t->Delete();
        EXPECT_EQ(t->RecordCount(), 2);
    }
    TTable other;
    other.Database = &op;
    other.TableName = "Other";
    other.FieldDefs = OrderDefs();
    const QString message = ExpectDatabaseError([&] { other.CreateTable(); });
    EXPECT_TRUE(message.contains("--setup-database")) << message.toStdString();
    op.Close();
    admin.Execute("DROP OWNED BY " + role);
    admin.Execute("DROP ROLE " + role);
}

TEST_F(ServerTest, AWrongPasswordIsToldWithoutThePassword) {
    TDatabase& admin = FSchema->Admin();
    admin.Execute("DROP ROLE IF EXISTS zorel_pw");
    admin.Execute("CREATE ROLE zorel_pw LOGIN PASSWORD 'the-right-one'");
    const QString secret = QStringLiteral("Wr0ng-Secret-77");
    const TEnvGuard password("PGPASSWORD", secret);
    for (const QString& url : {FSchema->Url() + " user=zorel_pw",
                               FSchema->Url() + " user=zorel_pw password=" + secret}) {
        TDatabase db;
        db.SetPath(Folder());
        db.SetUrl(url);
        const QString message = ExpectDatabaseError([&] { db.Open(); });
        EXPECT_TRUE(message.contains(db.ServerName())) << "names the server";
        EXPECT_TRUE(message.contains("zorel_pw")) << message.toStdString();
        EXPECT_FALSE(message.contains(secret)) << message.toStdString();
        EXPECT_FALSE(db.ServerName().contains(secret));
    }
    {
        const TEnvGuard right("PGPASSWORD", QStringLiteral("the-right-one"));
        TDatabase db;
        db.SetPath(Folder());
        db.SetUrl(FSchema->Url() + " user=zorel_pw");
        EXPECT_NO_THROW(db.Open()) << "the right password through libpq's own means";
    }
    admin.Execute("DROP ROLE zorel_pw");
}

TEST_F(ServerTest, CopiesOfTheOrdersAreTheServersOwn) {
    QFile stale(Db.FilePath()); // a file left in the data folder from before the server
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("old");
    stale.close();
    EXPECT_EQ(backup::Make(Db, backup::TKind::Daily, QString(), backup::TRotation{}), QString())
        << "no copy of the file stands for the server's orders";
    const QString message = ExpectDatabaseError(
        [&] { backup::Restore(Db, Db.FilePath(), {"Orders"}, backup::TRotation{}); });
    EXPECT_TRUE(message.contains("pg_dump")) << message.toStdString();
    EXPECT_EQ(OpenOrders()->RecordCount(), 2) << "the server's orders as they were";
}

// A server of its own, stopped and started again under an open edit.
TEST_F(ServerTest, AServerStoppedAndStartedUnderAnOpenEditKeepsTheTypingAndSavesOnce) {
    const zorel::test::TOwnServer server;
    ASSERT_TRUE(server.Started());
    ASSERT_FALSE(server.Address().isEmpty());
    TDatabase db;
    db.SetPath(Folder());
    db.SetUrl(server.Address());
    TTable t;
    t.Database = &db;
    t.TableName = "Orders";
    t.FieldDefs = OrderDefs();
    t.CreateTable();
    t.Open();
    AppendOrders(t, {{"първи", 1}});
    t.Edit();
    t.FieldByName("F0")->SetAsString("написаното");
    ASSERT_EQ(server.Run("pause"), 0);
    const QString message = ExpectDatabaseError([&] { t.Post(); });
    EXPECT_TRUE(message.contains(db.ServerName())) << message.toStdString();
    EXPECT_EQ(t.State(), TDataSetState::dsEdit) << "the typing stays";
    EXPECT_EQ(t.FieldByName("F0")->AsString(), "написаното");
    EXPECT_THROW(t.Post(), EDatabaseConnectionLost) << "still away";
    ASSERT_EQ(server.Run("resume"), 0);
    t.Post(); // connects again by itself
    EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
    TQuery q;
    q.Database = &db;
    q.SQL = QStringList{"select F0 from Orders"};
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1) << "saved once, nothing half-saved";
    EXPECT_EQ(q.FieldByName("F0")->AsString(), "написаното");
}

} // namespace
