// Copies of the table file: consistent while another connection writes, rotated to the
// configured counts, refused back when damaged.
#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <sqlite3.h>
#include <thread>

#include "DbTestSupport.h"
#include "platform/db/Backup.h"

using zorel::test::ExpectDatabaseError;
using zorel::test::TDbFolder;

namespace {

class BackupTest : public TDbFolder {
protected:
    void SetUp() override {
        TDbFolder::SetUp();
        if (OnServer())
            GTEST_SKIP() << "copies of a server's tables are the server's own (pg_dump)";
    }
    // Rows of a table in a file, read through a connection of its own; -1 when unreadable.
    static int RowsIn(const QString& file, const char* table = "Orders") {
        sqlite3* db = nullptr;
        int count = -1;
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY,
                            nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            const QByteArray sql = QByteArray("SELECT count(*) FROM ") + table;
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK &&
                sqlite3_step(stmt) == SQLITE_ROW)
                count = sqlite3_column_int(stmt, 0);
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return count;
    }
    // Ten rows in one transaction through a connection of its own; false when it did not commit.
    static bool AddTenRows(sqlite3* db) {
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        for (int i = 0; i < 10; ++i)
            sqlite3_exec(db, "INSERT INTO Orders (F0, N) VALUES ('копие', 1)", nullptr, nullptr,
                         nullptr);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
            return true;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    void AddRows(int count) {
        auto t = OpenOrders();
        for (int i = 0; i < count; ++i)
            AppendOrders(*t, {{QStringLiteral("ред %1").arg(i), i}});
    }
    QStringList FileNames() const {
        QStringList names;
        for (const backup::TCopy& copy : backup::List(backup::Folder(Db)))
            names << QFileInfo(copy.FilePath).fileName();
        return names;
    }
    const QDateTime Noon{QDate(2027, 1, 3), QTime(12, 0, 0)};
};

TEST_F(BackupTest, CopyWhileAnotherConnectionWritesIsConsistent) {
    CreateOrders();
    AddRows(10);
    Db.Close();
    // A writer adds ten rows per transaction; every consistent copy holds a multiple of ten.
    std::atomic<bool> stop{false};
    std::atomic<int> transactions{0};
    std::thread writer([&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(Db.FilePath()).constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr);
        sqlite3_busy_timeout(db, 5000);
        while (!stop) {
            if (AddTenRows(db))
                ++transactions;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        sqlite3_close(db);
    });
    const backup::TRotation rotation{10, 20};
    QStringList copies;
    for (int i = 0; i < 8; ++i) {
        while (transactions < (i + 1) * 3)
            std::this_thread::yield();
        copies << backup::Make(Db, backup::TKind::Operation, QStringLiteral("import"), rotation,
                               Noon.addSecs(i));
    }
    stop = true;
    writer.join();
    int previous = 0;
    for (const QString& copy : copies) {
        ASSERT_FALSE(copy.isEmpty());
        EXPECT_NO_THROW(backup::Check(copy, {QStringLiteral("Orders")})) << copy.toStdString();
        const int rows = RowsIn(copy);
        EXPECT_EQ(rows % 10, 0) << "a copy caught a transaction half-way: " << rows;
        EXPECT_GE(rows, previous);
        EXPECT_GT(rows, 10);
        previous = rows;
    }
    EXPECT_FALSE(QFileInfo::exists(copies.front() + QStringLiteral("-journal")));
}

TEST_F(BackupTest, CopyInStepsIsWholeAndConsistentAndStopsLeavingNothing) {
    CreateOrders();
    AddRows(10);
    Db.Close();
    // More pages than one step of the copy.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(Db.FilePath()).constData(), &db,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE Big (B BLOB); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                           "SELECT i + 1 FROM n WHERE i < 12000) INSERT INTO Big SELECT "
                           "randomblob(1000) FROM n",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const QString folder = backup::Folder(Db);
    const backup::TRotation rotation{10, 20};
    std::atomic<bool> stop{true};
    EXPECT_TRUE(
        backup::MakeFromFile(Db.FilePath(), folder, backup::TKind::Daily, {}, rotation, Noon, &stop)
            .isEmpty());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << "a stopped copy leaves nothing";
    // A writer adds ten rows per transaction meanwhile: the copy holds a multiple of ten.
    stop = false;
    std::atomic<bool> copied{false};
    std::thread writer([&] {
        while (!copied)
            AddTenRows(db);
    });
    const QString copy = backup::MakeFromFile(Db.FilePath(), folder, backup::TKind::Daily, {},
                                              rotation, Noon, &stop);
    copied = true;
    writer.join();
    sqlite3_close(db);
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_NO_THROW(backup::Check(copy, {QStringLiteral("Orders"), QStringLiteral("Big")}));
    EXPECT_EQ(RowsIn(copy) % 10, 0);
    EXPECT_EQ(RowsIn(copy, "Big"), 12000);
    EXPECT_EQ(FileNames(), QStringList{QFileInfo(copy).fileName()});
}

TEST_F(BackupTest, RotationKeepsExactlyTheConfiguredCopies) {
    const struct {
        int Daily, Operation; // kept
        int DaysStarted, OperationsRun;
    } cases[] = {{10, 5, 14, 9}, {3, 1, 2, 4}, {1, 2, 5, 2}, {0, 0, 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Daily << "/" << c.Operation);
        QDir(backup::Folder(Db)).removeRecursively();
        CreateOrders(QStringLiteral("Orders%1").arg(c.Daily));
        QDir().mkpath(backup::Folder(Db));
        // Files of others in the folder are never touched.
        for (const char* foreign : {"tables-old.sqlite", "notes.txt", "tables.sqlite"}) {
            QFile f(QDir(backup::Folder(Db)).filePath(QString::fromLatin1(foreign)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("keep");
        }
        const backup::TRotation rotation{c.Daily, c.Operation};
        for (int day = 0; day < c.DaysStarted; ++day) {
            // Two starts a day: the day's first start makes the only daily copy.
            const QString first =
                backup::Make(Db, backup::TKind::Daily, {}, rotation, Noon.addDays(day));
            const QString second = backup::Make(Db, backup::TKind::Daily, {}, rotation,
                                                Noon.addDays(day).addSecs(3600));
            EXPECT_EQ(first.isEmpty(), c.Daily == 0);
            EXPECT_TRUE(second.isEmpty());
        }
        for (int i = 0; i < c.OperationsRun; ++i)
            backup::Make(Db, backup::TKind::Operation, i % 2 ? "euro" : "bulk-delete", rotation,
                         Noon.addDays(30)); // the same second: numbered copies
        int daily = 0, operation = 0;
        QDate lastDay;
        for (const backup::TCopy& copy : backup::List(backup::Folder(Db))) {
            if (copy.Kind == backup::TKind::Daily) {
                ++daily;
                lastDay = copy.Made.date();
            } else {
                ++operation;
                EXPECT_TRUE(copy.Operation == "euro" || copy.Operation == "bulk-delete");
            }
        }
        EXPECT_EQ(daily, std::min(c.Daily, c.DaysStarted));
        EXPECT_EQ(operation, std::min(c.Operation, c.OperationsRun));
        if (daily > 0) {
            EXPECT_EQ(lastDay, Noon.addDays(c.DaysStarted - 1).date()) << "the newest are kept";
        }
        for (const char* foreign : {"tables-old.sqlite", "notes.txt", "tables.sqlite"})
            EXPECT_TRUE(
                QFileInfo::exists(QDir(backup::Folder(Db)).filePath(QString::fromLatin1(foreign))));
    }
}

TEST_F(BackupTest, NothingToCopyAndBadNames) {
    const backup::TRotation rotation;
    EXPECT_TRUE(backup::Make(Db, backup::TKind::Daily, {}, rotation, Noon).isEmpty())
        << "no file yet";
    CreateOrders();
    for (const char* bad : {"", "../x", "Import", "a b", "a/b", "-x"})
        EXPECT_FALSE(ExpectDatabaseError([&] {
                         backup::Make(Db, backup::TKind::Operation, QString::fromLatin1(bad),
                                      rotation, Noon);
                     }).isEmpty())
            << bad;
    EXPECT_TRUE(FileNames().isEmpty());
}

TEST_F(BackupTest, UnwritableFolderIsAnErrorNotACrash) {
    CreateOrders();
    QDir().mkpath(backup::Folder(Db));
    QFile::setPermissions(backup::Folder(Db), QFile::ReadOwner | QFile::ExeOwner);
    if (QFileInfo(backup::Folder(Db)).isWritable())
        GTEST_SKIP() << "running as root: the folder stays writable";
    const QString message = ExpectDatabaseError(
        [&] { backup::Make(Db, backup::TKind::Operation, "import", backup::TRotation{}, Noon); });
    EXPECT_TRUE(message.contains(QStringLiteral("Резервното копие"))) << message.toStdString();
    QFile::setPermissions(backup::Folder(Db),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(QDir(backup::Folder(Db)).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(BackupTest, RestorePutsACopyBackAfterCopyingTheCurrentFile) {
    CreateOrders();
    AddRows(3);
    const QString copy =
        backup::Make(Db, backup::TKind::Operation, "import", backup::TRotation{}, Noon);
    AddRows(4);
    auto reader = OpenOrders(); // another dataset of the connection stays usable
    backup::Restore(Db, copy, {QStringLiteral("Orders")}, backup::TRotation{});
    EXPECT_EQ(RowsIn(Db.FilePath()), 3);
    TQuery q;
    q.Database = &Db;
    q.SQL = QStringList{"select * from Orders"};
    q.Open();
    EXPECT_EQ(q.RecordCount(), 3);
    bool before = false;
    for (const backup::TCopy& c : backup::List(backup::Folder(Db)))
        if (c.Operation == "restore") {
            before = true;
            EXPECT_EQ(RowsIn(c.FilePath), 7) << "the replaced file is kept";
        }
    EXPECT_TRUE(before);
}

TEST_F(BackupTest, DamagedFileIsNotRestored) {
    CreateOrders();
    AddRows(200);
    const QString good =
        backup::Make(Db, backup::TKind::Operation, "import", backup::TRotation{}, Noon);
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = goodFile.readAll();
    goodFile.close();
    QByteArray flipped = bytes;
    for (qsizetype i = 4096; i < 4096 + 64; ++i) // a page's header overwritten
        flipped[i] = char(0x5a);
    TDatabase other("OTHER");
    QTemporaryDir otherDir;
    other.SetPath(otherDir.path());
    other.Execute("create table Something (A integer)");
    other.Close();
    QFile otherFile(other.FilePath());
    ASSERT_TRUE(otherFile.open(QIODevice::ReadOnly));
    const struct {
        const char* Name;
        QByteArray Content;
    } cases[] = {
        {"empty", QByteArray()},
        {"not a database", QByteArray("Това не е база данни, а текст.\n").repeated(200)},
        {"cut short", bytes.left(bytes.size() / 2)},
        {"a page's header overwritten", flipped},
        {"the tables missing", otherFile.readAll()},
    };
    const QByteArray live = FileBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = QDir(Folder()).filePath(QStringLiteral("candidate.sqlite"));
        QFile::remove(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.Content);
        f.close();
        const int copiesBefore = int(backup::List(backup::Folder(Db)).size());
        const QString message = ExpectDatabaseError(
            [&] { backup::Restore(Db, path, {QStringLiteral("Orders")}, backup::TRotation{}); });
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
        Db.Close();
        EXPECT_EQ(FileBytes(), live) << "the current file is untouched";
        EXPECT_EQ(int(backup::List(backup::Folder(Db)).size()), copiesBefore);
    }
    EXPECT_FALSE(ExpectDatabaseError([&] {
                     backup::Restore(Db, Folder() + "/missing.sqlite", {"Orders"}, {});
                 }).isEmpty());
}

} // namespace
