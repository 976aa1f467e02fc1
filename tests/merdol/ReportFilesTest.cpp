// The document and the spreadsheet read back (their XML, and LibreOffice when it is installed),
// files written whole or not at all, the refusal of a wrong extension and the notice of a file
// no program opens.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "libs/merdol/Merdol.h"
#include "libs/merdol/ReportDocument.h"
#include "libs/merdol/ReportOutput.h"
#include "libs/merdol/ReportPrinter.h"
#include "libs/merdol/ReportWorkbook.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/os/DynamicLibrary.h"
#include "tests/merdol/MerdolSupport.h"
#include "tests/support/EnvGuard.h"

using namespace zorel::test;

namespace {

TReportHeading Heading() {
    TReportHeading heading;
    heading.Title = "Бюджетни платежни нареждания";
    heading.Filter = "от дата 01.09.2026";
    heading.Rows = "2 маркирани";
    heading.Made = QDateTime(QDate(2027, 1, 3), QTime(10, 15));
    heading.Operator = "ivanova";
    return heading;
}

void FillAmounts(TkbmMemTable& table) {
    table.AddFieldDef("Name", TFieldType::ftString, 30);
    table.AddFieldDef("Cur", TFieldType::ftString, 3);
    table.AddFieldDef("Amount", TFieldType::ftFloat);
    table.CreateTable();
    table.Open();
    table.FieldByName("Name")->SetDisplayLabel("Получател");
    table.FieldByName("Amount")->SetDisplayLabel("Сума");
    table.FieldByName("Amount")->SetDisplayFormat("0.00");
    const std::pair<double, const char*> rows[] = {{0.005, "EUR"}, {0.005, "EUR"}, {0.005, "EUR"},
                                                   {1.005, "EUR"}, {2.675, "EUR"}, {10.1, "BGN"},
                                                   {0.015, "BGN"}};
    for (const auto& [amount, currency] : rows) {
        table.Append();
        table.FieldByName("Name")->SetAsString("Витоша Трейд ООД");
        table.FieldByName("Cur")->SetAsString(currency);
        table.FieldByName("Amount")->SetAsFloat(amount);
        table.Post();
    }
    table.First();
}

bool WellFormed(const QString& xml) {
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError() && !xml.isEmpty();
}

// Every length of the document's styles is a number with an ODF unit.
void ExpectValidLengths(const QString& xml, const char* part) {
    static const QRegularExpression attribute(
        "(fo:(?:page-width|page-height|margin-[a-z]+|padding|min-height|font-size)|"
        "style:(?:width|column-width))=\"([^\"]*)\"");
    static const QRegularExpression length("^\\d+(\\.\\d+)?(cm|mm|in|pt|pc|px)$");
    int seen = 0;
    for (auto it = attribute.globalMatch(xml); it.hasNext(); ++seen) {
        const QRegularExpressionMatch m = it.next();
        EXPECT_TRUE(length.match(m.captured(2)).hasMatch())
            << part << ": " << m.captured(1).toStdString() << "=\"" << m.captured(2).toStdString()
            << "\"";
    }
    EXPECT_GT(seen, 0) << part;
}

// The column widths of the document's first table, in points.
std::vector<double> ColumnWidths(const QString& content) {
    std::vector<double> widths;
    static const QRegularExpression column(
        "style:name=\"T1\\.C\\d+\"[^>]*><style:table-column-properties "
        "style:column-width=\"([\\d.]+)cm\"");
    for (auto it = column.globalMatch(content); it.hasNext();)
        widths.push_back(it.next().captured(1).toDouble() * 72 / 2.54);
    return widths;
}

TEST(ReportDocument, WideListIsATurnedDocumentWithValidLengthsAndARepeatedHeader) {
    QTemporaryDir dir;
    TkbmMemTable table;
    FillBudgetLikeTable(table, 120, 3);
    const TReportTable report(table, {{}, "f4", "f9"});
    const QString odt = dir.filePath("list.odt");
    QString error;
    ASSERT_TRUE(WriteReportDocument(report, Heading(), odt, &error)) << error.toStdString();
    const QString content = ZipEntry(odt, "content.xml");
    const QString styles = ZipEntry(odt, "styles.xml");
    ASSERT_TRUE(WellFormed(content));
    ASSERT_TRUE(WellFormed(styles));
    EXPECT_EQ(ZipEntry(odt, "mimetype"), "application/vnd.oasis.opendocument.text");
    ExpectValidLengths(content, "content.xml");
    ExpectValidLengths(styles, "styles.xml");
    EXPECT_TRUE(styles.contains("style:print-orientation=\"landscape\""));
    EXPECT_TRUE(styles.contains("fo:page-width=\"29.700cm\""));
    // 28 columns go on in further tables, each with its header row and the recipient first.
    const int tables = int(content.count("<table:table-header-rows>"));
    EXPECT_GT(tables, 1);
    EXPECT_EQ(content.count("<table:table "), tables);
    EXPECT_EQ(content.count("fo:break-before=\"page\""), tables - 1);
    EXPECT_EQ(content.count("<table:table-header-rows><table:table-row><table:table-cell "
                            "table:style-name=\"Head\" office:value-type=\"string\"><text:p "
                            "text:style-name=\"PBold\">Получател<"),
              tables);
    EXPECT_GT(ColumnWidths(content).size(), 5u);
    for (const char* expected :
         {"Бюджетни платежни нареждания", "Филтър: от дата 01.09.2026", "Редове: 2 маркирани",
          "от ivanova", "Общо EUR (80 бр.)", "BG80BNBG96611020300119", "1000,00",
          "Общо BGN (40 бр.)", "15\u00a0септември\u00a02026"})
        EXPECT_TRUE(content.contains(QString::fromUtf8(expected))) << expected;
}

TEST(ReportDocument, LibreOfficeKeepsTheColumnsAndRepeatsTheHeaderOnEveryPage) {
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the document is checked only by "
                        "its XML";
    QTemporaryDir dir;
    TkbmMemTable table;
    FillBudgetLikeTable(table, 150);
    const TReportTable report(table, {{}, "f4", "f9"});
    const QString odt = dir.filePath("list.odt");
    QString error;
    ASSERT_TRUE(WriteReportDocument(report, Heading(), odt, &error)) << error.toStdString();
    RunTool(soffice,
            {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless",
             "--convert-to", "pdf", "--outdir", dir.path(), odt},
            180000);
    const QString pdf = dir.filePath("list.pdf");
    ASSERT_TRUE(QFile::exists(pdf)) << "LibreOffice opened and converted the document";
    const int pages = PdfPages(pdf);
    ASSERT_GT(pages, 1);
    for (int page = 1; page <= pages; ++page) {
        const QString text = PdfPageText(pdf, page);
        EXPECT_TRUE(text.contains("Получател")) << "the header on page " << page << "\n"
                                                << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("стр. %1 от %2").arg(page).arg(pages)))
            << text.toStdString();
    }
    EXPECT_TRUE(PdfPageText(pdf, pages).contains("Общо EUR (100 бр.)"));
    // The second column begins where the document put it: the margin and the first width.
    const std::vector<double> widths = ColumnWidths(ZipEntry(odt, "content.xml"));
    ASSERT_FALSE(widths.empty());
    const double margin = 12 * 72 / 25.4;
    bool found = false;
    for (const TPdfWord& word : PdfWords(pdf))
        if (word.Page == 0 && word.Text == "До") { // after the recipient
            found = true;
            EXPECT_NEAR(word.XMin, margin + widths[0] + 1.4, 3.0) << "the columns' widths kept";
            break;
        }
    EXPECT_TRUE(found);
    EXPECT_TRUE(RunTool("pdfinfo", {pdf}).contains(QRegularExpression("Page size:\\s+84\\d")))
        << "turned";
}

TEST(ReportWorkbook, HeadingShownValuesAndTotalsPerCurrency) {
    QTemporaryDir dir;
    TkbmMemTable table;
    FillAmounts(table);
    const TReportTable report(table, {{}, "", "Cur"});
    const QString xlsx = dir.filePath("list.xlsx");
    QString error;
    ASSERT_TRUE(WriteReportWorkbook(report, Heading(), xlsx, dir.path(), &error))
        << error.toStdString();
    const QString sheet = ZipEntry(xlsx, "xl/worksheets/sheet1.xml");
    for (const char* expected : {"Бюджетни платежни нареждания", "Филтър: от дата 01.09.2026",
                                 "Редове: 2 маркирани", "Общо EUR (5 бр.)", "Общо BGN (2 бр.)"})
        EXPECT_TRUE(sheet.contains(QString::fromUtf8(expected))) << expected;
    // The amounts as the grid shows them: 0,005 is 0,01, and so is 0,015 (stored as 0,01499…).
    EXPECT_EQ(sheet.count(QRegularExpression("<c r=\"C\\d+\"[^>]*><v>0.01</v>")), 4)
        << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QRegularExpression("<v>3.7</v>"))) << "EUR: 0,01 ×3 + 1,00 + 2,67";
    EXPECT_TRUE(sheet.contains(QRegularExpression("<v>10.11</v>"))) << "BGN: 10,10 + 0,01";
}

TEST(ReportOutput, AWrongExtensionIsRefusedNamingBoth) {
    const struct {
        const char* File;
        const char* Extension;
        const char* Kind;
        const char* Message;
    } cases[] = {
        {"/tmp/x.pdf", "xlsx", "електронната таблица",
         "Файлът „/tmp/x.pdf“ има разширение „.pdf“, а електронната таблица се записва с "
         "разширение „.xlsx“."},
        {"/tmp/x", "odt", "документът",
         "Файлът „/tmp/x“ няма разширение, а документът се записва с разширение „.odt“."},
        {"/tmp/X.PDF", "pdf", "справката", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtensionMismatch(c.File, c.Extension, QString::fromUtf8(c.Kind)),
                  QString::fromUtf8(c.Message));
    // Through the library: nothing is written.
    QTemporaryDir dir;
    TkbmMemTable table;
    FillAmounts(table);
    TDynamicLibrary library;
    ASSERT_TRUE(library.Load(MERDOL_LIBRARY));
    auto entry = library.Function<TPotrebitelskiMerdol>(MerdolEntryPoint);
    const QString file = dir.filePath("x.pdf");
    TEnvGuard output("MERDOL_OUTPUT", file);
    const TMasVar parameters({{"directecxel", "", false}});
    std::int32_t one = 1;
    EXPECT_EQ(entry(false, "", "", ".", 0, &table, 1, &one, "TARNIKS", "Operator", 0, 0, 0,
                    parameters.Data()),
              1);
    EXPECT_FALSE(QFile::exists(file)) << "no spreadsheet in a .pdf";
}

TEST(ReportOutput, AStoppedOrFailedWriteLeavesNoFileAndKeepsTheOldOne) {
    TkbmMemTable table;
    FillBudgetLikeTable(table, 30);
    const TReportTable report(table, {{}, "f4", "f9"});
    const TReportPrinter printer(report, Heading());
    const auto stop = [](int, int) { return false; };
    const struct {
        const char* Name;
        std::function<bool(const QString& file, QString* error)> Write;
    } kinds[] = {
        {"report.pdf", [&](const QString& f, QString* e) { return printer.WritePdf(f, e, stop); }},
        {"list.odt",
         [&](const QString& f, QString* e) {
             return WriteReportDocument(report, Heading(), f, e, stop);
         }},
        {"list.xlsx",
         [&](const QString& f, QString* e) {
             return WriteReportWorkbook(report, Heading(), f, QDir::tempPath(), e, stop);
         }},
    };
    for (const auto& kind : kinds) {
        QTemporaryDir dir;
        const QString file = dir.filePath(kind.Name);
        QString error;
        EXPECT_FALSE(kind.Write(file, &error)) << kind.Name;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0)
            << kind.Name << ": nothing half-written";
        // An older file of that name stays whole.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        EXPECT_FALSE(kind.Write(file, &error));
        QFile kept(file);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "old") << kind.Name;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        // A folder that is not there is an error, not a crash.
        error.clear();
        EXPECT_FALSE(kind.Write(dir.filePath("none/x") + kind.Name, &error));
        EXPECT_FALSE(error.isEmpty()) << kind.Name;
    }
}

TEST(ReportOutput, AFileNoProgramOpensIsToldWithItsPlace) {
    QTemporaryDir dir;
    TkbmMemTable table;
    FillAmounts(table);
    TDynamicLibrary library;
    ASSERT_TRUE(library.Load(MERDOL_LIBRARY));
    auto entry = library.Function<TPotrebitelskiMerdol>(MerdolEntryPoint);
    // No MERDOL_OUTPUT: the files go to the documents folder, and no xdg-open is on the path.
    TEnvGuard output("MERDOL_OUTPUT", nullptr);
    TEnvGuard home("HOME", dir.path());
    TEnvGuard config("XDG_CONFIG_HOME", dir.filePath(".config"));
    TEnvGuard path("PATH", dir.filePath("bin"));
    for (const char* mode : {"directredactor", "directecxel"}) {
        QString told;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                told = box->text();
                box->accept();
            }
        });
        answer.start(20);
        const TMasVar parameters({{mode, "", false}, {"Title", "Кредитен превод", true}});
        std::int32_t one = 1;
        EXPECT_EQ(entry(false, "", "", ".", 0, &table, 1, &one, "TARNIKS", "Operator", 0, 0, 0,
                        parameters.Data()),
                  0);
        const QStringList written =
            QDir(dir.filePath("Documents/ZOREL")).entryList({"Кредитен превод *"}, QDir::Files);
        ASSERT_EQ(written.size(), 1) << mode;
        EXPECT_TRUE(told.contains(dir.filePath("Documents/ZOREL/") + written[0]))
            << mode << ": " << told.toStdString();
        EXPECT_TRUE(told.contains("не може да бъде отвор")) << told.toStdString();
        QFile::remove(dir.filePath("Documents/ZOREL/") + written[0]);
    }
}

TEST(ReportOutput, LongWorkShowsAProgressWindowWhoseCancelLeavesNoFile) {
    QTemporaryDir dir;
    TkbmMemTable table;
    // Enough rows that each write takes many times the half second after which the window shows.
    FillBudgetLikeTable(table, 50000);
    TDynamicLibrary library;
    ASSERT_TRUE(library.Load(MERDOL_LIBRARY));
    auto entry = library.Function<TPotrebitelskiMerdol>(MerdolEntryPoint);
    TEnvGuard output("MERDOL_OUTPUT", nullptr);
    TEnvGuard home("HOME", dir.path());
    TEnvGuard config("XDG_CONFIG_HOME", dir.filePath(".config"));
    for (const char* mode : {"directredactor", "directecxel"}) {
        QString button;
        std::vector<QString> boxes;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* progress = qobject_cast<QProgressDialog*>(modal)) {
                if (auto* cancel = progress->findChild<QPushButton*>())
                    button = cancel->text();
                progress->cancel();
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes.push_back(box->text());
                box->accept();
            }
        });
        answer.start(50);
        const TMasVar parameters({{mode, "", false}, {"Title", "Справка", true}});
        std::int32_t one = 1;
        EXPECT_EQ(entry(false, "", "", ".", 0, &table, 1, &one, "TARNIKS", "Operator", 0, 0, 0,
                        parameters.Data()),
                  1)
            << mode << ": stopped";
        EXPECT_EQ(button, "Отказ") << mode;
        EXPECT_TRUE(boxes.empty()) << mode << ": a stop is not an error";
        EXPECT_TRUE(
            QDir(dir.filePath("Documents/ZOREL")).entryList(QDir::Files | QDir::Hidden).isEmpty())
            << mode << ": nothing half-written";
    }
}

} // namespace
