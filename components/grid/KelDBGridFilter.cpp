// TKelDBGrid: the quick filter.
#include "components/grid/KelDBGrid.h"

#include <QPointer>

#include "components/grid/GridFilterU.h"
#include "components/grid/KelDBGridWork.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

void TKelDBGrid::ShowQuickFilter() {
    auto* form = new TGridFilter(this);
    form->ShowPopup();
}

void TKelDBGrid::SetFilterText(const QString& text) {
    FFilterText = text;
    TDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active())
        return;
    if (text.isEmpty()) {
        // Every row passes an empty text: show them all at once.
        if (FQuickFilterInstalled && dataSet->Filtered()) {
            dataSet->SetFiltered(false);
            dataSet->SetFiltered(true);
        }
        return;
    }
    // The filter may outlive the grid on the dataset: it then accepts every record.
    QPointer<TKelDBGrid> grid(this);
    dataSet->OnFilterRecord = [grid](TDataSet& filtered, bool& accept) {
        if (grid)
            grid->QuickFilterRecord(filtered, accept);
        else
            accept = true;
    };
    FQuickFilterInstalled = true;
    dataSet->SetFiltered(false);
    dataSet->SetFiltered(true);
}

void TKelDBGrid::QuickFilterRecord(TDataSet& dataSet, bool& accept) {
    accept = true;
    const QStringList words = SplitFilterWords(FFilterText); // 1, 2
    if (words.isEmpty())
        return;
    QString record; // 3
    for (int i = 0; i < Columns().Count(); ++i) {
        TField* field = dataSet.FindField(Columns()[i]->FieldName);
        if (!field)
            continue;
        QString text;
        if (field->Lookup()) {
            TDataSet* lookup = field->LookupDataSet;
            TField* key = dataSet.FindField(field->KeyFields);
            if (!lookup || !key || !lookup->Locate(field->LookupKeyFields, key->Value()))
                continue;
            text = lookup->FieldByName(field->LookupResultField)->Text();
        } else {
            text = field->Text();
        }
        record += QLatin1Char(' ') + text.toUpper();
    }
    for (const QString& word : words) { // 4
        if (!record.contains(word)) {
            accept = false;
            return;
        }
    }
}
