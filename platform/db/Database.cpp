#include "platform/db/Database.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

#include "platform/db/DatabaseError.h"
#include "platform/db/detail/Connection.h"
#include "platform/db/detail/PgAccess.h"
#include "platform/db/detail/SqlTranslate.h"
#include "platform/db/detail/Statement.h"

namespace {

// SQLite keeps one folder for the temporary files (large sorts, temporary tables) of all the
// connections of the process; it reads it whenever it makes such a file.
void SetTemporaryFolder(const QString& folder) {
    const QByteArray path = QFileInfo(folder).absoluteFilePath().toUtf8();
    if (sqlite3_temp_directory && path == sqlite3_temp_directory)
        return;
    char* copy = sqlite3_mprintf("%s", path.constData());
    sqlite3_free(sqlite3_temp_directory);
    sqlite3_temp_directory = copy;
}

} // namespace

TDatabase::TDatabase(const QString& databaseName) : DatabaseName(databaseName) {}

TDatabase::~TDatabase() {
    Close();
}

void TDatabase::SetPath(const QString& folder) {
    if (QDir::cleanPath(folder) == QDir::cleanPath(FPath))
        return;
    Close();
    FPath = folder;
}

QString TDatabase::FilePath() const {
    return QDir(FPath).filePath(QLatin1String(FileName));
}

void TDatabase::Open() {
    if (IsServer()) {
        OpenServer();
        return;
    }
    if (FDb)
        return;
    if (FPath.isEmpty())
        throw EDatabaseError(
            QStringLiteral("База данни %1: не е зададена папка на таблиците.").arg(DatabaseName));
    if (!QFileInfo(FPath).isDir())
        throw EDatabaseError(
            QStringLiteral("База данни %1: папката %2 не съществува.").arg(DatabaseName, FPath));
    const bool privateDir = !PrivateDir.isEmpty() && QFileInfo(PrivateDir).isDir();
    if (privateDir)
        SetTemporaryFolder(PrivateDir);
    sqlite3* db = nullptr;
    // One thread uses a connection: it takes no mutex around every call.
    const int mode = ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc =
        sqlite3_open_v2(FilePath().toUtf8().constData(), &db, mode | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw EDatabaseError(
            QStringLiteral("Файлът %1 не може да бъде отворен: %2").arg(FilePath(), message));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, FBusyTimeout);
    FDb = db;
    ++FOpenCount;
    try {
        Execute(QStringLiteral("PRAGMA synchronous = FULL"));
        // Lists read their records again by row id: 32 MB of pages kept between the reads.
        Execute(QStringLiteral("PRAGMA cache_size = -32768"));
        if (privateDir)
            sqlite3_exec(db, "PRAGMA temp_store = FILE", nullptr, nullptr, nullptr);
    } catch (...) {
        Close();
        throw;
    }
}

void TDatabase::SetBusyTimeout(int milliseconds) {
    FBusyTimeout = milliseconds;
    if (FDb)
        sqlite3_busy_timeout(FDb, milliseconds);
}

void TDatabase::Close() {
    FServer.reset();
    if (!FDb) {
        FTransactionDepth = 0;
        return;
    }
    sqlite3_close_v2(FDb);
    FDb = nullptr;
    FTransactionDepth = 0;
}

QString TDatabase::BareTableName(const QString& name) {
    QString bare = QFileInfo(name.trimmed()).fileName();
    if (bare.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        bare.chop(3);
    return bare;
}

bool TDatabase::TableExists(const QString& tableName) {
    if (IsServer())
        return TPgAccess::Server(*this).FindTable(BareTableName(tableName)) != nullptr;
    TStatement stmt(TConnection::Handle(*this),
                    QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                                   "name = ?1 COLLATE NOCASE"));
    stmt.Bind(1, BareTableName(tableName));
    return stmt.Step();
}

QStringList TDatabase::ColumnNames(const QString& tableName) {
    if (IsServer())
        return TPgAccess::ColumnNames(*this, BareTableName(tableName));
    TStatement stmt(TConnection::Handle(*this),
                    QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
    stmt.Bind(1, BareTableName(tableName));
    QStringList names;
    while (stmt.Step())
        names << QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(stmt.Handle(), 0)));
    return names;
}

QStringList TDatabase::TableNames() {
    if (IsServer())
        return TPgAccess::Server(*this).TableNames();
    TStatement stmt(TConnection::Handle(*this),
                    QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                   "name NOT LIKE 'sqlite_%' ORDER BY name"));
    QStringList names;
    while (stmt.Step())
        names << QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(stmt.Handle(), 0)));
    return names;
}

int TDatabase::Execute(const QString& sql, const std::vector<QVariant>& params) {
    if (IsServer())
        return TPgAccess::Execute(*this, sql, [&](const QString& key) {
            const int index = key.toInt();
            return index >= 1 && index <= int(params.size()) ? params[std::size_t(index - 1)]
                                                             : QVariant();
        });
    const QStringList statements = sqltranslate::Translate(sql);
    sqlite3* db = TConnection::Handle(*this);
    auto run = [&](const QString& text) {
        TStatement stmt(db, text);
        for (int i = 1; i <= stmt.ParameterCount() && i <= int(params.size()); ++i)
            stmt.Bind(i, params[std::size_t(i - 1)]);
        stmt.Execute();
        return sqlite3_changes(db);
    };
    if (statements.size() == 1)
        return run(statements.front());
    TTransaction transaction(*this);
    int changes = 0;
    for (const QString& text : statements)
        changes += run(text);
    transaction.Commit();
    return changes;
}

TDatabase::TChangeStamp TDatabase::ChangeStamp() {
    if (IsServer())
        return TPgAccess::ChangeStamp(*this);
    sqlite3* db = TConnection::Handle(*this);
    TStatement version(db, QStringLiteral("PRAGMA data_version"));
    const std::int64_t others = version.Step() ? sqlite3_column_int64(version.Handle(), 0) : 0;
    return {FOpenCount, sqlite3_total_changes64(db), others};
}

void TDatabase::StartTransaction() {
    if (IsServer()) {
        TPgAccess::Begin(*this, FTransactionDepth);
        ++FTransactionDepth;
        return;
    }
    sqlite3* db = TConnection::Handle(*this);
    const QByteArray sql = "SAVEPOINT zorel" + QByteArray::number(FTransactionDepth);
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw SqliteError(db, QString::fromUtf8(sqlite3_errmsg(db)));
    ++FTransactionDepth;
}

void TDatabase::Commit() {
    if (FTransactionDepth == 0)
        return;
    --FTransactionDepth;
    if (IsServer()) {
        TPgAccess::Commit(*this, FTransactionDepth);
        return;
    }
    const QByteArray sql = "RELEASE zorel" + QByteArray::number(FTransactionDepth);
    if (sqlite3_exec(FDb, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw SqliteError(FDb, QString::fromUtf8(sqlite3_errmsg(FDb)));
}

void TDatabase::Rollback() {
    if (IsServer()) {
        if (FTransactionDepth > 0)
            TPgAccess::Rollback(*this, --FTransactionDepth);
        return;
    }
    if (FTransactionDepth == 0 || !FDb)
        return;
    --FTransactionDepth;
    if (FTransactionDepth == 0) {
        // The outermost level ends the transaction without writing anything to the file.
        if (!sqlite3_get_autocommit(FDb))
            sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    const QByteArray name = "zorel" + QByteArray::number(FTransactionDepth);
    sqlite3_exec(FDb, ("ROLLBACK TO " + name).constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(FDb, ("RELEASE " + name).constData(), nullptr, nullptr, nullptr);
}
