#include "platform/db/MemTable.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/detail/Record.h"
#include "platform/db/detail/ValueCompare.h"

TkbmMemTable::TkbmMemTable() = default;

void TkbmMemTable::AddFieldDef(const QString& name, TFieldType type, int size) {
    if (HasFieldDef(name))
        DatabaseError(QStringLiteral("полето %1 вече е определено.").arg(name));
    FieldDefs.push_back(TFieldDef{name, type, size, false});
}

bool TkbmMemTable::HasFieldDef(const QString& name) const {
    for (const TFieldDef& def : FieldDefs)
        if (def.Name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const TFieldDef& TkbmMemTable::FindFieldDef(const QString& name) const {
    for (const TFieldDef& def : FieldDefs)
        if (def.Name.compare(name, Qt::CaseInsensitive) == 0)
            return def;
    DatabaseError(QStringLiteral("няма определение на поле %1.").arg(name));
}

void TkbmMemTable::CreateTable() {
    Close();
    if (FieldDefs.empty() && Fields().empty())
        DatabaseError(QStringLiteral("няма определени полета."));
    if (Fields().empty())
        for (const TFieldDef& def : FieldDefs)
            AddField(def.Name, def.DataType, def.Size);
    FCreated = true;
}

void TkbmMemTable::EmptyTable() {
    if (!Active())
        return;
    Close();
    Open();
}

void TkbmMemTable::DoOpen(std::vector<TColumnInfo>& columns, TReadPlan&) {
    if (!FCreated && Fields().empty())
        CreateTable();
    FLastAutoInc = 0;
    for (const auto& field : Fields())
        if (field->FieldKind() == TFieldKind::fkData)
            columns.push_back(TColumnInfo{field->FieldName(), field->DataType(), field->Size()});
}

TRecord::Ptr TkbmMemTable::DoInsertRecord(const std::vector<QVariant>& values,
                                          std::uint32_t serial) {
    std::vector<QVariant> stored = values;
    for (std::size_t i = 0; i < Columns().size(); ++i)
        if (Columns()[i].DataType == TFieldType::ftAutoInc)
            stored[i] = ++FLastAutoInc;
    return TRecord::Pack(stored, serial, serial);
}

TRecord::Ptr TkbmMemTable::DoUpdateRecord(const TRecord& old, const std::vector<QVariant>& values,
                                          const std::vector<bool>&) {
    return TRecord::Pack(values, old.RowId(), old.Serial());
}

void TkbmMemTable::Sort(TCompareOptions options) {
    CheckActive();
    std::vector<std::pair<int, TFieldType>> keys;
    for (const QString& name : SortFields.split(';', Qt::SkipEmptyParts)) {
        const TField* field = FieldByName(name.trimmed());
        if (field->FieldNo() < 0)
            DatabaseError(
                QStringLiteral("по полето %1 не може да се сортира.").arg(field->FieldName()));
        keys.emplace_back(field->FieldNo(), field->DataType());
    }
    if (keys.empty())
        return;
    const bool descending = options & int(TCompareOption::mtcoDescending);
    const bool caseInsensitive = options & int(TCompareOption::mtcoCaseInsensitive);
    SortRows([&](const TRecord& a, const TRecord& b) {
        for (const auto& [column, type] : keys) {
            const int c = dbvalue::Compare(dbvalue::ToFieldType(a.Value(column), type),
                                           dbvalue::ToFieldType(b.Value(column), type), type,
                                           caseInsensitive);
            if (c != 0)
                return descending ? c > 0 : c < 0;
        }
        return false;
    });
}
