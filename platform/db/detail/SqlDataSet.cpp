#include "platform/db/detail/SqlDataSet.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/detail/TableWriter.h"

TSqlDataSet::TSqlDataSet() = default;
TSqlDataSet::~TSqlDataSet() = default;

TDatabase* TSqlDataSet::CheckDatabase() const {
    if (!Database)
        throw EDatabaseError(QStringLiteral("%1: няма връзка с база данни.").arg(DisplayName()));
    return Database;
}

void TSqlDataSet::SetWriter(const QString& table, const std::vector<TColumnInfo>& columns) {
    FWriter = std::make_unique<TTableWriter>(CheckDatabase(), table, columns);
}

void TSqlDataSet::DoClose() {
    FWriter.reset();
}

TRecord::Ptr TSqlDataSet::DoInsertRecord(const std::vector<QVariant>& values,
                                         std::uint32_t serial) {
    return FWriter->Insert(values, serial);
}

TRecord::Ptr TSqlDataSet::DoUpdateRecord(const TRecord& old, const std::vector<QVariant>& values,
                                         const std::vector<bool>& changed) {
    return FWriter->Update(old, values, changed);
}

void TSqlDataSet::DoDeleteRecord(const TRecord& record) {
    FWriter->Delete(record);
}
