// The main window with the orders on a PostgreSQL server among several operators: another
// operator's save or delete under an open form, lists that follow the other operators, a server
// that goes away and comes back, no lock of the data folder; the setting, the administrator's
// setup and the copy of the local orders. Run on the test server (the setting test everywhere).
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "app/CommandLine.h"
#include "app/DemoData.h"
#include "app/ServerDatabase.h"
#include "components/controls/FlatBtn.h"
#include "components/controls/UStatusBarSec.h"
#include "components/grid/KelDBGrid.h"
#include "platform/base/Error.h"
#include "platform/base/IniFile.h"
#include "platform/db/BookmarkList.h"
#include "tests/app/MainFixture.h"
#include "tests/support/EnvGuard.h"
#include "tests/support/OwnServer.h"

using zorel::test::TEnvGuard;
using zorel::test::TestServer;

namespace {

void ClickSave(TForm& form) {
    auto* button = form.findChild<TFlatBtn*>(QStringLiteral("FlatBtn1"));
    ASSERT_NE(button, nullptr);
    zorel::test::ClickCentre(button->Button());
}

// Turns the event loop until the condition holds, for at most five seconds.
bool Eventually(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(5000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

class ServerMainTest : public MainFixture {
protected:
    void SetUp() override {
        if (TestServer().isEmpty())
            GTEST_SKIP() << "several operators need a server";
        Start();
        ASSERT_TRUE(Window->Database1.IsServer());
        Window->PageControl1->setCurrentIndex(1);
        Other.SetPath(DataFolder());
        Other.SetUrl(qEnvironmentVariable("ZOREL_DATABASE"));
    }
    TQuery& List() { return Window->qryKrPrevData; }
    TDatabase Other{"OTHER"}; // another operator's program
};

TEST_F(ServerMainTest, AnotherOperatorsSaveUnderTheOpenFormIsToldAndTheTypingStays) {
    const int id = AddOrder(TOrderKind::KrPrevData, {{"F4", "Първи"}});
    RefreshLists();
    QString message, kept;
    bool open = false;
    Seam.AnswerForm([&](TForm& form) {
        zorel::test::TypeIntoBox(form, "DBEdit5", "Моето");
        Other.Execute("UPDATE KrPrevData SET F4 = 'Тяхното' WHERE ID = ?", {id});
        const std::size_t before = Seam.Messages().size();
        ClickSave(form);
        if (Seam.Messages().size() > before)
            message = Seam.Messages().back().Text;
        open = form.isVisible() && form.ModalResult() == mrNone;
        kept = form.findChild<QLineEdit*>("DBEdit5")->text();
        ClickSave(form); // seen what the other operator saved: the operator's values go over it
        return mrNone;
    });
    Window->N2Click();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Нареждането е променено от друг оператор в ")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("; вашите промени са запазени във формата")));
    EXPECT_TRUE(message.contains(QStringLiteral("Тяхното"))) << "what the other operator saved";
    EXPECT_TRUE(open) << "the form stays open";
    EXPECT_EQ(kept, QStringLiteral("Моето"));
    ASSERT_TRUE(List().Locate("ID", id));
    EXPECT_EQ(List().FieldByName("F4")->AsString(), QStringLiteral("Моето"));
}

TEST_F(ServerMainTest, AnOrderDeletedUnderTheOpenFormIsTold) {
    const int id = AddOrder(TOrderKind::KrPrevData, {{"F4", "Първи"}});
    RefreshLists();
    QString message, kept;
    Seam.AnswerForm([&](TForm& form) {
        zorel::test::TypeIntoBox(form, "DBEdit5", "Моето");
        Other.Execute("DELETE FROM KrPrevData WHERE ID = ?", {id});
        ClickSave(form);
        message = Seam.Messages().empty() ? QString() : Seam.Messages().back().Text;
        kept = form.findChild<QLineEdit*>("DBEdit5")->text();
        return mrCancel;
    });
    Window->N2Click();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Нареждането е изтрито от друг оператор в ")))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("; вашите промени са запазени във формата")));
    EXPECT_EQ(kept, QStringLiteral("Моето"));
    EXPECT_TRUE(Eventually([&] { return List().RecordCount() == 0; }));
}

TEST_F(ServerMainTest, ListsFollowTheOtherOperatorsKeepingTheCurrentRowAndTheMarks) {
    std::vector<int> ids;
    for (const char* name : {"А", "Б", "В", "Г", "Д"})
        ids.push_back(AddOrder(TOrderKind::KrPrevData, {{"F4", name}}));
    RefreshLists();
    TKelDBGrid* grid = Window->KelDBGrid2;
    for (int id : {ids[1], ids[3]}) {
        ASSERT_TRUE(List().Locate("ID", id));
        grid->SelectedRows().Insert(List().GetBookmark());
    }
    ASSERT_TRUE(List().Locate("ID", ids[2]));
    Other.Execute("INSERT INTO KrPrevData (F4) VALUES ('Е')");
    Other.Execute("UPDATE KrPrevData SET F4 = 'Б2' WHERE ID = ?", {ids[1]});
    ASSERT_TRUE(Eventually([&] { return List().RecordCount() == 6; }))
        << "the list refreshed by itself";
    EXPECT_EQ(List().FieldByName("ID")->AsInteger(), ids[2]) << "on the row that was current";
    std::vector<qint64> marked;
    for (int i = 0; i < grid->SelectedRows().Count(); ++i) {
        List().GotoBookmark(grid->SelectedRows().Items(i));
        marked.push_back(List().FieldByName("ID")->AsInteger());
        if (marked.back() == ids[1]) {
            EXPECT_EQ(List().FieldByName("F4")->AsString(), QStringLiteral("Б2"));
        }
    }
    EXPECT_EQ(marked, (std::vector<qint64>{ids[1], ids[3]})) << "the marks kept";
}

TEST_F(ServerMainTest, ASecondWindowOnTheServerWritesToo) {
    auto second = std::make_unique<TMain>();
    second->show();
    QApplication::processEvents();
    EXPECT_FALSE(second->ReadOnly()) << "the one-writer lock is the file's";
    EXPECT_FALSE(Window->ReadOnly());
    EXPECT_TRUE(Seam.Messages().empty());
}

TEST_F(ServerMainTest, SetupAndCopyOfTheLocalOrders) {
    const QString url = qEnvironmentVariable("ZOREL_DATABASE");
    EXPECT_EQ(RunSetupDatabase(url), 0) << "the tables there already: nothing to do but checks";
    TDatabase local;
    local.SetPath(DataFolder() + "/local");
    QDir().mkpath(local.Path());
    const int demo = LoadDemoOrders(&local);
    ASSERT_GT(demo, 0);
    const auto count = [&] {
        int n = 0;
        for (const char* table : {"PlNarData", "KrPrevData", "DirDebData"}) {
            TQuery q;
            q.Database = &Other;
            q.SQL = QStringList{QStringLiteral("select count(*) as N from %1").arg(table)};
            q.Open();
            n += int(q.FieldByName("N")->AsInteger());
        }
        return n;
    };
    EXPECT_EQ(CopyOrders(local, Other, false, {}), demo);
    EXPECT_EQ(count(), demo);
    try {
        CopyOrders(local, Other, false, {});
        ADD_FAILURE() << "a copy into tables that hold orders";
    } catch (const EError& e) {
        EXPECT_TRUE(e.Message().contains("--add")) << e.Message().toStdString();
    }
    EXPECT_EQ(count(), demo) << "nothing copied";
    EXPECT_EQ(CopyOrders(local, Other, true, {}), demo);
    EXPECT_EQ(count(), 2 * demo);
    const int id = AddOrder(TOrderKind::KrPrevData, {{"F4", "след копието"}});
    EXPECT_GT(id, 2 * demo / 3) << "the server numbers new orders after the copied ones";
}

TEST_F(ServerMainTest, AServerThatGoesAwayIsToldAndTheListsComeBack) {
    // A server of its own, to stop and start.
    Stop();
    const zorel::test::TOwnServer server;
    ASSERT_TRUE(server.Started());
    ASSERT_FALSE(server.Address().isEmpty());
    const TEnvGuard address("ZOREL_DATABASE", server.Address());
    Start();
    AddOrder(TOrderKind::KrPrevData, {{"F4", "Първи"}});
    RefreshLists();
    const auto notice = [&] { return Window->UStatusBarSec1->Panel(2)->Text(); };
    ASSERT_EQ(server.Run("pause"), 0);
    ASSERT_TRUE(Eventually([&] { return notice().contains(QStringLiteral("прекъсната")); }))
        << notice().toStdString();
    EXPECT_TRUE(notice().contains(Window->Database1.ServerName())) << "names the server";
    ASSERT_EQ(server.Run("resume"), 0);
    ASSERT_TRUE(Eventually([&] { return notice().contains(QStringLiteral("възстановена")); }))
        << notice().toStdString();
    EXPECT_TRUE(List().Active());
    EXPECT_EQ(List().RecordCount(), 1);
    AddOrder(TOrderKind::KrPrevData, {{"F4", "Втори"}});
    Stop();
}

TEST(ServerSetting, TheAddressComesFromTheEnvironmentOrTheIniAndNeverWithAPassword) {
    zorel::test::TTempAppFolder home;
    const TEnvGuard none("ZOREL_DATABASE", nullptr);
    EXPECT_EQ(OrderDatabaseUrl(), QString()) << "without a setting, the data folder's file";
    QDir().mkpath(home.ConfigFolder());
    TIniFile(home.ConfigFolder() + "/zorel.ini")
        .WriteString("Database", "Url", "postgresql://server.office/zorel?sslmode=require");
    EXPECT_EQ(OrderDatabaseUrl(),
              QStringLiteral("postgresql://server.office/zorel?sslmode=require"));
    {
        const TEnvGuard env("ZOREL_DATABASE", QStringLiteral("host=other dbname=orders"));
        EXPECT_EQ(OrderDatabaseUrl(), QStringLiteral("host=other dbname=orders"));
    }
    for (const char* url : {"postgresql://ivan:secret@server/zorel", "host=server password=secret",
                            "postgresql://server/zorel?password=secret"}) {
        const TEnvGuard env("ZOREL_DATABASE", QString::fromLatin1(url));
        try {
            OrderDatabaseUrl();
            ADD_FAILURE() << url;
        } catch (const EError& e) {
            EXPECT_TRUE(e.Message().contains(".pgpass")) << url;
            EXPECT_FALSE(e.Message().contains("secret")) << url;
        }
    }
}

} // namespace
