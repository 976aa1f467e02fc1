#pragma once
// The server connection behind a TDatabase, for the data layer's own units.
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "platform/db/Database.h"
#include "platform/db/detail/PgConnection.h"

struct TPgAccess {
    // The connection; opens it, or opens it again after it was lost (EDatabaseConnectionLost
    // while the server does not answer).
    static TPgConnection& Server(TDatabase& db);
    // A connection of its own for a long read beside the calling thread, when it sees what the
    // database's own connection sees: not while that one is inside a transaction. Null then.
    static std::unique_ptr<TPgConnection> Reader(TDatabase& db);
    // Runs one statement of the local SQL; parameters by their key (name, or position as text).
    static int Execute(TDatabase& db, const QString& sql,
                       const std::function<QVariant(const QString& key)>& parameter);
    static QStringList ColumnNames(TDatabase& db, const QString& table);
    static TDatabase::TChangeStamp ChangeStamp(TDatabase& db);
    static void Begin(TDatabase& db, int depth);
    static void Commit(TDatabase& db, int depth);
    static void Rollback(TDatabase& db, int depth);
};
