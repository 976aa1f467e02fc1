// Copies of the order file made by the program: the day's first start, the schema upgrade, bulk
// work; a copy that cannot be made is told on the status bar and standard error and stops nothing.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "app/Backups.h"
#include "components/controls/UStatusBarSec.h"
#include "platform/base/IniFile.h"
#include "tests/app/MainFixture.h"

namespace {

std::vector<backup::TCopy> Copies(const QString& dataFolder) {
    return backup::List(backup::Folder(dataFolder));
}

class BackupsFixture : public MainFixture {
protected:
    void SetUp() override {
        ZOREL_FILE_ONLY("copies of the file (a server is copied with pg_dump)");
    }
};

TEST_F(BackupsFixture, StartCopiesTheOrdersOnceADayAndBeforeTheUpgrade) {
    Start(); // first start: no file yet, nothing to copy
    EXPECT_TRUE(Copies(DataFolder()).empty());
    AddOrder(TOrderKind::KrPrevData, {{"F4", QStringLiteral("Иван")}});
    for (const char* column : {"F24", "F25", "F26", "F27"})
        Window->Database1.Execute(
            QStringLiteral("alter table PlNarData drop column %1").arg(column));
    Stop();
    Start();
    const std::vector<backup::TCopy> copies = Copies(DataFolder());
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].Kind, backup::TKind::Daily);
    EXPECT_EQ(copies[1].Operation, QStringLiteral("schema-upgrade"));
    for (const backup::TCopy& copy : copies)
        EXPECT_NO_THROW(backup::Check(copy.FilePath, OrderTableNames()));
    Stop();
    Start();
    EXPECT_EQ(Copies(DataFolder()).size(), 2u) << "one daily copy a day, no upgrade left";
    EXPECT_TRUE(Seam.Messages().empty());
}

TEST_F(BackupsFixture, TheDaysCopyOfAReadyFileIsMadeBesideTheWindow) {
    Start();
    AddOrder(TOrderKind::KrPrevData, {{"F4", QStringLiteral("Иван")}});
    Stop();
    // The first start had no file to copy: today's copy is due, and this start writes nothing.
    ASSERT_TRUE(Copies(DataFolder()).empty());
    Start();
    WaitForDayCopy();
    std::vector<backup::TCopy> copies = Copies(DataFolder());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].Kind, backup::TKind::Daily);
    EXPECT_NO_THROW(backup::Check(copies[0].FilePath, OrderTableNames()));
    EXPECT_GT(AddOrder(TOrderKind::KrPrevData, {{"F4", QStringLiteral("Петър")}}), 0);
    Stop();
    // A copy beside that fails is told on the status bar when it ends; the window goes on.
    QFile::remove(copies[0].FilePath);
    QDir(backup::Folder(DataFolder())).removeRecursively();
    QFile blocker(DataFolder() + "/backup");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Start();
    QTRY_VERIFY(!DayCopyRunning());
    QTRY_VERIFY(
        Window->UStatusBarSec1->Panel(2)->Text().contains(QStringLiteral("резервни копия")));
    EXPECT_TRUE(Seam.Messages().empty()) << "no box";
    EXPECT_GT(AddOrder(TOrderKind::KrPrevData, {{"F4", QStringLiteral("Мария")}}), 0);
}

TEST_F(BackupsFixture, FailedCopyIsToldOnTheStatusBarAndTheWorkGoesOn) {
    Start();
    AddOrder(TOrderKind::KrPrevData, {{"F4", QStringLiteral("Иван")}});
    // backup/ is a file: no copy can go there.
    QFile blocker(DataFolder() + "/backup");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(BackupBeforeBulkWork(Window->Database1, "import"));
    const QString notice = Window->UStatusBarSec1->Panel(2)->Text();
    EXPECT_TRUE(notice.contains(QStringLiteral("резервни копия"))) << notice.toStdString();
    EXPECT_TRUE(Seam.Messages().empty()) << "no box";
    // The orders stay writable.
    EXPECT_GT(AddOrder(TOrderKind::KrPrevData, {{"F4", QStringLiteral("Петър")}}), 0);
}

TEST_F(BackupsFixture, TheCountsAreSettings) {
    TIniFile ini(Home.ConfigFolder() + "/zorel.ini");
    ini.WriteInteger("Backup", "OperationCopies", 2);
    ini.WriteInteger("Backup", "DailyCopies", 7);
    EXPECT_EQ(BackupRotation().Operation, 2);
    EXPECT_EQ(BackupRotation().Daily, 7);
    Start();
    AddOrder(TOrderKind::KrPrevData, {{"F4", QStringLiteral("Иван")}});
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(BackupBeforeBulkWork(Window->Database1, "euro"));
    EXPECT_EQ(Copies(DataFolder()).size(), 2u);
    ini.WriteString("Backup", "OperationCopies", "много");
    EXPECT_EQ(BackupRotation().Operation, 5) << "not a number: the default";
}

} // namespace
