// TKelDBGrid: the row buffer (copy and append of rows) and the deletion of the marked rows and
// the block's rows.
#include "components/grid/KelDBGrid.h"

#include "components/grid/KelDBGridWork.h"
#include "platform/base/Abort.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guards.h"

namespace {

bool IsFloat(const TField* field) {
    return field->DataType() == TFieldType::ftFloat;
}

bool IsDate(const TField* field) {
    return field->DataType() == TFieldType::ftDate;
}

// The size of a field's copy: for a report, texts of any length (a stored value longer than its
// field is reported whole).
int CopySize(const TField* source, bool forReport) {
    return forReport && source->DataType() == TFieldType::ftString ? 0 : source->Size();
}

// The display settings of a source field on its copy in the buffer; a report's copy also shows
// dates as the grid shows them.
void CopyDisplay(TField* target, const TField* source, bool withFormat, bool forReport) {
    if (withFormat && (IsFloat(source) || (forReport && IsDate(source))))
        target->SetDisplayFormat(source->DisplayFormat());
    target->SetDisplayLabel(source->DisplayLabel());
    target->SetDisplayWidth(source->DisplayWidth());
    target->SetVisible(source->Visible());
}

// Appends one buffer record with the values of the dataset's current record, field by field
// index; auto-increment fields get the buffer's own numbers.
void CopyCurrentRecord(const TDataSet& dataSet, TkbmMemTable& buffer) {
    buffer.Append();
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        TField* target = buffer.FieldByIndex(i);
        if (target->DataType() != TFieldType::ftAutoInc)
            target->SetValue(dataSet.FieldByIndex(i)->Value());
    }
    buffer.Post();
}

// The dataset field whose value a buffer field of this name takes: for a lookup field not
// copied for a report, its key field.
TField* ValueSource(const TDataSet& dataSet, const QString& name, bool forReport) {
    TField* field = dataSet.FieldByName(name);
    if (field->Lookup() && !forReport)
        return dataSet.FieldByName(field->KeyFields);
    return field;
}

// Runs the event, when assigned, with the marked-row list.
void Fire(const TBlokEvent& event, int topX, int topY, int downX, int downY, TBookmarkList& rows) {
    if (event)
        event(topX, topY, downX, downY, rows);
}

// Deletes the records of the list, in list order. The list is in dataset order, so the records
// are met walking forward from the first one: a deletion leaves the cursor on the record after
// it, and no bookmark has to be looked up again after a deletion has moved the others.
void DeleteInListOrder(TDataSet& dataSet, const TBookmarkList& rows) {
    std::size_t next = 0;
    const auto count = std::size_t(rows.Count());
    bool walking = false;
    while (next < count && !dataSet.IsEmpty()) {
        const TBookmark& mark = rows.Items(int(next));
        if (!walking) {
            ++next;
            if (!dataSet.BookmarkValid(mark))
                continue;
            dataSet.GotoBookmark(mark);
            dataSet.Delete();
            walking = true;
        } else if (dataSet.GetBookmark() == mark) {
            dataSet.Delete();
            ++next;
        } else {
            const int before = dataSet.RecNo();
            dataSet.Next();
            // Past the end without meeting it: go to it by its bookmark.
            walking = dataSet.RecNo() != before;
        }
    }
}

} // namespace

bool TKelDBGrid::CanChangeData() const {
    const TDataSet* dataSet = DataSet();
    return !ReadOnly() && dataSet && dataSet->Active() && dataSet->CanModify();
}

// ---- filling ---------------------------------------------------------------------------

bool TKelDBGrid::FillRowBuffer() {
    TDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active())
        return true;
    SelectedRows().Refresh();
    bool result = true;
    const bool marked = SelectedRows().Count() > 0;
    if (marked)
        FillFromMarkedRows();
    if (FBlockActive)
        result = FillFromBlock();
    if (!marked && !FBlockActive)
        FillFromCurrentRow();
    return result;
}

void TKelDBGrid::DefineAllFields() {
    TDataSet& dataSet = *DataSet();
    FRowBuffer = std::make_unique<TkbmMemTable>();
    for (const auto& field : dataSet.Fields())
        FRowBuffer->AddFieldDef(field->FullName(), field->DataType(),
                                CopySize(field.get(), FForReport));
    FRowBuffer->CreateTable();
    for (int i = 0; i < FRowBuffer->FieldCount(); ++i)
        CopyDisplay(FRowBuffer->FieldByIndex(i), dataSet.FieldByIndex(i), true, FForReport);
    FRowBuffer->Open();
}

void TKelDBGrid::FillFromMarkedRows() {
    TDataSet& dataSet = *DataSet();
    TCursorGuard cursor;
    TDisableControlsGuard<TDataSet> controls(dataSet);
    DefineAllFields();
    TRememberRecord remember(dataSet);
    TDisableControlsGuard<TDataSet> bufferControls(FRowBuffer.get());
    const TBookmarkList& rows = SelectedRows();
    for (int i = 0; i < rows.Count(); ++i) {
        dataSet.GotoBookmark(rows.Items(i));
        CopyCurrentRecord(dataSet, *FRowBuffer);
    }
}

void TKelDBGrid::FillFromCurrentRow() {
    TDataSet& dataSet = *DataSet();
    DefineAllFields();
    if (!dataSet.IsEmpty())
        CopyCurrentRecord(dataSet, *FRowBuffer);
}

bool TKelDBGrid::FillFromBlock() {
    TDataSet& dataSet = *DataSet();
    const int fromColumn = FBlockLeft - 1;
    const int toColumn = FBlockRight - 1;
    try {
        QString addFields; // 1
        if (BeforeFillMemTable)
            BeforeFillMemTable(fromColumn, toColumn, addFields);
        TCursorGuard cursor; // 2
        TDisableControlsGuard<TDataSet> controls(dataSet);
        FRowBuffer.reset();
        TRememberRecord remember(dataSet);
        auto buffer = std::make_unique<TkbmMemTable>();

        // The fields of the visible block columns, and the name each is copied under.
        std::vector<std::pair<TField*, QString>> columns;
        for (int c = FBlockLeft; c <= FBlockRight; ++c) {
            TColumn* column = c - 1 < Columns().Count() ? Columns()[c - 1] : nullptr;
            TField* field = column && column->Visible() ? column->Field() : nullptr;
            if (!field)
                continue;
            const bool byKey = field->Lookup() && !FForReport;
            const TField* source = byKey ? dataSet.FieldByName(field->KeyFields) : field;
            const QString name = source->FullName();
            columns.emplace_back(field, name);
            if (!buffer->HasFieldDef(name)) // 3
                buffer->AddFieldDef(name, source->DataType(), CopySize(source, FForReport));
        }
        QStringList hidden;
        // A report also takes each row's currency, for its totals.
        if (FForReport && !ReportCurrencyField.isEmpty() && dataSet.FindField(ReportCurrencyField))
            addFields += QLatin1Char(',') + ReportCurrencyField;
        for (const QString& name : SplitCommaList(addFields)) { // 4
            TField* field = dataSet.FieldByName(name);
            const bool byKey = field->Lookup() && !FForReport;
            const TField* source = byKey ? dataSet.FieldByName(field->KeyFields) : field;
            hidden << source->FullName();
            if (!buffer->HasFieldDef(source->FullName()))
                buffer->AddFieldDef(source->FullName(), source->DataType(),
                                    CopySize(source, FForReport));
        }
        buffer->CreateTable(); // 5
        for (const QString& name : hidden)
            buffer->FieldByName(name)->SetVisible(false);
        for (const auto& [field, name] : columns) { // 6
            TField* target = buffer->FieldByName(name);
            target->SetDisplayLabel(field->DisplayLabel());
            target->SetDisplayWidth(field->DisplayWidth());
            target->SetVisible(true);
            if ((IsFloat(field) || (FForReport && IsDate(field))) && name == field->FullName())
                target->SetDisplayFormat(field->DisplayFormat());
        }

        buffer->Open(); // 7
        TDisableControlsGuard<TDataSet> bufferControls(buffer.get());
        std::vector<TField*> sources;
        for (const auto& target : buffer->Fields())
            sources.push_back(ValueSource(dataSet, target->FieldName(), FForReport));
        for (bool in = GoToRecordNumber(dataSet, FBlockTop); in && !dataSet.Eof(); dataSet.Next()) {
            const int recNo = dataSet.RecNo();
            if (recNo > FBlockBottom)
                break;
            buffer->Append();
            for (int i = 0; i < buffer->FieldCount(); ++i)
                if (buffer->FieldByIndex(i)->DataType() != TFieldType::ftAutoInc)
                    buffer->FieldByIndex(i)->SetValue(sources[std::size_t(i)]->Value());
            buffer->Post();
        }
        FRowBuffer = std::move(buffer);
    } catch (const EAbort&) {
        FRowBuffer.reset();
        throw;
    } catch (...) {
        FRowBuffer.reset();
        MessageDlg(ErrorMessageOf(std::current_exception()), mtError, mbOK);
        return false;
    }
    if (AfterFillMemTable) // 8
        AfterFillMemTable(fromColumn, toColumn);
    return true;
}

// ---- appending -------------------------------------------------------------------------

void TKelDBGrid::AppendRowBuffer() {
    if (!CanChangeData())
        return;
    TBookmarkList& rows = SelectedRows();
    rows.Refresh();
    if (rows.Count() == 0 && !FBlockActive)
        return;
    TDataSet& dataSet = *DataSet();
    const int left = FBlockLeft, top = FBlockTop, right = FBlockRight, bottom = FBlockBottom;
    std::exception_ptr error;
    {
        TCursorGuard cursor;
        try {
            Fire(BeforeCopyBlock, left, top, right, bottom, rows);
            TDisableControlsGuard<TDataSet> controls(dataSet);
            if (FRowBuffer) {
                TBulkTransaction transaction(&dataSet);
                for (FRowBuffer->First(); !FRowBuffer->Eof(); FRowBuffer->Next())
                    AppendBufferRow();
                transaction.Commit();
            }
        } catch (...) {
            error = std::current_exception();
        }
    }
    rows.Refresh();
    Fire(AfterCopyBlock, left, top, right, bottom, rows);
    if (error)
        std::rethrow_exception(error);
}

// One buffer record as a new record of the dataset. Derived fields (calculated, lookup) and
// auto-increment fields are the dataset's own to fill. A record that fails is cancelled, so that
// the next one starts clean.
void TKelDBGrid::AppendBufferRow() {
    TDataSet& dataSet = *DataSet();
    const auto failed = [&] {
        dataSet.Cancel();
        if (OnCopyError)
            OnCopyError();
    };
    try {
        dataSet.Append();
        for (const auto& source : FRowBuffer->Fields()) {
            TField* target = dataSet.FieldByName(source->FieldName());
            if (target->DataType() == TFieldType::ftAutoInc || target->Calculated() ||
                target->Lookup())
                continue;
            target->SetValue(source->Value());
        }
        dataSet.Post();
    } catch (const std::exception&) {
        // A row refused by the database or by a BeforePost of the program (EDatabaseError,
        // EError, EAbort) is told by OnCopyError alone; the next one follows.
        failed();
    }
}

// ---- deleting --------------------------------------------------------------------------

void TKelDBGrid::DeleteSelection() {
    FMarkMode = mmNone;
    DeleteMarkedRows();
    DeleteBlockRows();
}

void TKelDBGrid::DeleteMarkedRows() {
    TBookmarkList& rows = SelectedRows();
    rows.Refresh();
    if (!CanChangeData() || rows.Count() == 0)
        return;
    TDataSet& dataSet = *DataSet();
    Fire(BeforeBlockDelete, 0, 0, 0, 0, rows);
    std::exception_ptr error;
    bool refused = false;
    try {
        TDisableControlsGuard<TDataSet> controls(dataSet);
        const QString question = rows.Count() == 1
                                     ? QStringLiteral("Да бъде ли изтрит маркирания запис?")
                                     : DeleteMsgSel;
        if (MessageDlg(question, mtConfirmation, mbYes | mbNo) != mrYes) {
            refused = true;
        } else {
            TCursorGuard cursor;
            TBulkTransaction transaction(&dataSet);
            DeleteInListOrder(dataSet, rows);
            rows.Clear();
            transaction.Commit();
        }
    } catch (...) {
        error = std::current_exception();
    }
    rows.Refresh();
    Fire(AfterBlockDelete, 0, 0, 0, 0, rows);
    Repaint();
    if (error)
        std::rethrow_exception(error);
    if (refused)
        Abort();
}

void TKelDBGrid::DeleteBlockRows() {
    if (!CanChangeData() || !FBlockActive)
        return;
    if (!DeleteMsgBlock.isEmpty() &&
        MessageDlg(DeleteMsgBlock, mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    TDataSet& dataSet = *DataSet();
    const int left = FBlockLeft - 1, top = FBlockTop, right = FBlockRight - 1,
              bottom = FBlockBottom;
    TBookmarkList& rows = SelectedRows();
    std::exception_ptr error;
    try {
        Fire(BeforeBlockDelete, left, top, right, bottom, rows);
        TCursorGuard cursor;
        TDisableControlsGuard<TDataSet> controls(dataSet);
        TBulkTransaction transaction(&dataSet);
        // Whole records from the block's top row; a block reaching past the last record
        // deletes only the records it holds.
        if (GoToRecordNumber(dataSet, top)) {
            for (int i = top; i <= bottom && !dataSet.IsEmpty() && dataSet.RecNo() == top; ++i)
                dataSet.Delete();
        }
        transaction.Commit();
        dataSet.Prior();
        ClearBlock();
    } catch (...) {
        error = std::current_exception();
    }
    if (dataSet.State() == TDataSetState::dsEdit)
        dataSet.Cancel();
    Fire(AfterBlockDelete, left, top, right, bottom, rows);
    Repaint();
    if (error)
        std::rethrow_exception(error);
}
