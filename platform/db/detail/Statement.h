#pragma once
// A prepared SQLite statement, finalized when it goes out of scope.
#include <QString>
#include <QVariant>
#include <sqlite3.h>

#include "platform/db/DataSet.h"
#include "platform/db/DatabaseError.h"

// The message for SQLite's last error on db: for a damaged file, a file that is not a database, a
// read-only file or folder, a full disk or a file that cannot be read, which file it is and what
// to do, in Bulgarian, with SQLite's own text after it; plain for any other error.
QString SqliteErrorMessage(sqlite3* db, const QString& plain);
// The error of the connection's last call, with that message; busy when another connection
// holds the lock the call waited for.
EDatabaseError SqliteError(sqlite3* db, const QString& plain);

class TStatement {
public:
    // Prepares one statement; EDatabaseError with SQLite's message on failure.
    TStatement(sqlite3* db, const QString& sql);
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;
    ~TStatement();

    sqlite3_stmt* Handle() const { return FStmt; }
    void Bind(int index, const QVariant& value); // 1-based
    int ParameterCount() const { return sqlite3_bind_parameter_count(FStmt); }
    QString ParameterName(int index) const;
    bool Step(); // true while a row is there
    void Execute() {
        while (Step()) {
        }
    }
    int ColumnCount() const { return sqlite3_column_count(FStmt); }

private:
    sqlite3* FDb;
    sqlite3_stmt* FStmt = nullptr;
};

// The columns of a prepared select from `first` on, typed from their declared types.
std::vector<TColumnInfo> ReadColumns(sqlite3* db, sqlite3_stmt* stmt, int first);
// The type and size a declared column type stands for: VARCHAR(n), DATE, FLOAT, INTEGER, ...
TFieldType TypeOfDeclaration(const QString& declared, int* size);
