#pragma once
// A dataset read from the SQLite file of a connection, whose posts, when it has a table to
// write to, go back to that table.
#include <memory>

#include "platform/db/DataSet.h"

class TDatabase;
class TStatement;
class TTableWriter;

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
    bool HasWriter() const { return FWriter != nullptr; }
    // Rows read lazily: the row ids come from a statement whose first column is the row id, in
    // its order; the records are read when needed by the dataset's columns `selectList` ("*" or
    // column names) of `table`.
    void ReadRowIds(TStatement& identities, const QString& selectList, const QString& table);
    void DoFetchRecords(std::span<const std::int64_t> rowIds,
                        std::span<const std::uint32_t> serials,
                        std::vector<TRecord::Ptr>& records) override;
    bool DoFindRowIds(int column, qint64 value, std::vector<std::int64_t>& rowIds) override;

    void DoClose() override;
    TRecord::Ptr DoInsertRecord(const std::vector<QVariant>& values, std::uint32_t serial) override;
    TRecord::Ptr DoUpdateRecord(const TRecord& old, const std::vector<QVariant>& values,
                                const std::vector<bool>& changed) override;
    void DoDeleteRecord(const TRecord& record) override;

private:
    std::unique_ptr<TTableWriter> FWriter;
    std::unique_ptr<TStatement> FFetch;
    QString FFetchTable;
    static constexpr int FetchBlock = 64;
};
