#include "libs/merdol/ReportTable.h"

#include <QRegularExpression>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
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

// A text column of account numbers (its label names an IBAN or a BIC) is read as one code.
bool IsCode(const TField& field) {
    static const QRegularExpression code(QStringLiteral("\\b(IBAN|BIC)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return code.match(field.DisplayLabel()).hasMatch();
}

TReportColumn ColumnOf(TField* field) {
    const TReportColumn::TKind kind = field->Lookup() ? TReportColumn::Text : KindOf(*field);
    const bool number = kind == TReportColumn::Number || kind == TReportColumn::Integer;
    return {field,
            field->DisplayLabel(),
            std::max({1, field->DisplayWidth(), int(field->DisplayLabel().size())}),
            number,
            !field->Lookup() && IsMoney(*field),
            kind,
            field->DisplayFormat(),
            kind != TReportColumn::Text || IsCode(*field)};
}

} // namespace

TReportTable::TReportTable(TDataSet& dataSet, const TReportOptions& options) : FDataSet(dataSet) {
    if (options.Fields.isEmpty()) {
        for (const auto& field : dataSet.Fields())
            if (field->Visible())
                FColumns.push_back(ColumnOf(field.get()));
    } else {
        for (const QString& name : options.Fields)
            if (TField* field = dataSet.FindField(name.trimmed()))
                FColumns.push_back(ColumnOf(field));
    }
    if (!options.KeyField.isEmpty())
        for (std::size_t c = 0; c < FColumns.size(); ++c)
            if (FColumns[c].Field->FieldName().compare(options.KeyField, Qt::CaseInsensitive) ==
                0) {
                FKeyColumn = int(c);
                break;
            }
    if (!options.CurrencyField.isEmpty())
        FCurrency = dataSet.FindField(options.CurrencyField);
}

int TReportTable::RecordCount() const {
    return FDataSet.Active() ? FDataSet.RecordCount() : 0;
}

bool TReportTable::ForEachRecord(const std::function<bool(int index)>& row) const {
    if (!FDataSet.Active())
        return true;
    TDisableControlsGuard<TDataSet> controls(FDataSet);
    TBookmarkGuard back(FDataSet);
    int index = 0;
    for (FDataSet.First(); !FDataSet.Eof(); FDataSet.Next())
        if (!row(index++))
            return false;
    return true;
}

QString TReportTable::CellText(const TReportColumn& column) {
    QString text = column.Field->DisplayText();
    // Control characters print as nothing and XML holds none: they become spaces.
    for (QChar& c : text)
        if (c.unicode() < 0x20 && c != QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return text;
}

QString TReportTable::Currency() const {
    return FCurrency ? FCurrency->DisplayText().trimmed().toUpper() : QString();
}

bool TReportTable::HasTotals() const {
    for (const TReportColumn& column : FColumns)
        if (column.Total)
            return true;
    return false;
}

void TReportTotals::Add(const QString& currency, const std::function<QString(int column)>& cell) {
    TLine* line = nullptr;
    for (TLine& existing : FLines)
        if (existing.Currency == currency) {
            line = &existing;
            break;
        }
    if (!line) {
        FLines.push_back({currency, 0, std::vector<TDecimalSum>(FColumns->size())});
        line = &FLines.back();
    }
    ++line->Count;
    for (std::size_t c = 0; c < FColumns->size(); ++c)
        if ((*FColumns)[c].Total)
            line->Sums[c].Add(cell(int(c)));
}

QString TReportTotals::Caption(const QString& word, const TLine& line) {
    const QString head = line.Currency.isEmpty() ? word : word + QLatin1Char(' ') + line.Currency;
    return QStringLiteral("%1 (%2 бр.)").arg(head).arg(line.Count);
}

QString TReportTotals::Text(const TLine& line, int column) const {
    if (column < 0 || std::size_t(column) >= FColumns->size() || !(*FColumns)[column].Total)
        return QString();
    return line.Sums[std::size_t(column)].Text();
}
