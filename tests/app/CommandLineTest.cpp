#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include "app/BankDetails.h"
#include "app/DemoData.h"
#include "app/IbanCheck.h"
#include "app/Main.h"
#include "app/OrderTables.h"
#include "app/ProgramIcon.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(CommandLine, OptionsAndErrors) {
    struct {
        QStringList Args;
        TCommandLine::TAction Action;
        bool Demo;
        QString Error;
    } cases[] = {
        {{}, TCommandLine::Run, false, ""},
        {{"--help"}, TCommandLine::Help, false, ""},
        {{"-h", "--version"}, TCommandLine::Help, false, ""},
        {{"--version"}, TCommandLine::Version, false, ""},
        {{"-v"}, TCommandLine::Version, false, ""},
        {{"--paths"}, TCommandLine::Paths, false, ""},
        {{"--demo"}, TCommandLine::Run, true, ""},
        {{"-platform", "offscreen", "--demo"}, TCommandLine::Run, true, ""},
        {{"--colour"}, TCommandLine::Error, false, "непозната опция: --colour"},
        {{"orders.txt"}, TCommandLine::Error, false, "неочакван аргумент: orders.txt"},
        {{"--export-csv", "credit"},
         TCommandLine::Error,
         false,
         "--export-csv иска вид нареждания и файл"},
        {{"--import-csv", "credit", "a.csv"}, TCommandLine::ImportCsv, false, ""},
        {{"--restore"}, TCommandLine::Error, false, "--restore иска файл"},
        {{"--backups"}, TCommandLine::Backups, false, ""},
    };
    for (const auto& c : cases) {
        const TCommandLine line = ParseCommandLine(c.Args);
        const std::string args = c.Args.join(' ').toStdString();
        EXPECT_EQ(line.Action, c.Action) << args;
        EXPECT_EQ(line.Demo, c.Demo) << args;
        EXPECT_EQ(line.ErrorText, c.Error) << args;
    }
    EXPECT_EQ(RunCommandLine(ParseCommandLine({"--bad"})), 2);
    EXPECT_EQ(RunCommandLine(ParseCommandLine({})), -1);
}

TEST(CommandLine, TextsNameTheProgramAndItsFolders) {
    zorel::test::TTempAppFolder home;
    EXPECT_TRUE(HelpText().startsWith("Употреба: zorel [опции]"));
    EXPECT_TRUE(HelpText().contains("--paths"));
    EXPECT_EQ(VersionText(), "zorel " ZOREL_TEST_VERSION "\n");
    const QString paths = PathsText();
    EXPECT_TRUE(paths.contains("Папка на програмата: " + home.Path() + "\n"))
        << paths.toStdString();
    EXPECT_TRUE(paths.contains("Нареждания: " + home.Path() + "data/tables.sqlite\n"));
    EXPECT_TRUE(paths.contains("Справки: " + home.Path() + "Krestal\n"));
}

TEST(DemoData, IbanHasTheRegistrysCheckDigits) {
    EXPECT_EQ(DemoIban("BNBG", "9661", "10", "20345678"), "BG80BNBG96611020345678");
}

TEST(DemoData, FillsEmptyTablesOnceWithValidOrders) {
    zorel::test::TTempAppFolder home;
    TDatabase database;
    database.SetPath(home.Path());
    EXPECT_EQ(LoadDemoOrders(&database), 36);
    struct {
        TOrderKind Kind;
        QStringList IbanFields;
    } kinds[] = {{TOrderKind::PlNarData, {"f5", "f22"}},
                 {TOrderKind::KrPrevData, {"F5", "F13"}},
                 {TOrderKind::DirDebData, {"F5", "F13"}}};
    for (const auto& k : kinds) {
        TTable table;
        DefineEditTable(table, k.Kind, &database);
        table.Open();
        EXPECT_EQ(table.RecordCount(), 12);
        for (table.First(); !table.Eof(); table.Next()) {
            for (const QString& name : k.IbanFields)
                EXPECT_TRUE(CheckIBAN(table.FieldByName(name)->AsString()))
                    << name.toStdString() << " "
                    << table.FieldByName(name)->AsString().toStdString();
            // The budget orders follow the current rules.
            EXPECT_EQ(PaymentTypeWarning(table, k.Kind), "");
            EXPECT_EQ(MissingIdentifierQuestion(table, k.Kind), "");
        }
    }
    EXPECT_EQ(LoadDemoOrders(&database), 0) << "tables with orders are left alone";
}

TEST(ProgramIcon, MainWindowCarriesTheMenuEntrysIcon) {
    zorel::test::TTempAppFolder home;
    const QIcon icon = ProgramIcon();
    EXPECT_TRUE(icon.availableSizes().contains(QSize(256, 256)));
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
    TMain window;
    EXPECT_EQ(window.windowIcon().availableSizes(), icon.availableSizes());
}

} // namespace
