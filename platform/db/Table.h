#pragma once
// A table opened by name, in storage order.
#include <memory>
#include <vector>

#include "platform/db/DataSet.h"

class TDatabase;
class TTableWriter;

enum class TIndexOption { ixPrimary, ixUnique };

struct TIndexDef {
    QString Name;
    QString Fields; // field names separated by ';'
    bool Primary = false;
    bool Unique = false;
};

class TTable : public TDataSet {
public:
    TTable();
    ~TTable() override;
    QString ClassName() const override { return QStringLiteral("TTable"); }

    TDatabase* Database = nullptr;
    // The table's name; a file name such as "PlNarData.DB" names the table PlNarData.
    QString TableName;
    std::vector<TFieldDef> FieldDefs;
    std::vector<TIndexDef> IndexDefs;

    bool Exists() const;
    // Creates the table from FieldDefs and IndexDefs in one transaction.
    void CreateTable();
    QString DisplayName() const override;

protected:
    void DoOpen(std::vector<TColumnInfo>& columns) override;
    void DoClose() override;
    TRecord::Ptr DoInsertRecord(const std::vector<QVariant>& values, std::uint32_t serial) override;
    TRecord::Ptr DoUpdateRecord(const TRecord& old, const std::vector<QVariant>& values,
                                const std::vector<bool>& changed) override;
    void DoDeleteRecord(const TRecord& record) override;

private:
    TDatabase* CheckDatabase() const;
    std::unique_ptr<TTableWriter> FWriter;
};

// The SQLite type of a field definition.
QString ColumnDeclaration(const TFieldDef& def);
