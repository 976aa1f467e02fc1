// The orders in and out from the window's menu and from the command line: CSV of the marked
// orders, an import with its faults and its question about orders already there, a backup put
// back (a damaged one refused), and the same for scripts.
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>

#include "app/BackupChooser.h"
#include "app/Backups.h"
#include "components/grid/KelDBGrid.h"
#include "platform/db/Backup.h"
#include "platform/ui/PopupMenu.h"
#include "tests/app/MainFixture.h"

namespace {

class DataCommandsTest : public MainFixture {
protected:
    void SetUp() override {
        Start();
        Window->OnChooseFile = [this](bool, const QString&) { return Chosen; };
        Window->PageControl1->setCurrentIndex(1);
    }
    void WriteFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray ReadFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString Chosen;
};

TEST_F(DataCommandsTest, ExportWritesTheMarkedOrdersOrAll) {
    for (const char* name : {"Първи", "Втори", "Трети"})
        AddOrder(TOrderKind::KrPrevData, {{"F4", QString::fromUtf8(name)}, {"F9", 1.5}});
    RefreshLists();
    Chosen = Home.File("out.csv");
    Window->N10Click();
    QString text = QString::fromUtf8(ReadFile(Chosen));
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 4) << "the header and every order";
    TQuery& list = Window->qryKrPrevData;
    for (int recNo : {3, 1}) {
        list.SetRecNo(recNo);
        Window->KelDBGrid2->SelectedRows().Insert(list.GetBookmark());
    }
    list.SetRecNo(2);
    ASSERT_TRUE(Window->ExportCsv(Chosen));
    text = QString::fromUtf8(ReadFile(Chosen));
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 3);
    EXPECT_TRUE(text.contains(QStringLiteral(";Първи;")));
    EXPECT_TRUE(text.contains(QStringLiteral(";Трети;")));
    EXPECT_FALSE(text.contains(QStringLiteral("Втори")));
    EXPECT_EQ(list.RecNo(), 2) << "the list stays on its row";
    EXPECT_FALSE(Window->ExportCsv(Home.File("no/such/folder/out.csv")));
    ASSERT_FALSE(Seam.Messages().empty());
    EXPECT_EQ(Seam.Messages().back().Type, mtError);
}

TEST_F(DataCommandsTest, ImportAsksAboutOrdersAlreadyThereAndTellsWhatItDid) {
    AddOrder(TOrderKind::KrPrevData,
             {{"F4", QStringLiteral("Иван")}, {"F9", 10.0}, {"F10", QStringLiteral("наем")}});
    RefreshLists();
    Chosen = Home.File("in.csv");
    WriteFile(Chosen, QStringLiteral("Получател;Сума;Основание за превод\n"
                                     "Иван;10,00;наем\nПетър;20;заплата\n")
                          .toUtf8());
    Seam.Answer(mrNo); // the one already there is not added again
    Window->N11Click();
    ASSERT_EQ(Seam.Messages().size(), 2u);
    EXPECT_TRUE(Seam.Messages()[0].Text.startsWith(QStringLiteral("1 от нарежданията във файла "
                                                                  "вече ги има (редове 2).")));
    EXPECT_EQ(Seam.Messages()[1].Type, mtInformation);
    EXPECT_TRUE(Seam.Messages()[1].Text.startsWith(QStringLiteral("Добавени са 1 нареждания.")));
    EXPECT_EQ(Window->qryKrPrevData.RecordCount(), 2) << "the list shows the new order";
    Seam.Answer(mrYes);
    EXPECT_EQ(Window->ImportCsv(Chosen), 2) << "both, when the operator says so";
    EXPECT_EQ(Window->qryKrPrevData.RecordCount(), 4);
}

TEST_F(DataCommandsTest, ImportWithFaultsListsThemAndWritesNothing) {
    Chosen = Home.File("bad.csv");
    QByteArray rows = "Получател;IBAN получател;Сума\n";
    for (int i = 0; i < 40; ++i)
        rows += "Иван;BG00XXXX;1\n";
    WriteFile(Chosen, rows);
    Window->N11Click();
    ASSERT_EQ(Seam.Messages().size(), 1u);
    const QString text = Seam.Messages()[0].Text;
    EXPECT_EQ(Seam.Messages()[0].Type, mtError);
    EXPECT_TRUE(
        text.contains(QStringLiteral("ред 2, колона 2 („IBAN получател“): Некоректен IBAN!")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("… и още 15."))) << "a box of a readable size";
    EXPECT_EQ(Window->qryKrPrevData.RecordCount(), 0);
}

TEST_F(DataCommandsTest, RestorePutsAPickedCopyBackAfterAQuestion) {
    ZOREL_FILE_ONLY("copies of the file");
    AddOrder(TOrderKind::KrPrevData, {{"F4", QStringLiteral("Иван")}});
    ASSERT_TRUE(BackupBeforeBulkWork(Window->Database1, "import"));
    AddOrder(TOrderKind::KrPrevData, {{"F4", QStringLiteral("Петър")}});
    AddOrder(TOrderKind::DirDebData, {{"F4", QStringLiteral("Мария")}});
    RefreshLists();
    Seam.AnswerForm([](TForm& form) {
        auto& chooser = dynamic_cast<TBackupChooser&>(form);
        EXPECT_EQ(chooser.List->count(), 1);
        EXPECT_TRUE(chooser.List->item(0)->text().contains(QStringLiteral("преди import")));
        chooser.BtnRestore->click();
        return mrNone;
    });
    Seam.Answer(mrNo);
    Window->N12Click();
    EXPECT_EQ(Window->qryKrPrevData.RecordCount(), 2) << "refused: nothing changed";
    Seam.AnswerForm([](TForm& form) {
        dynamic_cast<TBackupChooser&>(form).BtnRestore->click();
        return mrNone;
    });
    Seam.Answer(mrYes);
    Window->N12Click();
    EXPECT_EQ(Window->qryKrPrevData.RecordCount(), 1);
    EXPECT_EQ(Window->qryDirDebData.RecordCount(), 0);
    EXPECT_EQ(Window->qryKrPrevData.FieldByName("F4")->AsString(), QStringLiteral("Иван"));
    bool kept = false;
    for (const backup::TCopy& copy : backup::List(backup::Folder(Window->Database1)))
        kept = kept || copy.Operation == QLatin1String("restore");
    EXPECT_TRUE(kept) << "the replaced orders were copied first";
    // The orders are writable again at once.
    EXPECT_GT(AddOrder(TOrderKind::KrPrevData, {{"F4", QStringLiteral("Нов")}}), 0);
}

TEST_F(DataCommandsTest, DamagedCopyIsNotRestored) {
    ZOREL_FILE_ONLY("copies of the file");
    AddOrder(TOrderKind::KrPrevData, {{"F4", QStringLiteral("Иван")}});
    RefreshLists();
    QDir().mkpath(backup::Folder(Window->Database1));
    const QString damaged =
        QDir(backup::Folder(Window->Database1)).filePath("tables-2027-01-01_080000-daily.sqlite");
    WriteFile(damaged, QByteArray("SQLite format 3\0", 16) + QByteArray(5000, 'x'));
    Seam.Answer(mrYes);
    EXPECT_FALSE(Window->RestoreBackup(damaged));
    ASSERT_EQ(Seam.Messages().size(), 2u);
    EXPECT_EQ(Seam.Messages()[1].Type, mtError);
    EXPECT_TRUE(Seam.Messages()[1].Text.contains(QStringLiteral("не е здрава база данни")));
    EXPECT_EQ(Window->qryKrPrevData.RecordCount(), 1) << "the lists are back, unchanged";
}

// The program started for a script, on the test's data folder.
class CommandLineData : public MainFixture {
protected:
    int Run(const QStringList& arguments, const QByteArray& input = {}) {
        QProcess zorel;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ZOREL_HOME", Home.Path());
        environment.insert("XDG_CONFIG_HOME", Home.Path() + "config");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert(Extra);
        zorel.setProcessEnvironment(environment);
        zorel.start(QStringLiteral(ZOREL_EXECUTABLE), arguments);
        zorel.write(input);
        zorel.closeWriteChannel();
        EXPECT_TRUE(zorel.waitForFinished(60000));
        Out = QString::fromLocal8Bit(zorel.readAllStandardOutput());
        Err = QString::fromLocal8Bit(zorel.readAllStandardError());
        return zorel.exitCode();
    }
    QString Out, Err;
    QProcessEnvironment Extra;
};

TEST_F(CommandLineData, ExportImportBackupsAndRestore) {
    ZOREL_FILE_ONLY("copies of the file");
    const QString in = Home.File("in.csv"), out = Home.File("out.csv");
    {
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("IBAN получател;Сума;Получател\nBG80BNBG96611020345678;12,34;\"Иван; Петров\"\n");
    }
    EXPECT_EQ(Run({"--import-csv", "credit", in}), 0) << Err.toStdString();
    EXPECT_EQ(Out, QStringLiteral("Добавени са 1 нареждания от %1.\n").arg(in));
    EXPECT_EQ(Run({"--import-csv", "KrPrevData", in}), 0);
    EXPECT_TRUE(Err.contains(QStringLiteral("ред 2: нареждането вече съществува, пропуснато.")));
    EXPECT_EQ(Run({"--import-csv", "credit", in, "--keep-duplicates"}), 0);
    EXPECT_EQ(Run({"--export-csv", "credit", out}), 0);
    EXPECT_EQ(Out, QStringLiteral("Записани са 2 нареждания в %1.\n").arg(out));
    QFile exported(out);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(exported.readAll()).count(QStringLiteral("\"Иван; Петров\"")), 2);
    EXPECT_EQ(Run({"--export-csv", "payroll", out}), 2);
    EXPECT_TRUE(Err.contains(QStringLiteral("непознат вид нареждания „payroll“")));

    EXPECT_EQ(Run({"--backups"}), 0);
    const QStringList copies = Out.split('\n', Qt::SkipEmptyParts);
    // Before the first and the third import; the second added nothing.
    ASSERT_EQ(copies.size(), 2) << Out.toStdString();
    EXPECT_TRUE(copies[1].contains(QStringLiteral("преди import")));
    const QString first = copies[1].section(' ', -1);

    EXPECT_EQ(Run({"--restore", first}, "не\n"), 1);
    EXPECT_TRUE(Err.contains(QStringLiteral("Нищо не е променено.")));
    EXPECT_EQ(Run({"--restore", first}, "д\n"), 0) << Err.toStdString();
    EXPECT_EQ(Run({"--export-csv", "credit", out}), 0);
    EXPECT_EQ(Out, QStringLiteral("Записани са 1 нареждания в %1.\n").arg(out));
    const QString damaged = Home.File("damaged.sqlite");
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    EXPECT_EQ(Run({"--restore", damaged, "--yes"}), 1);
    EXPECT_TRUE(Err.contains(QStringLiteral("не е здрава база данни")));
    EXPECT_EQ(Run({"--export-csv", "credit", out}), 0);
    EXPECT_EQ(Out, QStringLiteral("Записани са 1 нареждания в %1.\n").arg(out));
}

TEST_F(CommandLineData, NoRestoreOfTheFolderWhenTheOrdersAreOnAServer) {
    Extra.insert("ZOREL_DATABASE", "postgresql://db.example.invalid/zorel");
    QDir().mkpath(Home.Path() + "data/backup");
    EXPECT_EQ(Run({"--restore", "tables-2027-01-01_080000-daily.sqlite", "--yes"}), 1);
    EXPECT_TRUE(Err.contains(QStringLiteral("Нарежданията са на сървъра"))) << Err.toStdString();
}

TEST_F(CommandLineData, WritingCommandsWaitForNoWindow) {
    ZOREL_FILE_ONLY("the data folder's lock");
    Start(); // the window holds the data folder
    const QString in = Home.File("in.csv");
    {
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Получател\nИван\n");
    }
    EXPECT_EQ(Run({"--import-csv", "credit", in}), 1);
    EXPECT_TRUE(Err.startsWith(QStringLiteral("ЗОРЕЛ вече работи с тези данни (компютър ")))
        << Err.toStdString();
    EXPECT_EQ(Window->qryKrPrevData.RecordCount(), 0);
    EXPECT_EQ(Run({"--export-csv", "credit", Home.File("out.csv")}), 0) << "reading is fine";
}

} // namespace
