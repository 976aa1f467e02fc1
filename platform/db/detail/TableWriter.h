#pragma once
// Stores posted records of one SQLite table: insert, update and delete by row id, each
// committed when it returns, and the stored row read back.
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/db/detail/Record.h"

class TDatabase;

class TTableWriter {
public:
    // Columns: the dataset's columns by their names in the table.
    TTableWriter(TDatabase* db, const QString& table, const std::vector<TColumnInfo>& columns);

    TRecord::Ptr Insert(const std::vector<QVariant>& values, std::uint32_t serial);
    TRecord::Ptr Update(const TRecord& old, const std::vector<QVariant>& values,
                        const std::vector<bool>& changed);
    void Delete(const TRecord& record);

private:
    TRecord::Ptr ReadBack(std::int64_t rowId, std::uint32_t serial);
    // A busy failure stays busy, so that the caller can wait and try again.
    [[noreturn]] void Fail(const QString& what, const QString& detail, bool busy = false) const;

    TDatabase* FDb;
    QString FTable;
    std::vector<TColumnInfo> FColumns;
    QString FQuotedTable;
};

QString QuoteName(const QString& name);

// The INSERT of a record's values: every column but the auto-increment one, a null left to the
// column's default; the parameters are marked with `mark` and their number ("?1", "$1").
struct TInsertStatement {
    QString Sql;
    std::vector<QVariant> Values;
};
TInsertStatement InsertStatement(const QString& quotedTable,
                                 const std::vector<TColumnInfo>& columns,
                                 const std::vector<QVariant>& values, QChar mark);

// The SET list of the UPDATE of a record: every changed column but the auto-increment one, the
// parameters marked as in InsertStatement; the row's own parameter comes after them.
struct TUpdateSets {
    QStringList Sets;
    std::vector<QVariant> Values;
};
TUpdateSets UpdateSets(const std::vector<TColumnInfo>& columns, const std::vector<QVariant>& values,
                       const std::vector<bool>& changed, QChar mark);
