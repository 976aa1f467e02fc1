#include "platform/ui/DBGridColumn.h"

#include <QFontMetrics>
#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"

namespace {
constexpr int DefaultColumnWidth = 64;
}

TField* TColumn::Field() const {
    TDataSet* dataSet = FCollection->Grid() ? FCollection->Grid()->DataSet() : nullptr;
    if (!dataSet || FieldName.isEmpty())
        return nullptr;
    return dataSet->FindField(FieldName);
}

int TColumn::Width() const {
    if (FWidth >= 0)
        return FWidth;
    const TField* field = Field();
    if (!field || !FCollection->Grid())
        return DefaultColumnWidth;
    const QFontMetrics metrics(FCollection->Grid()->font());
    const int text = metrics.horizontalAdvance(QLatin1Char('0')) * field->DisplayWidth();
    return std::max(text, metrics.horizontalAdvance(TitleCaption())) + 4;
}

void TColumn::SetWidth(int width) {
    FWidth = std::max(0, width);
    FCollection->Changed();
}

QString TColumn::TitleCaption() const {
    if (!FTitleCaption.isEmpty())
        return FTitleCaption;
    const TField* field = Field();
    return field ? field->DisplayLabel() : FieldName;
}

void TColumn::SetVisible(bool visible) {
    FVisible = visible;
    FCollection->Changed();
}

int TColumn::Index() const {
    return FCollection->IndexOf(this);
}

TColumn* TDBGridColumns::Add() {
    FItems.push_back(std::make_unique<TColumn>(this));
    FCustomized = true;
    Changed();
    return FItems.back().get();
}

void TDBGridColumns::Clear() {
    FItems.clear();
    FCustomized = false;
    Changed();
}

void TDBGridColumns::RebuildColumns() {
    FItems.clear();
    TDataSet* dataSet = FGrid ? FGrid->DataSet() : nullptr;
    if (dataSet)
        for (const auto& field : dataSet->Fields())
            if (field->Visible()) {
                FItems.push_back(std::make_unique<TColumn>(this));
                FItems.back()->FieldName = field->FieldName();
            }
    FCustomized = false;
    Changed();
}

void TDBGridColumns::Move(int from, int to) {
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
        return;
    auto column = std::move(FItems[std::size_t(from)]);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(column));
    FCustomized = true;
    Changed();
}

int TDBGridColumns::IndexOf(const TColumn* column) const {
    for (int i = 0; i < Count(); ++i)
        if (FItems[std::size_t(i)].get() == column)
            return i;
    return -1;
}

int TDBGridColumns::IndexOfField(const TField* field) const {
    if (!field)
        return -1;
    for (int i = 0; i < Count(); ++i)
        if (FItems[std::size_t(i)]->FieldName.compare(field->FieldName(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TDBGridColumns::Changed() {
    if (FUpdateCount > 0) {
        FChangePending = true;
        return;
    }
    if (FGrid)
        FGrid->LayoutColumns();
}

void TDBGridColumns::EndUpdate() {
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FChangePending) {
        FChangePending = false;
        Changed();
    }
}
