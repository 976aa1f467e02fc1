#pragma once
// A connection rooted at a folder: the folder's tables live in one SQLite file there, or, with a
// server's address set, on a PostgreSQL server. It opens on first use and can be closed and
// pointed at another folder or server.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
class TPgConnection;

class TDatabase {
public:
    static constexpr const char* FileName = "tables.sqlite";

    explicit TDatabase(const QString& databaseName = QString());
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;
    ~TDatabase();

    QString DatabaseName;
    // The folder of the tables; changing it closes the connection.
    QString Path() const { return FPath; }
    void SetPath(const QString& folder);
    // Where SQLite keeps its temporary files (large sorts, temporary tables), once the
    // connection opens. SQLite has one such folder per process: the connection opened last with
    // an existing PrivateDir sets it for all. Empty or missing: the system's temporary folder.
    QString PrivateDir;
    // Opens the file read-only, once the connection opens: every write is refused by SQLite.
    bool ReadOnly = false;

    // A PostgreSQL server instead of the folder's file: libpq's connection string or URI
    // (postgresql://host/db?sslmode=...). Empty: the folder's file. Changing it closes the
    // connection. Passwords come only through libpq's own means (~/.pgpass, a service file,
    // PGPASSWORD); the address is never shown: messages name the server by ServerName.
    QString Url() const { return FUrl; }
    void SetUrl(const QString& url);
    bool IsServer() const { return !FUrl.isEmpty(); }
    // Host, port and database of the server (no password); the file's path without one.
    QString ServerName() const;
    // Changes made to tables by other connections to the server, as the server tells them: each
    // PollChanges hands the name of every changed table to the handler and returns how many
    // changes it heard, -1 when the connection to the server is gone. ChangeSocket is the socket to
    // watch for them (-1 when not connected).
    int PollChanges(const std::function<void(const QString& table)>& handler);
    int ChangeSocket() const;
    // On a server: makes every change of the table heard by the other connections (a trigger
    // that notifies them); needs the right to change the table's definition. Tables created
    // through the layer have it already. Nothing on a file.
    void NoticeChanges(const QString& tableName);

    void Open(); // EDatabaseError when the file cannot be opened or created
    // How long a statement waits for a lock that another connection holds before it fails with
    // a busy EDatabaseError (5 s unless set).
    int BusyTimeout() const { return FBusyTimeout; }
    void SetBusyTimeout(int milliseconds);
    void Close();
    bool Connected() const { return FDb != nullptr || FServer != nullptr; }
    QString FilePath() const;

    bool TableExists(const QString& tableName);
    // The column names of a table as its definition gives them, read without opening the table;
    // empty when there is no such table.
    QStringList ColumnNames(const QString& tableName);
    QStringList TableNames();
    // Runs one statement of the local SQL (see detail/SqlTranslate.h) with positional parameters;
    // returns the number of rows changed. Several resulting statements run in one transaction.
    int Execute(const QString& sql, const std::vector<QVariant>& params = {});

    // A stamp that changes whenever rows of the file change, through this connection or another
    // one; compare two stamps to learn whether anything was written in between.
    using TChangeStamp = std::array<std::int64_t, 3>;
    TChangeStamp ChangeStamp();

    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return FTransactionDepth > 0; }

    // The bare table name a statement or a table object may give as a file name or path.
    static QString BareTableName(const QString& name);

private:
    friend struct TConnection; // the data layer's own units reach SQLite through it
    friend struct TPgAccess;   // and the server through it
    void OpenServer();
    QString FPath;
    QString FUrl;
    std::unique_ptr<TPgConnection> FServer;
    sqlite3* FDb = nullptr;
    int FTransactionDepth = 0;
    std::int64_t FOpenCount = 0;
    int FBusyTimeout = 5000;
};

// Runs a block in a transaction; rolls back unless Commit was called.
class TTransaction {
public:
    explicit TTransaction(TDatabase& db) : FDb(db) { FDb.StartTransaction(); }
    ~TTransaction() {
        if (!FDone)
            FDb.Rollback();
    }
    void Commit() {
        FDb.Commit();
        FDone = true;
    }

private:
    TDatabase& FDb;
    bool FDone = false;
};
