#pragma once
// The in-memory table: records kept in append order, sortable by its own fields.
#include "platform/db/DataSet.h"

enum class TCompareOption { mtcoDescending = 1, mtcoCaseInsensitive = 2 };
using TCompareOptions = int; // a set of TCompareOption bits

class TkbmMemTable : public TDataSet {
public:
    TkbmMemTable();
    QString ClassName() const override { return QStringLiteral("TkbmMemTable"); }

    std::vector<TFieldDef> FieldDefs;
    // Adds a definition; FindFieldDef fails with EDatabaseError when none has that name.
    void AddFieldDef(const QString& name, TFieldType type, int size = 0);
    const TFieldDef& FindFieldDef(const QString& name) const;
    bool HasFieldDef(const QString& name) const;
    // Makes the fields from the definitions; the table can then be opened.
    void CreateTable();
    void EmptyTable();

    // Field names separated by ';'. Sort is stable; Null comes first in ascending order.
    QString SortFields;
    void Sort(TCompareOptions options = 0);

protected:
    void DoOpen(std::vector<TColumnInfo>& columns, TReadPlan& plan) override;
    TRecordPtr DoInsertRecord(const std::vector<QVariant>& values, std::uint32_t serial) override;
    TRecordPtr DoUpdateRecord(const TRecord& old, const std::vector<QVariant>& values,
                              const std::vector<bool>& changed) override;
    void DoDeleteRecord(const TRecord&) override {}

private:
    bool FCreated = false;
    qint64 FLastAutoInc = 0;
};
