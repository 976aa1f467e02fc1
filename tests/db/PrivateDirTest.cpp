// The connection's private working folder: SQLite's temporary files go there.
#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

#include "DbTestSupport.h"
#include "platform/db/detail/Connection.h"

using zorel::test::TDbFolder;

namespace {

// The files this process holds open whose path lies in the folder (SQLite unlinks its temporary
// files as it makes them, so they are found among the open files, not in the folder's listing).
QStringList OpenFilesIn(const QString& folder) {
    const QString prefix = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    QStringList found;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        if (const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
            target.startsWith(prefix))
            found << target;
    return found;
}

class PrivateDirTest : public TDbFolder {};

TEST_F(PrivateDirTest, ALargeSortKeepsItsTemporaryFileInThePrivateFolder) {
    if (OnServer())
        GTEST_SKIP() << "a server keeps its temporary files itself";
    const QString temp = Folder() + "/temp";
    ASSERT_TRUE(QDir().mkpath(temp));
    Db.PrivateDir = temp;
    sqlite3* db = TConnection::Handle(Db);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE Big (V TEXT);"
                           "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                           "WHERE x < 20000) INSERT INTO Big SELECT hex(randomblob(100)) FROM c;"
                           "PRAGMA cache_size = 10;", // a small cache: the sort spills to files
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_stmt* sort = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT V FROM Big ORDER BY V", -1, &sort, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_step(sort), SQLITE_ROW);
    const QStringList files = OpenFilesIn(temp); // while the sort's files are open
    sqlite3_finalize(sort);
    EXPECT_FALSE(files.isEmpty()) << "no temporary file of the sort in " << temp.toStdString();
    EXPECT_TRUE(OpenFilesIn(temp).isEmpty()) << "they go with the statement";
}

} // namespace
