// Handing the list, its marked rows or its block to the reports library (F3, Ctrl+F2, Ctrl+F7).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

#include "tests/support/EnvGuard.h"

#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/TestSupport.h"

using zorel::test::TGridFixture;

namespace {

QString PdfText(const QString& pdf) {
    QProcess process;
    process.start("pdftotext", {"-layout", pdf, "-"});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

class ReportsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        F.Table.FieldByName("Name")->SetDisplayLabel("Наименование");
        F.Table.FieldByName("Amount")->SetDisplayLabel("Сума");
        F.Table.FieldByName("Amount")->SetDisplayFormat("0.00");
        F.Grid->ReportLibraryName = MERDOL_LIBRARY;
        F.Grid->BeforeSendToSpr = [this](TDBGrid*) { Events << "before"; };
        F.Grid->AfterSendToSpr = [this](TDBGrid*) {
            Events << QStringLiteral("after %1")
                          .arg(QApplication::overrideCursor() ? "busy" : "normal");
        };
        F.Table.SetRecNo(4);
    }
    QString Krestal() const { return Home.Path() + "Krestal"; }
    // The report the library writes for the key, as text.
    QString ReportOfKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QString pdf = Home.File("report.pdf");
        zorel::test::TEnvGuard output("MERDOL_OUTPUT", pdf);
        F.Key(key, modifiers);
        return PdfText(pdf);
    }

    zorel::test::TTempAppFolder Home;
    TGridFixture F{6};
    QStringList Events;
};

TEST_F(ReportsFixture, F3WithNothingMarkedSendsTheWholeList) {
    const QString text = ReportOfKey(Qt::Key_F3);
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("Ред %1").arg(i))) << text.toStdString();
    EXPECT_TRUE(text.contains("Наименование")) << "the grid's labels";
    EXPECT_EQ(F.Table.RecNo(), 4) << "back on its record";
    EXPECT_EQ(Events, QStringList({"before", "after normal"}));
    EXPECT_FALSE(QDir(Krestal()).exists()) << "the working folders go after the call";
}

TEST_F(ReportsFixture, TwoMarkedRowsAreSentAsATwoRecordCopy) {
    F.Mark({2, 5});
    F.Table.SetRecNo(4);
    const QString text = ReportOfKey(Qt::Key_F3);
    EXPECT_TRUE(text.contains("Ред 2"));
    EXPECT_TRUE(text.contains("Ред 5"));
    EXPECT_FALSE(text.contains("Ред 4")) << text.toStdString();
    EXPECT_TRUE(text.contains("Общо")) << "the money column is totalled";
    EXPECT_TRUE(text.contains("10,50")) << "3,00 + 7,50";
    EXPECT_EQ(F.Table.RecNo(), 4);
}

TEST_F(ReportsFixture, BlockSendsOnlyItsColumnsAndRows) {
    F.SetBlock(2, 2, 2, 3);
    ASSERT_TRUE(F.Grid->BlockActive());
    const QString text = ReportOfKey(Qt::Key_F3);
    EXPECT_TRUE(text.contains("Ред 2"));
    EXPECT_TRUE(text.contains("Ред 3"));
    EXPECT_FALSE(text.contains("Ред 1"));
    EXPECT_FALSE(text.contains("Сума")) << "a column outside the block: " << text.toStdString();
}

TEST_F(ReportsFixture, FilesInTheReportFolderBeforeTheCallStay) {
    QDir().mkpath(Krestal());
    QFile kept(Krestal() + "/kept.txt");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    const QString xlsx = Home.File("list.xlsx");
    {
        zorel::test::TEnvGuard output("MERDOL_OUTPUT", xlsx);
        F.Key(Qt::Key_F7, Qt::ControlModifier);
    }
    EXPECT_TRUE(QFile::exists(xlsx)) << "Ctrl+F7 writes the spreadsheet";
    EXPECT_TRUE(QFile::exists(Krestal() + "/kept.txt"));
    EXPECT_FALSE(QDir(Krestal() + "/temp").exists());
}

TEST_F(ReportsFixture, MissingLibraryOrEntryPointIsReportedAndTheGridRestored) {
    struct {
        QString Library;
        QString Message;
    } cases[] = {
        {"/nonexistent/libmerdol.so", "Библиотеката \"libmerdol.so\" не е намерена!"},
        {TOVRAK_LIBRARY, "DLL Функцията \"Potrebitelski_merdol\" не е намерена!"},
    };
    for (const auto& c : cases) {
        TDialogSeam seam;
        Events.clear();
        F.Grid->ReportLibraryName = c.Library;
        CallGuarded([&] {
            F.Grid->SendReport("directspravka");
            return true;
        });
        ASSERT_EQ(seam.Messages().size(), 1u);
        EXPECT_EQ(seam.Messages()[0].Text, c.Message);
        EXPECT_EQ(F.Table.RecNo(), 4);
        EXPECT_EQ(Events, QStringList({"before", "after normal"}));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// The x of a word's left end on the first page of a PDF, -1 when it is not there.
double WordLeft(const QString& pdf, const QString& word) {
    QProcess process;
    process.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    process.waitForFinished(30000);
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    const QRegularExpression tag("<word xMin=\"([\\d.]+)\"[^>]*>" +
                                 QRegularExpression::escape(word) + "</word>");
    const QRegularExpressionMatch m = tag.match(html);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

TEST_F(ReportsFixture, ColumnsAreTheGridsVisibleColumnsInItsOrderOnEveryPath) {
    // The amount moved to the front, the number hidden.
    F.Grid->Columns().Move(2, 0);
    F.Grid->Columns()[1]->SetVisible(false);
    const struct {
        const char* Path;
        std::function<void()> Select;
    } paths[] = {{"the whole list", [] {}}, {"marked rows", [this] { F.Mark({2, 3}); }}};
    for (const auto& path : paths) {
        path.Select();
        const QString pdf = Home.File("order.pdf");
        {
            zorel::test::TEnvGuard output("MERDOL_OUTPUT", pdf);
            F.Key(Qt::Key_F3);
        }
        const double amount = WordLeft(pdf, "Сума"), name = WordLeft(pdf, "Наименование");
        EXPECT_GE(amount, 0) << path.Path;
        EXPECT_GT(name, amount) << path.Path << ": the grid's order";
        EXPECT_LT(WordLeft(pdf, "N"), 0) << path.Path << ": a hidden column stays out";
    }
}

TEST_F(ReportsFixture, HeadingTellsTheTitleFilterAndRowsSent) {
    F.Grid->ReportTitle = "Кредитен превод";
    F.Grid->OnGetReportFilter = [](TKelDBGrid*, QString& filter) { filter = "от дата 01.12.2026"; };
    const struct {
        const char* Rows;
        std::function<void()> Select;
    } cases[] = {{"Редове: всички", [] {}},
                 {"Редове: 2 маркирани",
                  [this] {
                      F.Mark({2, 5});
                  }},
                 {"Редове: блок, редове 2–3", [this] {
                      F.Grid->SelectedRows().Clear();
                      F.SetBlock(2, 2, 3, 3);
                  }}};
    for (const auto& c : cases) {
        c.Select();
        const QString text = ReportOfKey(Qt::Key_F3);
        for (const QString& expected :
             {QString("Кредитен превод"), QString("Филтър: от дата 01.12.2026"),
              QString::fromUtf8(c.Rows), QString("Изготвена на")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                                 << text.toStdString();
    }
}

// A list whose stored values are longer than their fields declare (as in tables of an older
// layout), with dates in a display format.
class LongValuesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Table.AddFieldDef("Name", TFieldType::ftString);
        Table.AddFieldDef("Day", TFieldType::ftDate);
        Table.AddFieldDef("Amount", TFieldType::ftFloat);
        Table.CreateTable();
        Table.Open();
        Table.FieldByName("Name")->SetDisplayLabel("Получател");
        Table.FieldByName("Day")->SetDisplayLabel("Дата");
        Table.FieldByName("Day")->SetDisplayFormat("dd MMMM yyyy");
        Table.FieldByName("Amount")->SetDisplayFormat("0.00");
        while (Long.size() < 5000)
            Long += QStringLiteral("получател%1 ").arg(Long.size());
        Long = Long.trimmed();
        for (int i = 1; i <= 3; ++i) {
            Table.Append();
            Table.FieldByName("Name")->SetAsString(i == 2 ? Long : QStringLiteral("Ред %1").arg(i));
            Table.FieldByName("Day")->SetAsDate(QDate(2026, 9, 14 + i));
            Table.FieldByName("Amount")->SetAsFloat(i);
            Table.Post();
        }
        Table.FieldByName("Name")->Bind(TFieldType::ftString, 35); // declares 35 characters
        Table.First();
        F.Grid->SetDataSource(&Source);
        F.Grid->ReportLibraryName = MERDOL_LIBRARY;
    }
    QString Words(const QString& pdf) {
        QProcess process;
        process.start("pdftotext", {pdf, "-"});
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput()).simplified();
    }

    zorel::test::TTempAppFolder Home;
    TGridFixture F{1};
    TkbmMemTable Table;
    TDataSource Source{&Table};
    QString Long;
};

TEST_F(LongValuesFixture, MarkedRowsAndBlockReportLongValuesWholeAndDatesAsShown) {
    ASSERT_EQ(Table.FieldByName("Name")->Size(), 35);
    const struct {
        const char* Path;
        std::function<void()> Select;
    } paths[] = {{"marked rows",
                  [this] {
                      for (int recNo : {2, 3}) {
                          Table.SetRecNo(recNo);
                          F.Grid->SelectedRows().SetCurrentRowSelected(true);
                      }
                  }},
                 {"block", [this] {
                      F.Grid->SelectedRows().Clear();
                      Table.SetRecNo(2);
                      F.Grid->SetSelectedIndex(0);
                      F.Grid->MarkBlockStart();
                      Table.SetRecNo(3);
                      F.Grid->SetSelectedIndex(1);
                      F.Grid->MarkBlockEnd();
                  }}};
    for (const auto& path : paths) {
        path.Select();
        const QString pdf = Home.File("long.pdf");
        QFile::remove(pdf);
        {
            TDialogSeam seam;
            zorel::test::TEnvGuard output("MERDOL_OUTPUT", pdf);
            F.Key(Qt::Key_F3);
            EXPECT_TRUE(seam.Messages().empty()) << path.Path << ": nothing refused";
        }
        const QString words = Words(pdf);
        for (const QString& word : Long.split(' '))
            ASSERT_TRUE(words.contains(word)) << path.Path << ": " << word.toStdString();
        EXPECT_TRUE(words.contains("16 септември 2026"))
            << path.Path << ": " << words.toStdString();
        EXPECT_FALSE(words.contains("16.09.2026")) << path.Path;
    }
}

} // namespace
