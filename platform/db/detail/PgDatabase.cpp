// TDatabase on a PostgreSQL server.
#include <QDateTime>

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/detail/PgAccess.h"
#include "platform/db/detail/PgTranslate.h"

void TDatabase::SetUrl(const QString& url) {
    if (url.trimmed() == FUrl)
        return;
    Close();
    FUrl = url.trimmed();
}

QString TDatabase::ServerName() const {
    if (!IsServer())
        return FilePath();
    return FServer ? FServer->ServerName() : TPgConnection::ServerNameOf(FUrl);
}

void TDatabase::OpenServer() {
    if (FServer && !FServer->Broken())
        return;
    if (FServer) {
        // The server went away: what was open on it is gone with it.
        FServer.reset();
        FTransactionDepth = 0;
    }
    auto server = std::make_unique<TPgConnection>(FUrl);
    server->Listen();
    FServer = std::move(server);
    ++FOpenCount;
}

int TDatabase::PollChanges(const std::function<void(const QString&)>& handler) {
    if (!FServer)
        return 0;
    return FServer->Poll(handler);
}

int TDatabase::ChangeSocket() const {
    return FServer ? FServer->Socket() : -1;
}

TPgConnection& TPgAccess::Server(TDatabase& db) {
    db.Open();
    return *db.FServer;
}

std::unique_ptr<TPgConnection> TPgAccess::Reader(TDatabase& db) {
    TPgConnection& own = Server(db);
    if (db.InTransaction() || own.HasTemporaryTables())
        return nullptr;
    return std::make_unique<TPgConnection>(db.FUrl);
}

int TPgAccess::Execute(TDatabase& db, const QString& sql,
                       const std::function<QVariant(const QString&)>& parameter) {
    TPgConnection& server = Server(db);
    const pgtranslate::TPgText text = pgtranslate::Translate(server, sql);
    std::vector<QVariant> values;
    for (const QString& key : text.Parameters)
        values.push_back(parameter(key));
    return server.Exec(text.Text, values).Affected();
}

QStringList TPgAccess::ColumnNames(TDatabase& db, const QString& table) {
    QStringList names;
    if (const TPgTable* t = Server(db).FindTable(table))
        for (const TPgColumn& column : t->Columns)
            if (!column.Name.isEmpty())
                names << column.Name;
    return names;
}

TDatabase::TChangeStamp TPgAccess::ChangeStamp(TDatabase& db) {
    TPgConnection& server = Server(db);
    // A round trip: what other connections committed before it has been told by its end.
    server.Exec(QStringLiteral("SELECT 1"));
    server.Poll({}); // a lost connection tells at the next statement
    return {db.FOpenCount, server.Writes(), server.Notifications()};
}

void TPgAccess::Begin(TDatabase& db, int depth) {
    Server(db).Exec(depth == 0 ? QStringLiteral("BEGIN")
                               : QStringLiteral("SAVEPOINT zorel%1").arg(depth));
}

void TPgAccess::Commit(TDatabase& db, int depth) {
    Server(db).Exec(depth == 0 ? QStringLiteral("COMMIT")
                               : QStringLiteral("RELEASE zorel%1").arg(depth));
}

void TPgAccess::Rollback(TDatabase& db, int depth) {
    if (!db.FServer || db.FServer->Broken())
        return; // the server undid it when the connection went
    if (depth == 0) {
        db.FServer->Quiet("ROLLBACK");
        return;
    }
    const QByteArray name = "zorel" + QByteArray::number(depth);
    db.FServer->Quiet(("ROLLBACK TO " + name).constData());
    db.FServer->Quiet(("RELEASE " + name).constData());
}
