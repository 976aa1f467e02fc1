// TTable on a PostgreSQL server: created with the server's types and a trigger that tells the
// other connections of its changes; opened by its row ids, the records read in batches.
#include <QStringList>

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Table.h"
#include "platform/db/detail/PgAccess.h"
#include "platform/db/detail/PgRows.h"
#include "platform/db/detail/ReadBeside.h"
#include "platform/db/detail/TableWriter.h"

void TDatabase::NoticeChanges(const QString& tableName) {
    if (!IsServer())
        return;
    TPgConnection& server = TPgAccess::Server(*this);
    const TPgTable* table = server.FindTable(BareTableName(tableName));
    if (!table)
        throw EDatabaseError(QStringLiteral("Таблица %1 не съществува на сървъра %2.")
                                 .arg(BareTableName(tableName), ServerName()));
    const QString name = table->Name;
    TTransaction transaction(*this);
    server.Exec(QStringLiteral(
                    "CREATE OR REPLACE FUNCTION zorel_notify_change() RETURNS trigger "
                    "LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_notify('%1', TG_TABLE_SCHEMA || '.' "
                    "|| TG_TABLE_NAME); RETURN NULL; END $$")
                    .arg(QLatin1String(TPgConnection::Channel)));
    server.Exec("DROP TRIGGER IF EXISTS " + QuoteName(name + "_changes") + " ON " +
                QuoteName(name));
    server.Exec("CREATE TRIGGER " + QuoteName(name + "_changes") +
                " AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON " + QuoteName(name) +
                " FOR EACH STATEMENT EXECUTE FUNCTION zorel_notify_change()");
    transaction.Commit();
}

void TTable::CreateOnServer() {
    TDatabase* db = CheckDatabase();
    const QString table = TDatabase::BareTableName(TableName);
    if (FieldDefs.empty())
        throw EDatabaseError(QStringLiteral("Таблица %1: няма определени полета.").arg(table));
    QStringList columns;
    for (const TFieldDef& def : FieldDefs) {
        const QString type = PgColumnType(def.DataType, def.Size);
        if (type.isEmpty())
            throw EDatabaseError(QStringLiteral("Полето %1 е от неизвестен тип.").arg(def.Name));
        columns << QuoteName(def.Name) + ' ' + type + (def.Required ? " NOT NULL" : "");
    }
    QStringList extra;
    AddIndexes(table, columns, extra);
    try {
        TPgConnection& server = TPgAccess::Server(*db);
        TTransaction transaction(*db);
        server.Exec("CREATE TABLE " + QuoteName(table) + " (" + columns.join(", ") + ")");
        for (const QString& sql : extra)
            server.Exec(sql);
        db->NoticeChanges(table);
        transaction.Commit();
    } catch (const EDatabaseConnectionLost&) {
        throw;
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(
            QStringLiteral("Таблица %1 не може да бъде създадена: %2").arg(table, e.Message()));
    }
}

void TTable::OpenOnServer(std::vector<TColumnInfo>& columns) {
    TDatabase* db = CheckDatabase();
    TPgConnection& server = TPgAccess::Server(*db);
    const QString name = TDatabase::BareTableName(TableName);
    const TPgTable* found = server.FindTable(name);
    if (!found)
        throw EDatabaseError(
            QStringLiteral("Таблица %1 не съществува на сървъра %2.").arg(name, db->ServerName()));
    const TPgTable table = *found; // the catalog is read again after changes of definitions
    columns.clear();
    for (const TPgColumn& c : table.Columns)
        if (!c.Name.isEmpty())
            columns.push_back(TColumnInfo{c.Name, c.DataType, c.Size});
    auto rows = std::make_unique<TPgRows>(db, table, columns, true);
    const std::function<void()> progress; // the server read runs here, the window waits
    if (!table.Key.isEmpty()) {
        // The rows by their ids, in their order; the records are read when they are needed.
        std::vector<std::int64_t> rowIds;
        PgReadRows(
            *db, "SELECT " + QuoteName(table.Key) + " FROM " + QuoteName(table.Name), {}, true, {},
            [&](const TPgResult& result, int row) {
                rowIds.push_back(result.BinaryInteger(row, 0));
            },
            progress);
        SortByRowId(
            rowIds, [](std::int64_t id) { return id; }, progress);
        ReserveRows(rowIds.size());
        for (std::int64_t rowId : rowIds)
            AddRowId(rowId);
    } else {
        // No key: every row in full, known by its place.
        std::vector<TRecord::Ptr> records;
        PgReadRows(
            *db, "SELECT " + rows->RecordList() + " FROM " + QuoteName(table.Name) + " ORDER BY 1",
            {}, false, {},
            [&](const TPgResult& result, int row) {
                records.push_back(
                    rows->Record(result, row, 0, LastSerial() + std::uint32_t(records.size()) + 1));
            },
            progress);
        for (TRecord::Ptr& record : records)
            AddRow(std::move(record));
    }
    SetServerRows(std::move(rows));
}
