// Editing a dataset: the edit buffer, posting and deleting, and the values of fields.
#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/detail/Record.h"
#include "platform/db/detail/RowWindow.h"
#include "platform/db/detail/ValueCompare.h"

// ---- editing -----------------------------------------------------------------------------

void TDataSet::SetState(TDataSetState state) {
    if (FState == state)
        return;
    FState = state;
    DataEvent(TDataEvent::deUpdateState);
}

void TDataSet::CheckBrowseMode() {
    FinishRead();
    CheckActive();
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert) {
        DataEvent(TDataEvent::deUpdateRecord);
        if (FModified)
            Post();
        else
            Cancel();
    }
}

void TDataSet::CheckCanModify() const {
    if (!CanModify())
        DatabaseError(
            QStringLiteral("наборът от данни е само за четене: записите му не могат да се "
                           "добавят, променят или изтриват."));
}

void TDataSet::Append() {
    StartInsert(true);
}

void TDataSet::Insert() {
    StartInsert(false);
}

void TDataSet::StartInsert(bool atEnd) {
    CheckActive();
    CheckCanModify();
    CheckBrowseMode();
    FBuffer.assign(FColumns.size(), QVariant());
    FChanged.assign(FColumns.size(), false);
    FModified = false;
    FInsertPos = atEnd ? ViewCount() : std::max(FCur, 0);
    ForgetCalculated();
    SetState(TDataSetState::dsInsert);
    if (OnNewRecord)
        OnNewRecord(*this);
    DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::Edit() {
    CheckActive();
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        return;
    CheckCanModify();
    if (FCur < 0) {
        Append();
        return;
    }
    const TRecordHandle record = ViewRecord(FCur);
    FBuffer.resize(FColumns.size());
    for (std::size_t i = 0; i < FColumns.size(); ++i)
        FBuffer[i] = record->Value(int(i));
    FChanged.assign(FColumns.size(), false);
    FModified = false;
    ForgetCalculated();
    SetState(TDataSetState::dsEdit);
    DataEvent(TDataEvent::deRecordChange);
}

void TDataSet::Post() {
    CheckActive();
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        return;
    DataEvent(TDataEvent::deUpdateRecord);
    if (BeforePost)
        BeforePost(*this);

    if (FState == TDataSetState::dsInsert) {
        const TRecordHandle stored(DoInsertRecord(FBuffer, NextSerial()));
        // The new record goes where it was inserted: before the current one, or at the end.
        const int base = FInsertPos < ViewCount() ? BaseIndex(FInsertPos) : FWindow->Count();
        const bool passes = !FFiltered || Accepts(stored);
        FWindow->Insert(base, stored, passes);
        const int pos = FWindow->ViewOfSerial(stored->Serial());
        SetCursor(pos >= 0 ? pos : std::min(FInsertPos, ViewCount() - 1));
    } else {
        const int base = BaseIndex(FCur);
        const TRecordHandle old = FWindow->Record(base);
        FWindow->Replace(base, TRecordHandle(DoUpdateRecord(*old, FBuffer, FChanged)));
    }
    FBuffer.clear();
    FChanged.clear();
    FModified = false;
    FInsertPos = -1;
    ForgetCalculated();
    FBof = FEof = ViewCount() == 0;
    SetState(TDataSetState::dsBrowse);
    DataEvent(TDataEvent::deDataSetChange);
    if (AfterPost)
        AfterPost(*this);
}

void TDataSet::Cancel() {
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        return;
    FBuffer.clear();
    FChanged.clear();
    FModified = false;
    FInsertPos = -1;
    ForgetCalculated();
    SetState(TDataSetState::dsBrowse);
    DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::Delete() {
    CheckActive();
    CheckCanModify();
    if (FState == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (FState == TDataSetState::dsEdit)
        Cancel();
    if (FCur < 0)
        DatabaseError(QStringLiteral("няма запис за изтриване."));
    const int base = BaseIndex(FCur);
    DoDeleteRecord(*FWindow->Record(base));
    FWindow->Erase(base);
    SetCursor(std::min(FCur, ViewCount() - 1));
    ForgetCalculated();
    FBof = FEof = ViewCount() == 0;
    DataEvent(TDataEvent::deDataSetChange);
    if (AfterScroll)
        AfterScroll(*this);
}

// ---- field values ------------------------------------------------------------------------

QVariant TDataSet::GetFieldValue(const TField* field) {
    FinishPendingOpen();
    if (!Active())
        return QVariant();
    if (field->Lookup()) {
        if (!field->LookupDataSet)
            return QVariant();
        const TField* key = FindField(field->KeyFields);
        if (!key)
            return QVariant();
        return field->LookupDataSet->Lookup(field->LookupKeyFields, key->Value(),
                                            field->LookupResultField);
    }
    if (field->Calculated())
        return CalculatedValue(field);
    const int column = field->FieldNo();
    if (column < 0)
        return QVariant();
    if (!FPeek && Editing())
        return dbvalue::ToFieldType(FBuffer[std::size_t(column)], field->DataType());
    const TRecordHandle record = ActiveRecord();
    if (!record)
        return QVariant();
    return dbvalue::ToFieldType(record->Value(column), field->DataType());
}

void TDataSet::ForgetCalculated() {
    FCalcRecord.reset();
    FCalcOfBuffer = false;
}

QVariant TDataSet::CalculatedValue(const TField* field) {
    const int index = IndexOfField(field);
    const bool ofBuffer = !FPeek && Editing();
    const TRecordHandle record = ofBuffer ? TRecordHandle() : ActiveRecord();
    if (!ofBuffer && !record)
        return QVariant();
    const bool known =
        ofBuffer ? FCalcOfBuffer : (FCalcRecord && FCalcRecord.get() == record.get());
    if (!known && !FInCalc) {
        FCalcBuffer.assign(FFields.size(), QVariant());
        FCalcRecord = record;
        FCalcOfBuffer = ofBuffer;
        if (OnCalcFields) {
            FInCalc = true;
            struct TReset {
                TDataSet* D;
                ~TReset() { D->FInCalc = false; }
            } reset{this};
            OnCalcFields(*this);
        }
    }
    if (index < 0 || std::size_t(index) >= FCalcBuffer.size())
        return QVariant();
    return FCalcBuffer[std::size_t(index)];
}

void TDataSet::SetFieldValue(TField* field, const QVariant& value) {
    CheckActive();
    if (field->Calculated()) {
        if (!FInCalc)
            DatabaseError(QStringLiteral("изчисляемото поле %1 се попълва само при изчисление.")
                              .arg(field->FieldName()));
        const int index = IndexOfField(field);
        if (index >= 0 && std::size_t(index) < FCalcBuffer.size())
            FCalcBuffer[std::size_t(index)] = field->Coerce(value);
        return;
    }
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        DatabaseError(QStringLiteral("записът не е в режим на редакция или добавяне."));
    if (field->Lookup() || field->FieldNo() < 0)
        DatabaseError(QStringLiteral("полето %1 не може да се променя.").arg(field->FieldName()));
    if (field->ReadOnly() || field->DataType() == TFieldType::ftAutoInc)
        DatabaseError(QStringLiteral("полето %1 е само за четене.").arg(field->FieldName()));
    const QVariant coerced = field->Coerce(value);
    if (field->OnValidate)
        field->OnValidate(*field, coerced);
    const std::size_t column = std::size_t(field->FieldNo());
    FBuffer[column] = coerced;
    FChanged[column] = true;
    FModified = true;
    ForgetCalculated();
    DataEvent(TDataEvent::deFieldChange, field);
    if (field->OnChange)
        field->OnChange(field);
}
