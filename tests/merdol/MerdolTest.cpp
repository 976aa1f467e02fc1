#include "libs/merdol/Merdol.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/merdol/MerdolSupport.h"
#include "tests/support/EnvGuard.h"

#include "libs/merdol/ReportWorkbook.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/os/DynamicLibrary.h"

namespace {

using zorel::test::RunTool;
using zorel::test::ZipEntry;

// Three payments and a hidden field, as a grid's row buffer hands them over.
class MerdolFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Table.AddFieldDef("Name", TFieldType::ftString, 30);
        Table.AddFieldDef("Amount", TFieldType::ftFloat);
        Table.AddFieldDef("Day", TFieldType::ftDate);
        Table.AddFieldDef("Secret", TFieldType::ftString, 10);
        Table.CreateTable();
        Table.Open();
        Table.FieldByName("Name")->SetDisplayLabel("Получател");
        Table.FieldByName("Amount")->SetDisplayLabel("Сума");
        Table.FieldByName("Amount")->SetDisplayFormat("0.00");
        Table.FieldByName("Day")->SetDisplayLabel("Дата");
        Table.FieldByName("Day")->SetDisplayFormat("dd.mm.yyyy");
        Table.FieldByName("Secret")->SetVisible(false);
        const struct {
            const char* Name;
            double Amount;
            QDate Day;
        } rows[] = {{"Витоша Трейд ООД", 1234.5, {2026, 12, 1}},
                    {"Родопа Мебел ЕООД", 10, {2026, 12, 2}},
                    {"Странджа Агро АД", 0.25, {2026, 12, 3}}};
        for (const auto& r : rows) {
            Table.Append();
            Table.FieldByName("Name")->SetAsString(QString::fromUtf8(r.Name));
            Table.FieldByName("Amount")->SetAsFloat(r.Amount);
            Table.FieldByName("Day")->SetAsDate(r.Day);
            Table.FieldByName("Secret")->SetAsString("тайна");
            Table.Post();
        }
        Table.First();
        ASSERT_TRUE(Library.Load(MERDOL_LIBRARY)) << Library.ErrorText().toStdString();
        Entry = Library.Function<TPotrebitelskiMerdol>(MerdolEntryPoint);
        ASSERT_NE(Entry, nullptr);
    }

    // Calls the library in a mode with the grid's five parameters, writing into file.
    std::int32_t Call(const char* mode, const QString& file, const char* top = "Плащания",
                      const char* down = "Изготвил: Иванова", TDataSet* data = nullptr) {
        zorel::test::TEnvGuard output("MERDOL_OUTPUT", file);
        TMasVar parameters({{"txt", "Tarniks", true},
                            {"emptyspr", "", false},
                            {mode, "", false},
                            {"TopText", top, true},
                            {"DownText", down, true}});
        std::int32_t one = 1;
        const QByteArray temp = QFile::encodeName(Dir.path());
        return Entry(false, temp.constData(), temp.constData(), ".", 0, data ? data : &Table, 1,
                     &one, "TARNIKS", "Operator", 36535.0, 36666.0, 0, parameters.Data());
    }

    QTemporaryDir Dir;
    TkbmMemTable Table;
    TDynamicLibrary Library;
    TPotrebitelskiMerdol Entry = nullptr;
};

TEST(MasVar, CountStandsBeforeTheFirstElement) {
    TMasVar list({{"txt", "Tarniks", true}, {"emptyspr", "", false}, {"TopText", "", true}});
    EXPECT_EQ(TMasVar::Count(list.Data()), 3);
    EXPECT_STREQ(TMasVar::Find(list.Data(), "txt"), "Tarniks");
    EXPECT_EQ(TMasVar::Find(list.Data(), "emptyspr"), nullptr) << "no value";
    EXPECT_TRUE(TMasVar::Has(list.Data(), "emptyspr"));
    EXPECT_STREQ(TMasVar::Find(list.Data(), "TopText"), "") << "an empty text, not nullptr";
    EXPECT_FALSE(TMasVar::Has(list.Data(), "directecxel"));
}

TEST_F(MerdolFixture, ReportPdfHasTitleLabelsValuesTotalAndPageNumbers) {
    const QString pdf = Dir.filePath("report.pdf");
    EXPECT_EQ(Call("directspravka", pdf), 0);
    const QString text = RunTool("pdftotext", {"-layout", pdf, "-"});
    for (const char* expected :
         {"Плащания", "Получател", "Сума", "Дата", "Витоша Трейд ООД", "1234,50", "0,25",
          "02.12.2026", "Общо", "1244,75", "Изготвил: Иванова", "стр. 1 от 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
    EXPECT_FALSE(text.contains("тайна")) << "hidden fields stay out";
    EXPECT_EQ(Table.RecNo(), 1) << "the dataset is back on its record";
}

TEST_F(MerdolFixture, WideReportTurnsTheSheetAndLongReportNumbersItsPages) {
    // Ten columns of 30-character texts do not fit an upright sheet.
    TkbmMemTable wide;
    for (int c = 0; c < 10; ++c)
        wide.AddFieldDef(QStringLiteral("T%1").arg(c), TFieldType::ftString, 30);
    wide.AddFieldDef("Amount", TFieldType::ftFloat);
    wide.CreateTable();
    wide.Open();
    wide.FieldByName("T0")->SetDisplayLabel("Получател");
    wide.FieldByName("Amount")->SetDisplayFormat("0.00");
    wide.DisableControls();
    for (int i = 0; i < 200; ++i) {
        wide.Append();
        for (int c = 0; c < 10; ++c)
            wide.FieldByName(QStringLiteral("T%1").arg(c))
                ->SetAsString(QStringLiteral("Ред %1, колона %2, дълъг текст").arg(i).arg(c));
        wide.FieldByName("Amount")->SetAsFloat(1234567.5);
        wide.Post();
    }
    wide.EnableControls();
    wide.First();
    const QString pdf = Dir.filePath("wide.pdf");
    EXPECT_EQ(Call("directspravka", pdf, "Плащания", "", &wide), 0);
    const QString info = RunTool("pdfinfo", {pdf});
    const QRegularExpressionMatch size =
        QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << "landscape";
    const int pages = QRegularExpression("Pages:\\s+(\\d+)").match(info).captured(1).toInt();
    EXPECT_GT(pages, 1);
    const QString last = RunTool(
        "pdftotext", {"-f", QString::number(pages), "-l", QString::number(pages), pdf, "-"});
    EXPECT_TRUE(last.contains(QStringLiteral("стр. %1 от %1").arg(pages))) << last.toStdString();
    EXPECT_TRUE(last.contains("Получател")) << "the header on every page";
    EXPECT_TRUE(last.contains("246913500,00")) << "the total is never cut: " << last.toStdString();
}

TEST_F(MerdolFixture, DocumentIsAnOpenDocumentTextWithTheTable) {
    const QString odt = Dir.filePath("report.odt");
    EXPECT_EQ(Call("directredactor", odt), 0);
    const QString content = ZipEntry(odt, "content.xml");
    for (const char* expected : {"Плащания", "Получател", "Родопа Мебел ЕООД", "10,00",
                                 "01.12.2026", "Общо", "1244,75", "Изготвил: Иванова"})
        EXPECT_TRUE(content.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_TRUE(content.contains("table:table")) << "a real table";
    EXPECT_FALSE(content.contains("тайна"));
}

TEST_F(MerdolFixture, WorkbookHasTypedCellsFormatsAndAFrozenHeader) {
    const QString xlsx = Dir.filePath("report.xlsx");
    EXPECT_EQ(Call("directecxel", xlsx), 0);
    const QString sheet = ZipEntry(xlsx, "xl/worksheets/sheet1.xml");
    const QString styles = ZipEntry(xlsx, "xl/styles.xml");
    // The title and three heading lines, an empty row, the header in row 6, the rows from 7.
    EXPECT_TRUE(sheet.contains(QRegularExpression("<c r=\"B7\"[^>]*><v>1234.5</v>")))
        << "a number, not a text: " << sheet.toStdString();
    // 1 December 2026 is day 46357 of Excel's calendar.
    EXPECT_TRUE(sheet.contains(QRegularExpression("<c r=\"C7\"[^>]*><v>46357</v>")))
        << "a date as a serial number";
    EXPECT_TRUE(sheet.contains("Витоша Трейд ООД"));
    EXPECT_TRUE(sheet.contains("ySplit=\"6\"")) << "the heading and the header row frozen";
    EXPECT_TRUE(sheet.contains("SUM(B7:B9)")) << "a total line";
    EXPECT_TRUE(styles.contains("formatCode=\"0.00\""));
    EXPECT_TRUE(styles.contains("formatCode=\"dd.mm.yyyy\""));
    EXPECT_FALSE(sheet.contains("тайна"));
}

TEST_F(MerdolFixture, UnknownModeWritesNothing) {
    const QString file = Dir.filePath("none.pdf");
    EXPECT_EQ(Call("directsomething", file), 1);
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(MerdolFixture, EmptyListIsReportedAndAListWithoutVisibleFieldsRefused) {
    const QString pdf = Dir.filePath("empty.pdf");
    TkbmMemTable empty;
    empty.AddFieldDef("Name", TFieldType::ftString, 30);
    empty.AddFieldDef("Amount", TFieldType::ftFloat);
    empty.CreateTable();
    empty.Open();
    empty.FieldByName("Amount")->SetDisplayFormat("0.00");
    EXPECT_EQ(Call("directspravka", pdf, "Плащания", "", &empty), 0);
    EXPECT_TRUE(RunTool("pdftotext", {"-layout", pdf, "-"}).contains("Общо (0 бр.)"));
    empty.FieldByName("Name")->SetVisible(false);
    empty.FieldByName("Amount")->SetVisible(false);
    const std::pair<const char*, const char*> modes[] = {{"directspravka", "none.pdf"},
                                                         {"directredactor", "none.odt"},
                                                         {"directecxel", "none.xlsx"}};
    for (const auto& [mode, name] : modes) {
        EXPECT_EQ(Call(mode, Dir.filePath(name), "Плащания", "", &empty), 1) << mode;
        EXPECT_FALSE(QFile::exists(Dir.filePath(name))) << mode;
    }
}

TEST(ReportWorkbook, ExcelFormatsFromDisplayFormats) {
    EXPECT_EQ(ExcelFormat("0.00", false), "0.00");
    EXPECT_EQ(ExcelFormat("", false), "General");
    EXPECT_EQ(ExcelFormat("dd MMMM yyyy", true), "dd mmmm yyyy");
    EXPECT_EQ(ExcelFormat("", true), "dd.mm.yyyy");
}

} // namespace
