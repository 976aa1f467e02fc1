// Handing the list, its marked rows or its block to the reports library (F3, Ctrl+F2, Ctrl+F7).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/TestSupport.h"

using zorel::test::TGridFixture;

namespace {

class TEnv {
public:
    TEnv(const char* name, const QString& value) : FName(name) { qputenv(name, value.toUtf8()); }
    ~TEnv() { qunsetenv(FName); }

private:
    const char* FName;
};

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
        TEnv output("MERDOL_OUTPUT", pdf);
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
    for (int row : {2, 5}) {
        F.Table.SetRecNo(row);
        F.Grid->SelectedRows().SetCurrentRowSelected(true);
    }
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
    F.Table.SetRecNo(2);
    F.Grid->SetSelectedIndex(1);
    F.Grid->MarkBlockStart();
    F.Table.SetRecNo(3);
    F.Grid->SetSelectedIndex(1);
    F.Grid->MarkBlockEnd();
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
        TEnv output("MERDOL_OUTPUT", xlsx);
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

} // namespace
