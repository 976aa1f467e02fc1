#pragma once
// A dataset read from the SQLite file of a connection, whose posts, when it has a table to
// write to, go back to that table.
#include <functional>
#include <memory>

#include "platform/db/DataSet.h"

class TDatabase;
class TStatement;
class TTableWriter;
class TPgRows;
class TScanReaders;

class TSqlDataSet : public TDataSet {
public:
    TSqlDataSet();
    ~TSqlDataSet() override;

    TDatabase* Database = nullptr;

protected:
    // The connection; EDatabaseError naming this dataset when there is none.
    TDatabase* CheckDatabase() const;
    // Makes posts go to a table of the connection, with the dataset's columns by their names
    // in that table; without a writer the dataset is read-only.
    void SetWriter(const QString& table, const std::vector<TColumnInfo>& columns);
    bool HasWriter() const;
    // On a server: the rows read again by id and posts written back through them.
    void SetServerRows(std::unique_ptr<TPgRows> rows);
    // Binds the parameters of a statement of this dataset.
    using TBinder = std::function<void(TStatement& statement)>;
    // Steps the select `sql` to its end and calls `row` on each of its rows, the statement
    // standing on the row. Where the database allows a read connection beside this thread, the
    // statement is prepared and bound there now and stepped by a work added to the plan (`then`
    // follows in that work), and true is returned; else everything runs here at once on the
    // database's own connection (false). `row` and `then` may run on another thread: let them
    // touch nothing but what the caller keeps for them.
    using TRowStep = std::function<void(const TStatement& row)>;
    bool StepBeside(const QString& sql, const TBinder& bind, TRowStep row, TReadPlan& plan,
                    std::function<void()> then = {});
    // Rows read lazily: the row ids come from the select `identities`, whose first column is the
    // row id, in its order or, with `byRowId`, in the order of the ids; the records are read
    // when needed by the dataset's columns `selectList` ("*" or column names) of `table`. The
    // ids are read through the plan, whose Apply adds them.
    void ReadRowIds(const QString& identities, const TBinder& bind, const QString& selectList,
                    const QString& table, bool byRowId, TReadPlan& plan);
    void DoFetchRecords(std::span<const std::int64_t> rowIds,
                        std::span<const std::uint32_t> serials,
                        std::vector<TRecordPtr>& records) override;
    bool DoFindRowIds(int column, qint64 value, std::vector<std::int64_t>& rowIds) override;
    bool CanScanBeside() const override { return FFetch != nullptr; }
    bool DoScanBeside(const TScanOrder& order, std::span<const int> columns,
                      std::span<const TFieldType> types, const TRowVisit& visit,
                      const std::function<bool()>& goOn, std::ptrdiff_t& found) override;

    void DoClose() override;
    TRecordPtr DoInsertRecord(const std::vector<QVariant>& values, std::uint32_t serial) override;
    TRecordPtr DoUpdateRecord(const TRecord& old, const std::vector<QVariant>& values,
                              const std::vector<bool>& changed) override;
    void DoDeleteRecord(const TRecord& record) override;

private:
    std::unique_ptr<TTableWriter> FWriter;
    std::unique_ptr<TPgRows> FServerRows;
    std::unique_ptr<TStatement> FFetch;
    QString FFetchTable;
    QString FFetchList; // the select list of the records read by id
    // The read connections and statements of the last scans beside the window.
    std::shared_ptr<TScanReaders> FScanReaders;
    static constexpr int FetchBlock = 64;
};
