#pragma once
// The rows of a dataset on a PostgreSQL server: read again by their ids in batches, and posts
// stored back to their table, each one checked against the row's version (xmin) read with it, so
// that a save over another connection's change or delete is refused instead of overwriting it.
// A row id is the table's integer key; a table without one is read in full, its rows known by
// their place (ctid) until they change.
#include <QString>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/db/detail/PgConnection.h"
#include "platform/db/detail/Record.h"

class TDatabase;

class TPgRows {
public:
    // Columns: the dataset's columns by their names in the table.
    TPgRows(TDatabase* db, const TPgTable& table, const std::vector<TColumnInfo>& columns,
            bool writable);

    bool Writable() const { return FWritable; }
    // The select list that reads a row as its record: the row id, the columns, the version.
    QString RecordList() const;
    // The record of a result row read by RecordList from column `first` on.
    TRecord::Ptr Record(const TPgResult& result, int row, int first, std::uint32_t serial) const;

    void Fetch(std::span<const std::int64_t> rowIds, std::span<const std::uint32_t> serials,
               std::vector<TRecord::Ptr>& records);
    bool FindRowIds(int column, qint64 value, std::vector<std::int64_t>& rowIds);
    TRecord::Ptr Insert(const std::vector<QVariant>& values, std::uint32_t serial);
    TRecord::Ptr Update(const TRecord& old, const std::vector<QVariant>& values,
                        const std::vector<bool>& changed);
    void Delete(const TRecord& record);

    // The expression of a table's row id: its key, or its place for a table without one.
    static QString RowIdExpression(const TPgTable& table);

private:
    TPgConnection& Server() const;
    QString RowIdCondition(int parameter) const;
    QVariant RowIdValue(std::int64_t rowId) const;
    // Throws EDatabaseConflict, or returns when a deleted record was deleting.
    void Conflict(const TRecord& old, bool deleting);
    [[noreturn]] void Fail(const QString& what, const QString& detail) const;

    TDatabase* FDb;
    QString FTable;
    QString FKey; // empty: the rows by their place
    std::vector<TColumnInfo> FColumns;
    bool FWritable;
    // Versions seen in a refused save: the next save of that row goes over them, as asked.
    std::unordered_map<std::int64_t, QVariant> FAccepted;
};

// Steps a select to its end on a connection of its own beside the calling thread (while the
// database is not inside a transaction), 50,000 rows at a time through a cursor, calling `each`
// for every row there (let it touch nothing but what the caller keeps for it) and `head` once
// with the first batch, whose columns tell the types; progress runs on the calling thread
// meanwhile. Binary: the values in the server's binary form (integers).
void PgReadRows(TDatabase& db, const QString& sql, const std::vector<QVariant>& params, bool binary,
                const std::function<void(const TPgResult&)>& head,
                const std::function<void(const TPgResult&, int row)>& each,
                const std::function<void()>& progress);

// Reads several selects side by side, each through a cursor on a connection of its own, calling
// `each` with the read's number on that read's thread; progress on the calling thread. False,
// with nothing read, where no connection of its own sees what the database's own connection sees
// (inside a transaction, with temporary tables).
bool PgReadRowsBeside(TDatabase& db,
                      const std::vector<std::pair<QString, std::vector<QVariant>>>& reads,
                      bool binary,
                      const std::function<void(std::size_t read, const TPgResult&, int row)>& each,
                      const std::function<void()>& progress);
