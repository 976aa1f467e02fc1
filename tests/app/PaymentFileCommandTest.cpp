// `zorel --payment-file OUT.xml --kind krprev|plnar [--ids 1,2,3] [--again]`.
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/OrderTables.h"
#include "app/PaymentFileCommand.h"
#include "app/ServerDatabase.h"
#include "libs/payments/PainSchema.h"
#include "libs/payments/PaymentFileRegistry.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/os/FolderLock.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(PaymentFileCommandLine, ParsesItsOptions) {
    const struct {
        QStringList Args;
        TCommandLine::TAction Action;
        const char* Kind;
        QList<int> Ids;
        bool Again;
        const char* Why;
    } cases[] = {
        {{"--payment-file", "a.xml", "--kind", "krprev"},
         TCommandLine::PaymentFile,
         "krprev",
         {},
         false,
         "all credit transfers"},
        {{"--kind", "plnar", "--payment-file", "a.xml", "--ids", "3,1,2", "--again"},
         TCommandLine::PaymentFile,
         "plnar",
         {3, 1, 2},
         true,
         "budget orders by ID, in any order"},
        {{"--payment-file", "a.xml"}, TCommandLine::Error, "", {}, false, "no kind"},
        {{"--payment-file", "a.xml", "--kind", "dirdeb"},
         TCommandLine::Error,
         "",
         {},
         false,
         "direct debits are not sent in files"},
        {{"--payment-file", "a.xml", "--kind", "krprev", "--ids", "1,x"},
         TCommandLine::Error,
         "",
         {},
         false,
         "an ID that is no number"},
        {{"--payment-file", "a.xml", "--kind", "krprev", "--ids", "0"},
         TCommandLine::Error,
         "",
         {},
         false,
         "IDs start at 1"},
        {{"--payment-file"}, TCommandLine::Error, "", {}, false, "no file name"},
        {{"--kind", "krprev"}, TCommandLine::Error, "", {}, false, "a kind without a file"},
        {{"--again"}, TCommandLine::Error, "", {}, false, "--again alone"},
        {{"--payment-file", "a.xml", "--kind", "krprev", "--help"},
         TCommandLine::Help,
         "krprev",
         {},
         false,
         "help wins"},
    };
    for (const auto& c : cases) {
        const TCommandLine line = ParseCommandLine(c.Args);
        EXPECT_EQ(line.Action, c.Action) << c.Why << ": " << line.ErrorText.toStdString();
        if (c.Action != TCommandLine::PaymentFile)
            continue;
        EXPECT_EQ(line.PaymentKind, QString::fromLatin1(c.Kind)) << c.Why;
        EXPECT_EQ(line.PaymentIds, c.Ids) << c.Why;
        EXPECT_EQ(line.PaymentAgain, c.Again) << c.Why;
        EXPECT_EQ(line.PaymentFileName, "a.xml") << c.Why;
    }
    EXPECT_TRUE(HelpText().contains("--payment-file"));
}

class PaymentFileCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(Data());
        Database.SetPath(Data());
        Database.SetUrl(OrderDatabaseUrl()); // the test server's schema, when there is one
        TTable table;
        DefineEditTable(table, TOrderKind::KrPrevData, &Database);
        table.CreateTable();
    }
    QString Data() const { return Home.Path() + "data"; }
    int Add(const QString& name, QVariant currency = "EUR") {
        TTable table;
        DefineEditTable(table, TOrderKind::KrPrevData, &Database);
        table.Open();
        table.Append();
        const std::pair<const char*, QVariant> values[] = {
            {"F4", name},
            {"F5", "BG18RZBB91550123456789"},
            {"F8", currency},
            {"F9", 12.5},
            {"F10", "Наем"},
            {"F12", "Зорница ООД"},
            {"F13", "BG80BNBG96611020345678"},
            {"F17", QDate::currentDate().addDays(4)}};
        for (const auto& [field, value] : values)
            table.FieldByName(field)->SetValue(value);
        table.Post();
        return int(table.FieldByName("ID")->AsInteger());
    }
    int Run(QStringList args) {
        args = QStringList{"--payment-file", Out(), "--kind", "krprev"} + args;
        Database.Close(); // as another process would find the file
        return RunPaymentFileCommand(ParseCommandLine(args));
    }
    QString Out() const { return Home.File("out.xml"); }
    QString Xml() const {
        QFile file(Out());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    zorel::test::TTempAppFolder Home;
    TDatabase Database;
};

TEST_F(PaymentFileCommandTest, WritesRecordsAndRefusesASecondFile) {
    const int first = Add("Иван Петров");
    Add("Петър Иванов");
    const int third = Add("Мария");
    ASSERT_EQ(Run({"--ids", QStringLiteral("%1,%2").arg(third).arg(first)}), 0);
    ASSERT_TRUE(QFileInfo::exists(Out()));
    EXPECT_TRUE(payments::PainFaults(Xml().toUtf8(), payments::TPainVersion::pv03).isEmpty());
    EXPECT_TRUE(Xml().contains("<NbOfTxs>2</NbOfTxs>"));
    EXPECT_LT(Xml().indexOf("KRPREV-3"), Xml().indexOf("KRPREV-1")) << "in the order given";
    EXPECT_FALSE(Xml().contains("Петър Иванов"));
    payments::TPaymentFileRegistry registry(Database);
    EXPECT_EQ(registry.LastFile("KrPrevData", {first, ""}).FileName, "");
    ASSERT_TRUE(QFile::remove(Out()));

    // The whole table again: two of them were sent.
    EXPECT_EQ(Run({}), 1);
    EXPECT_FALSE(QFileInfo::exists(Out()));
    EXPECT_EQ(Run({"--again"}), 0);
    EXPECT_TRUE(Xml().contains("<NbOfTxs>3</NbOfTxs>"));

    EXPECT_EQ(Run({"--ids", "99"}), 1) << "an order that is not there";
}

TEST_F(PaymentFileCommandTest, RefusesFaults) {
    Add("Иван Петров", "BGN");
    EXPECT_EQ(Run({}), 1);
    EXPECT_FALSE(QFileInfo::exists(Out()));
}

TEST_F(PaymentFileCommandTest, RefusesAFolderAnotherInstanceWrites) {
    if (!OrderDatabaseUrl().isEmpty())
        GTEST_SKIP() << "a server takes many writers";
    Add("Иван Петров");
    TFolderLock other(Data());
    ASSERT_EQ(other.Acquire(), TFolderLock::Acquired);
    EXPECT_EQ(Run({}), 1);
    EXPECT_FALSE(QFileInfo::exists(Out()));
    other.Release();
    EXPECT_EQ(Run({}), 0);
}

} // namespace
