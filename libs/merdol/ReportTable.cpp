#include "libs/merdol/ReportTable.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Formats.h"
#include "platform/ui/Guards.h"

namespace {

// A float field shown with two decimals holds money.
bool IsMoney(const TField& field) {
    return field.DataType() == TFieldType::ftFloat &&
           field.DisplayFormat().contains(QLatin1String("0.00"));
}

TReportColumn::TKind KindOf(const TField& field) {
    switch (field.DataType()) {
    case TFieldType::ftFloat:
        return TReportColumn::Number;
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc:
        return TReportColumn::Integer;
    case TFieldType::ftDate:
        return TReportColumn::Date;
    default:
        return TReportColumn::Text;
    }
}

} // namespace

TReportTable::TReportTable(TDataSet& dataSet) : FDataSet(dataSet) {
    for (const auto& field : dataSet.Fields()) {
        if (!field->Visible())
            continue;
        const TReportColumn::TKind kind = field->Lookup() ? TReportColumn::Text : KindOf(*field);
        FColumns.push_back({field.get(), field->DisplayLabel(),
                            std::max({1, field->DisplayWidth(), int(field->DisplayLabel().size())}),
                            kind == TReportColumn::Number || kind == TReportColumn::Integer,
                            IsMoney(*field), kind, field->DisplayFormat()});
    }
}

int TReportTable::TotalWidth() const {
    int total = 0;
    for (const TReportColumn& column : FColumns)
        total += column.Width;
    return total;
}

void TReportTable::ForEachRecord(const std::function<void(int index)>& row) const {
    TDisableControlsGuard<TDataSet> controls(FDataSet);
    TBookmarkGuard back(FDataSet);
    int index = 0;
    for (FDataSet.First(); !FDataSet.Eof(); FDataSet.Next())
        row(index++);
}

QString TReportTable::CellText(const TReportColumn& column) {
    return column.Field->DisplayText();
}

std::vector<double> TReportTable::Totals() const {
    std::vector<double> totals(FColumns.size(), 0.0);
    if (!HasTotals())
        return totals;
    ForEachRecord([&](int) {
        for (std::size_t i = 0; i < FColumns.size(); ++i)
            if (FColumns[i].Total && !FColumns[i].Field->IsNull())
                totals[i] += FColumns[i].Field->AsFloat();
    });
    return totals;
}

bool TReportTable::HasTotals() const {
    for (const TReportColumn& column : FColumns)
        if (column.Total)
            return true;
    return false;
}

QString TReportTable::TotalText(const TReportColumn& column, double value) {
    return dbformat::FormatFloat(column.Format, value);
}
