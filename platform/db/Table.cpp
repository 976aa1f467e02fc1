#include "platform/db/Table.h"

#include <QStringList>
#include <sqlite3.h>

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/detail/Connection.h"
#include "platform/db/detail/Statement.h"
#include "platform/db/detail/TableWriter.h"

QString ColumnDeclaration(const TFieldDef& def) {
    switch (def.DataType) {
    case TFieldType::ftString:
        return QStringLiteral("VARCHAR(%1)").arg(def.Size > 0 ? def.Size : 255);
    case TFieldType::ftDate:
        return QStringLiteral("DATE");
    case TFieldType::ftFloat:
        return QStringLiteral("FLOAT");
    case TFieldType::ftInteger:
        return QStringLiteral("INTEGER");
    case TFieldType::ftAutoInc:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case TFieldType::ftMemo:
        return QStringLiteral("TEXT");
    case TFieldType::ftBoolean:
        return QStringLiteral("BOOLEAN");
    case TFieldType::ftUnknown:
        break;
    }
    throw EDatabaseError(QStringLiteral("Полето %1 е от неизвестен тип.").arg(def.Name));
}

TTable::TTable() = default;
TTable::~TTable() = default;

QString TTable::DisplayName() const {
    const QString bare = TDatabase::BareTableName(TableName);
    return bare.isEmpty() ? Name : QStringLiteral("Таблица ") + bare;
}

bool TTable::Exists() const {
    return CheckDatabase()->TableExists(TableName);
}

// The indexes of IndexDefs for CREATE TABLE: the primary key as a clause after the columns,
// the others as statements of their own; an index on the auto-increment column alone is left
// out, that column being the primary key already.
void TTable::AddIndexes(const QString& table, QStringList& columns, QStringList& extra) const {
    for (const TIndexDef& index : IndexDefs) {
        QStringList fields;
        for (const QString& f : index.Fields.split(';', Qt::SkipEmptyParts))
            fields << QuoteName(f.trimmed());
        const bool onAutoinc = fields.size() == 1 && [&] {
            for (const TFieldDef& def : FieldDefs)
                if (def.DataType == TFieldType::ftAutoInc &&
                    QuoteName(def.Name).compare(fields.front(), Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        }();
        if (onAutoinc)
            continue; // the auto-increment column is the primary key already
        if (index.Primary)
            columns << "PRIMARY KEY (" + fields.join(", ") + ")";
        else
            extra << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                         .arg(index.Unique ? "UNIQUE " : "", QuoteName(table + "_" + index.Name),
                              QuoteName(table), fields.join(", "));
    }
}

void TTable::CreateTable() {
    TDatabase* db = CheckDatabase();
    if (db->IsServer())
        return CreateOnServer();
    const QString table = TDatabase::BareTableName(TableName);
    if (FieldDefs.empty())
        throw EDatabaseError(QStringLiteral("Таблица %1: няма определени полета.").arg(table));
    QStringList columns;
    bool hasAutoinc = false;
    for (const TFieldDef& def : FieldDefs) {
        columns << QuoteName(def.Name) + ' ' + ColumnDeclaration(def) +
                       (def.Required ? " NOT NULL" : "");
        hasAutoinc = hasAutoinc || def.DataType == TFieldType::ftAutoInc;
    }
    QStringList extra;
    AddIndexes(table, columns, extra);
    try {
        TTransaction transaction(*db);
        TStatement(TConnection::Handle(*db),
                   "CREATE TABLE " + QuoteName(table) + " (" + columns.join(", ") + ")")
            .Execute();
        for (const QString& sql : extra)
            TStatement(TConnection::Handle(*db), sql).Execute();
        transaction.Commit();
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(
            QStringLiteral("Таблица %1 не може да бъде създадена: %2").arg(table, e.Message()),
            e.Busy());
    }
}

void TTable::DoOpen(std::vector<TColumnInfo>& columns, TReadPlan& plan) {
    TDatabase* db = CheckDatabase();
    if (db->IsServer())
        return OpenOnServer(columns);
    const QString table = TDatabase::BareTableName(TableName);
    if (!db->TableExists(table))
        throw EDatabaseError(
            QStringLiteral("Таблица %1 не съществува в %2.").arg(table, db->Path()));
    TStatement stmt(TConnection::Handle(*db),
                    "SELECT rowid, * FROM " + QuoteName(table) + " ORDER BY rowid");
    columns = ReadColumns(TConnection::Handle(*db), stmt.Handle(), 1);
    // The rows by their ids, in their order (read through the smallest index, which is quicker
    // than the table itself); the records are read when they are needed.
    ReadRowIds("SELECT rowid FROM " + QuoteName(table), {}, QStringLiteral("*"), table, true, plan);
    SetWriter(table, columns);
}
