// TKelDBGrid: the one-cell buffer: copy, paste, clear and fill down the block's column.
#include "components/grid/KelDBGrid.h"

#include <functional>

#include "components/grid/KelDBGridWork.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guards.h"

namespace {

const QString CannotPasteCell =
    QStringLiteral("Маркираната клетка не може да се копира в тази клетка!");
const QString CannotFillLookup =
    QStringLiteral("Маркираната клетка не може да се копира в това поле");
const QString CannotFillField =
    QStringLiteral("Маркираната клетка не може да се копира в това поле.");

// The field a value of the named field is written to or read from: a lookup field's key field.
TField* StoredField(const TDataSet& dataSet, const QString& name) {
    TField* field = dataSet.FieldByName(name);
    return field->Lookup() ? dataSet.FieldByName(field->KeyFields) : field;
}

// Posts the record; a refused post is cancelled, so that the dataset is not left editing.
void PostOrCancel(TDataSet& dataSet) {
    try {
        dataSet.Post();
    } catch (...) {
        dataSet.Cancel();
        throw;
    }
}

// Edits the current record, assigns the field and posts.
void WriteField(TDataSet& dataSet, TField* field, const QVariant& value) {
    dataSet.Edit();
    try {
        field->SetValue(value);
    } catch (...) {
        dataSet.Cancel();
        throw;
    }
    PostOrCancel(dataSet);
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

bool TKelDBGrid::CellValueFilled() const {
    return !FCellValue.isNull() && !FCellValue.toString().isEmpty();
}

bool TKelDBGrid::SelectedFieldInBlock() const {
    const TField* selected = SelectedField();
    if (!FBlockActive || !selected)
        return false;
    for (int c = FBlockLeft; c <= FBlockRight; ++c) {
        const TField* field =
            c >= 1 && c - 1 < Columns().Count() ? Columns()[c - 1]->Field() : nullptr;
        if (field && SameName(field->FullName(), selected->FullName()))
            return true;
    }
    return false;
}

void TKelDBGrid::CopyCell() {
    TDataSet* dataSet = DataSet();
    TField* selected = SelectedField();
    if (!dataSet || !dataSet->Active() || !selected)
        return;
    TField* field = dataSet->FieldByName(selected->FullName());
    FCellAddFields.clear();
    FCellAddValues.clear();
    FCellLookupDataSet = nullptr;
    FCellLookupKeyFields.clear();
    FCellLookupResultField.clear();
    if (field->Lookup()) {
        FCellLookupKeyFields = field->LookupKeyFields;
        FCellLookupResultField = field->LookupResultField;
        FCellLookupDataSet = field->LookupDataSet;
        FCellValue = dataSet->FieldByName(field->KeyFields)->Value();
        FCellField = field->FullName();
    } else if (field->Calculated()) {
        // The calculated value itself cannot be written back: the copy holds only the fields
        // named in its place, and no value of an earlier copy.
        FCellField.clear();
        FCellValue = QVariant();
        TColumn* column =
            SelectedIndex() < Columns().Count() ? Columns()[SelectedIndex()] : nullptr;
        if (BeforeCopyInBuffCalc)
            BeforeCopyInBuffCalc(column, FCellAddFields);
        if (!FCellAddFields.isEmpty()) {
            for (const QString& name : SplitCommaList(FCellAddFields))
                FCellAddValues.push_back(StoredField(*dataSet, name)->Value());
            FCellField = field->FullName();
        }
    } else {
        FCellField = field->FullName();
        FCellValue = field->Value();
    }
}

void TKelDBGrid::WriteAddValues() {
    TDataSet& dataSet = *DataSet();
    const QStringList names = SplitCommaList(FCellAddFields);
    for (qsizetype i = 0; i < names.size() && std::size_t(i) < FCellAddValues.size(); ++i)
        WriteField(dataSet, StoredField(dataSet, names[i]), FCellAddValues[std::size_t(i)]);
}

void TKelDBGrid::PasteCell() {
    TField* selected = SelectedField();
    if (!CanChangeData() || !selected || FCellField.isEmpty())
        return;
    TDataSet& dataSet = *DataSet();
    const QString name = selected->FullName();
    if (!SameName(name, FCellField))
        return;
    if (CellValueFilled()) { // 1
        TField* field = dataSet.FieldByName(FCellField);
        if (!field->Lookup() && !FCellLookupDataSet) {
            dataSet.Edit();
            // A value the field refuses (its check, its validation, a cancel) is told plainly.
            try {
                field->SetValue(FCellValue);
            } catch (const std::exception&) { // EDatabaseError, EError, EAbort of a check
                MessageDlg(CannotPasteCell, mtInformation, mbOK);
            }
            PostOrCancel(dataSet);
        } else if (FCellLookupDataSet) {
            if (selected->LookupKeyFields != FCellLookupKeyFields ||
                selected->LookupResultField != FCellLookupResultField) {
                if (ShowErrorMessages)
                    MessageDlg(CannotPasteCell, mtInformation, mbOK);
            } else {
                WriteField(dataSet, dataSet.FieldByName(selected->KeyFields), FCellValue);
            }
        } else if (ShowErrorMessages) {
            MessageDlg(CannotPasteCell, mtInformation, mbOK);
        }
    }
    if (!FCellAddFields.isEmpty()) // 2
        WriteAddValues();
}

void TKelDBGrid::ClearCell() {
    TField* selected = SelectedField();
    if (!CanChangeData() || !selected)
        return;
    TDataSet& dataSet = *DataSet();
    TField* field = dataSet.FieldByName(selected->FullName());
    if (field->Lookup()) {
        WriteField(dataSet, dataSet.FieldByName(field->KeyFields), QVariant());
    } else if (field->Calculated()) {
        QString names;
        TColumn* column =
            SelectedIndex() < Columns().Count() ? Columns()[SelectedIndex()] : nullptr;
        if (BeforeDeleteCell)
            BeforeDeleteCell(column, names);
        for (const QString& name : SplitCommaList(names))
            WriteField(dataSet, StoredField(dataSet, name), QVariant());
    } else {
        WriteField(dataSet, field, QVariant());
    }
}

void TKelDBGrid::FillBlockColumn() {
    if (!CanChangeData() || !FBlockActive || !SelectedFieldInBlock())
        return;
    TDataSet& dataSet = *DataSet();
    TField* selected = SelectedField();
    const QString name = selected->FullName();
    const int rowCount = FBlockBottom - FBlockTop + 1;
    // Walks the block's rows from its top while step succeeds; ends on the last row walked.
    const auto walkBlock = [&](const std::function<bool()>& step) {
        TDisableControlsGuard<TDataSet> controls(dataSet);
        TBulkTransaction transaction(&dataSet);
        bool moved = false;
        if (GoToRecordNumber(dataSet, FBlockTop)) {
            for (int i = 0; i < rowCount && !dataSet.Eof(); ++i) {
                const bool ok = step();
                dataSet.Next();
                moved = !dataSet.Eof();
                if (!ok)
                    break;
            }
        }
        transaction.Commit();
        if (moved)
            dataSet.Prior();
    };

    if (SameName(name, FCellField) && !FCellAddFields.isEmpty()) { // 1
        walkBlock([&] {
            WriteAddValues();
            return true;
        });
        return;
    }
    if (!CellValueFilled() || !SameName(name, FCellField)) // 2
        return;
    TCursorGuard cursor;
    struct TCancelEdit {
        TDataSet& D;
        ~TCancelEdit() {
            if (D.State() == TDataSetState::dsEdit)
                D.Cancel();
        }
    } cancelEdit{dataSet};
    bool failed = false;
    if (dataSet.FieldByName(FCellField)->Lookup()) {
        walkBlock([&] {
            if (!FCellLookupDataSet || selected->LookupKeyFields != FCellLookupKeyFields ||
                selected->LookupResultField != FCellLookupResultField) {
                failed = true;
                return false;
            }
            WriteField(dataSet, dataSet.FieldByName(selected->KeyFields), FCellValue);
            return true;
        });
        if (failed && ShowErrorMessages)
            MessageDlg(CannotFillLookup, mtInformation, mbOK);
    } else {
        TField* field = dataSet.FieldByName(name);
        walkBlock([&] {
            dataSet.Edit();
            try {
                field->SetValue(FCellValue);
            } catch (const std::exception&) { // refused (EDatabaseError, EError, EAbort): told
                failed = true;                // once below
            }
            PostOrCancel(dataSet);
            return !failed;
        });
        if (failed && ShowErrorMessages)
            MessageDlg(CannotFillField, mtInformation, mbOK);
    }
}
