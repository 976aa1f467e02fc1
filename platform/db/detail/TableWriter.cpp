#include "platform/db/detail/TableWriter.h"

#include <QStringList>
#include <sqlite3.h>

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/detail/Connection.h"
#include "platform/db/detail/Statement.h"

QString QuoteName(const QString& name) {
    QString quoted = name;
    quoted.replace('"', QLatin1String("\"\""));
    return '"' + quoted + '"';
}

TInsertStatement InsertStatement(const QString& quotedTable,
                                 const std::vector<TColumnInfo>& columns,
                                 const std::vector<QVariant>& values, QChar mark) {
    QStringList names, marks;
    TInsertStatement insert;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].DataType == TFieldType::ftAutoInc || values[i].isNull())
            continue;
        names << QuoteName(columns[i].Name);
        insert.Values.push_back(values[i]);
        marks << mark + QString::number(insert.Values.size());
    }
    insert.Sql = names.isEmpty() ? "INSERT INTO " + quotedTable + " DEFAULT VALUES"
                                 : "INSERT INTO " + quotedTable + " (" + names.join(", ") +
                                       ") VALUES (" + marks.join(", ") + ")";
    return insert;
}

TUpdateSets UpdateSets(const std::vector<TColumnInfo>& columns, const std::vector<QVariant>& values,
                       const std::vector<bool>& changed, QChar mark) {
    TUpdateSets update;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!changed[i] || columns[i].DataType == TFieldType::ftAutoInc)
            continue;
        update.Values.push_back(values[i]);
        update.Sets << QuoteName(columns[i].Name) + " = " + mark +
                           QString::number(update.Values.size());
    }
    return update;
}

TTableWriter::TTableWriter(TDatabase* db, const QString& table,
                           const std::vector<TColumnInfo>& columns)
    : FDb(db), FTable(table), FColumns(columns), FQuotedTable(QuoteName(table)) {}

void TTableWriter::Fail(const QString& what, const QString& detail, bool busy) const {
    throw EDatabaseError(QStringLiteral("Таблица %1: %2 %3").arg(FTable, what, detail), busy);
}

TRecord::Ptr TTableWriter::ReadBack(std::int64_t rowId, std::uint32_t serial) {
    QStringList names;
    for (const TColumnInfo& column : FColumns)
        names << QuoteName(column.Name);
    TStatement stmt(TConnection::Handle(*FDb),
                    "SELECT " + names.join(", ") + " FROM " + FQuotedTable + " WHERE rowid = ?1");
    stmt.Bind(1, qint64(rowId));
    if (!stmt.Step())
        Fail(QStringLiteral("записът не беше намерен след запис."), QString());
    return TRecord::FromStatement(stmt.Handle(), 0, int(FColumns.size()), rowId, serial);
}

TRecord::Ptr TTableWriter::Insert(const std::vector<QVariant>& values, std::uint32_t serial) {
    const auto [sql, bound] = InsertStatement(FQuotedTable, FColumns, values, '?');
    try {
        TStatement stmt(TConnection::Handle(*FDb), sql);
        for (std::size_t i = 0; i < bound.size(); ++i)
            stmt.Bind(int(i + 1), bound[i]);
        stmt.Execute();
    } catch (const EDatabaseError& e) {
        Fail(QStringLiteral("записът не може да бъде добавен:"), e.Message(), e.Busy());
    }
    return ReadBack(sqlite3_last_insert_rowid(TConnection::Handle(*FDb)), serial);
}

TRecord::Ptr TTableWriter::Update(const TRecord& old, const std::vector<QVariant>& values,
                                  const std::vector<bool>& changed) {
    auto [sets, bound] = UpdateSets(FColumns, values, changed, '?');
    if (sets.isEmpty())
        return ReadBack(old.RowId(), old.Serial());
    try {
        TStatement stmt(TConnection::Handle(*FDb), "UPDATE " + FQuotedTable + " SET " +
                                                       sets.join(", ") + " WHERE rowid = ?" +
                                                       QString::number(bound.size() + 1));
        for (std::size_t i = 0; i < bound.size(); ++i)
            stmt.Bind(int(i + 1), bound[i]);
        stmt.Bind(int(bound.size() + 1), qint64(old.RowId()));
        stmt.Execute();
    } catch (const EDatabaseError& e) {
        Fail(QStringLiteral("записът не може да бъде променен:"), e.Message(), e.Busy());
    }
    if (sqlite3_changes(TConnection::Handle(*FDb)) == 0)
        Fail(QStringLiteral("записът вече не съществува."), QString());
    return ReadBack(old.RowId(), old.Serial());
}

void TTableWriter::Delete(const TRecord& record) {
    try {
        TStatement stmt(TConnection::Handle(*FDb),
                        "DELETE FROM " + FQuotedTable + " WHERE rowid = ?1");
        stmt.Bind(1, qint64(record.RowId()));
        stmt.Execute();
    } catch (const EDatabaseError& e) {
        Fail(QStringLiteral("записът не може да бъде изтрит:"), e.Message(), e.Busy());
    }
}
