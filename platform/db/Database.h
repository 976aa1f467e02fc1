#pragma once
// A connection rooted at a folder: the folder's tables live in one SQLite file there. It opens
// on first use and can be closed and pointed at another folder.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <vector>

struct sqlite3;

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

    void Open(); // EDatabaseError when the file cannot be opened or created
    // How long a statement waits for a lock that another connection holds before it fails with
    // a busy EDatabaseError (5 s unless set).
    int BusyTimeout() const { return FBusyTimeout; }
    void SetBusyTimeout(int milliseconds);
    void Close();
    bool Connected() const { return FDb != nullptr; }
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
    QString FPath;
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
