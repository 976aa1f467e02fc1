#include "platform/db/DataSet.h"

#include <algorithm>
#include <numeric>

#include "platform/db/DataSource.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/ValueCompare.h"

QString TBookmark::ToString() const {
    return QString::number(Serial);
}

TBookmark TBookmark::FromString(const QString& text) {
    bool ok = false;
    const uint serial = text.toUInt(&ok);
    return TBookmark{ok ? serial : 0};
}

TDataSet::TDataSet() = default;

TDataSet::~TDataSet() {
    for (TDataSource* source : FDataSources)
        source->FDataSet = nullptr;
}

void TDataSet::DatabaseError(const QString& message) const {
    const QString name = DisplayName();
    throw EDatabaseError(name.isEmpty() ? message : name + ": " + message);
}

void TDataSet::CheckActive() const {
    if (!Active())
        DatabaseError(
            QStringLiteral("операцията не може да се изпълни върху затворен набор от данни."));
}

// ---- opening and closing -----------------------------------------------------------------

void TDataSet::Open() {
    if (Active())
        return;
    FRows.clear();
    FView.clear();
    FColumns.clear();
    FLastSerial = 0;
    InvalidatePositions();
    try {
        DoOpen(FColumns);
        BindFields();
    } catch (...) {
        FRows.clear();
        FColumns.clear();
        DoClose();
        if (FDefaultFields) {
            FFields.clear();
            FDefaultFields = false;
        }
        throw;
    }
    FCalcFor = nullptr;
    FState = TDataSetState::dsBrowse;
    if (FFiltered)
        BuildView();
    FCur = ViewCount() > 0 ? 0 : -1;
    FBof = true;
    FEof = ViewCount() == 0;
    DataEvent(TDataEvent::deUpdateState);
    DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::Close() {
    if (!Active())
        return;
    FState = TDataSetState::dsInactive;
    FBuffer.clear();
    FChanged.clear();
    FModified = false;
    FRows.clear();
    FView.clear();
    FCur = -1;
    FBof = FEof = true;
    FCalcFor = nullptr;
    InvalidatePositions();
    DoClose();
    if (FDefaultFields) {
        FFields.clear();
        FDefaultFields = false;
    }
    DataEvent(TDataEvent::deUpdateState);
    DataEvent(TDataEvent::deDataSetChange);
}

TField* TDataSet::AddField(const QString& name, TFieldType type, int size) {
    if (FindField(name))
        DatabaseError(QStringLiteral("полето %1 вече е определено.").arg(name));
    FFields.push_back(std::make_unique<TField>(this, name, type, size));
    return FFields.back().get();
}

void TDataSet::BindFields() {
    if (FFields.empty()) {
        FDefaultFields = true;
        for (const TColumnInfo& column : FColumns) {
            FFields.push_back(
                std::make_unique<TField>(this, column.Name, column.DataType, column.Size));
            FFields.back()->SetFieldNo(int(FFields.size()) - 1);
        }
        return;
    }
    for (auto& field : FFields) {
        if (field->FieldKind() != TFieldKind::fkData) {
            field->SetFieldNo(-1);
            continue;
        }
        auto it = std::find_if(FColumns.begin(), FColumns.end(), [&](const TColumnInfo& c) {
            return c.Name.compare(field->FieldName(), Qt::CaseInsensitive) == 0;
        });
        if (it == FColumns.end())
            DatabaseError(QStringLiteral("полето %1 липсва в резултата.").arg(field->FieldName()));
        field->SetFieldNo(int(it - FColumns.begin()));
        field->Bind(it->DataType, it->Size);
    }
}

TField* TDataSet::FindField(const QString& name) const {
    for (const auto& field : FFields)
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const {
    TField* field = FindField(name);
    if (!field)
        DatabaseError(QStringLiteral("няма поле %1.").arg(name));
    return field;
}

int TDataSet::IndexOfField(const TField* field) const {
    for (std::size_t i = 0; i < FFields.size(); ++i)
        if (FFields[i].get() == field)
            return int(i);
    return -1;
}

void TDataSet::MoveField(TField* field, int newIndex) {
    const int from = IndexOfField(field);
    if (from < 0 || newIndex < 0 || newIndex >= FieldCount() || from == newIndex)
        return;
    auto owned = std::move(FFields[std::size_t(from)]);
    FFields.erase(FFields.begin() + from);
    FFields.insert(FFields.begin() + newIndex, std::move(owned));
    DataEvent(TDataEvent::deLayoutChange);
}

// ---- the view ----------------------------------------------------------------------------

bool TDataSet::Accepts(const TRecord* record) {
    if (!OnFilterRecord)
        return true;
    bool accept = true;
    FFilterRecord = record;
    FCalcFor = nullptr;
    struct TReset {
        TDataSet* D;
        ~TReset() {
            D->FFilterRecord = nullptr;
            D->FCalcFor = nullptr;
        }
    } reset{this};
    OnFilterRecord(*this, accept);
    return accept;
}

void TDataSet::BuildView() {
    FView.clear();
    FView.reserve(FRows.size());
    for (std::size_t i = 0; i < FRows.size(); ++i)
        if (Accepts(FRows[i].get()))
            FView.push_back(int(i));
    InvalidatePositions();
}

void TDataSet::SetFiltered(bool filtered) {
    if (Active()) {
        CheckBrowseMode();
        FFiltered = filtered;
        if (filtered)
            BuildView();
        InvalidatePositions();
        FCur = ViewCount() > 0 ? 0 : -1;
        FBof = true;
        FEof = ViewCount() == 0;
        DataEvent(TDataEvent::deDataSetChange);
        if (AfterScroll)
            AfterScroll(*this);
    } else {
        FFiltered = filtered;
    }
}

void TDataSet::Resync() {
    const TBookmark current = GetBookmark();
    if (FFiltered)
        BuildView();
    InvalidatePositions();
    const int pos = current.IsNull() ? -1 : ViewPosOfSerial(current.Serial);
    FCur = pos >= 0 ? pos : (ViewCount() > 0 ? std::min(std::max(FCur, 0), ViewCount() - 1) : -1);
    FBof = FEof = false;
    if (ViewCount() == 0)
        FBof = FEof = true;
    DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::RebuildPositions() const {
    FBaseOfSerial.assign(std::size_t(FLastSerial) + 1, -1);
    for (std::size_t i = 0; i < FRows.size(); ++i)
        FBaseOfSerial[FRows[i]->Serial()] = int(i);
    FViewOfBase.clear();
    if (FFiltered) {
        FViewOfBase.assign(FRows.size(), -1);
        for (std::size_t v = 0; v < FView.size(); ++v)
            FViewOfBase[std::size_t(FView[v])] = int(v);
    }
    FPositionsValid = true;
}

int TDataSet::BasePosOfSerial(std::uint32_t serial) const {
    if (!FPositionsValid)
        RebuildPositions();
    if (serial == 0 || serial >= FBaseOfSerial.size())
        return -1;
    return FBaseOfSerial[serial];
}

int TDataSet::ViewPosOfSerial(std::uint32_t serial) const {
    const int base = BasePosOfSerial(serial);
    if (base < 0 || !FFiltered)
        return base;
    return FViewOfBase[std::size_t(base)];
}

const TRecord* TDataSet::ActiveRecord() const {
    if (FFilterRecord)
        return FFilterRecord;
    if (FCur < 0 || FCur >= ViewCount())
        return nullptr;
    return ViewRecord(FCur);
}

// ---- cursor ------------------------------------------------------------------------------

int TDataSet::RecordCount() const {
    return Active() ? ViewCount() : 0;
}

int TDataSet::RecNo() const {
    if (!Active() || FState == TDataSetState::dsInsert)
        return FState == TDataSetState::dsInsert ? FInsertPos + 1 : 0;
    return FCur + 1;
}

void TDataSet::MoveTo(int viewPos, bool notify) {
    const int old = FCur;
    FCur = viewPos;
    FCalcFor = nullptr;
    if (notify)
        FinishScroll(old);
}

void TDataSet::FinishScroll(int oldPos) {
    if (oldPos == FCur)
        return;
    DataEvent(TDataEvent::deDataSetScroll, nullptr, FCur - oldPos);
    if (AfterScroll)
        AfterScroll(*this);
}

void TDataSet::SetRecNo(int recNo) {
    CheckBrowseMode();
    if (recNo < 1 || recNo > ViewCount())
        return;
    FBof = FEof = false;
    MoveTo(recNo - 1);
}

void TDataSet::First() {
    CheckBrowseMode();
    MoveTo(ViewCount() > 0 ? 0 : -1);
    FBof = true;
    FEof = ViewCount() == 0;
}

void TDataSet::Last() {
    CheckBrowseMode();
    MoveTo(ViewCount() - 1);
    FEof = true;
    FBof = ViewCount() == 0;
}

void TDataSet::Next() {
    CheckBrowseMode();
    if (FCur + 1 < ViewCount()) {
        FBof = FEof = false;
        MoveTo(FCur + 1);
    } else {
        FEof = true;
    }
}

void TDataSet::Prior() {
    CheckBrowseMode();
    if (FCur > 0) {
        FBof = FEof = false;
        MoveTo(FCur - 1);
    } else {
        FBof = true;
    }
}

int TDataSet::MoveBy(int distance) {
    CheckBrowseMode();
    if (ViewCount() == 0)
        return 0;
    const int target = std::clamp(FCur + distance, 0, ViewCount() - 1);
    const int moved = target - FCur;
    FBof = FEof = false;
    if (moved != distance) {
        if (distance > 0)
            FEof = true;
        else
            FBof = true;
    }
    MoveTo(target);
    return moved;
}

bool TDataSet::FindFirst() {
    const int old = FCur;
    First();
    return FCur != old;
}

bool TDataSet::FindLast() {
    const int old = FCur;
    Last();
    return FCur != old;
}

bool TDataSet::FindNext() {
    const int old = FCur;
    Next();
    return FCur != old;
}

bool TDataSet::FindPrior() {
    const int old = FCur;
    Prior();
    return FCur != old;
}

bool TDataSet::Locate(const QString& fieldName, const QVariant& value) {
    CheckActive();
    CheckBrowseMode();
    const TField* field = FieldByName(fieldName);
    for (int pos = 0; pos < ViewCount(); ++pos) {
        FFilterRecord = ViewRecord(pos);
        const QVariant candidate = GetFieldValue(field);
        FFilterRecord = nullptr;
        FCalcFor = nullptr;
        if (dbvalue::Equal(candidate, value, field->DataType())) {
            FBof = FEof = false;
            MoveTo(pos);
            return true;
        }
    }
    return false;
}

QVariant TDataSet::Lookup(const QString& keyField, const QVariant& value,
                          const QString& resultField) const {
    if (!Active())
        return QVariant();
    const TField* key = FieldByName(keyField);
    const TField* result = FieldByName(resultField);
    auto* self = const_cast<TDataSet*>(this);
    const TRecord* saved = FFilterRecord;
    for (int pos = 0; pos < ViewCount(); ++pos) {
        self->FFilterRecord = ViewRecord(pos);
        self->FCalcFor = nullptr;
        if (dbvalue::Equal(GetFieldValue(key), value, key->DataType())) {
            QVariant found = GetFieldValue(result);
            self->FFilterRecord = saved;
            self->FCalcFor = nullptr;
            return found;
        }
    }
    self->FFilterRecord = saved;
    self->FCalcFor = nullptr;
    return QVariant();
}

// ---- bookmarks ---------------------------------------------------------------------------

TBookmark TDataSet::GetBookmark() const {
    if (!Active() || FCur < 0 || FCur >= ViewCount())
        return TBookmark{};
    return TBookmark{ViewRecord(FCur)->Serial()};
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
    return Active() && !bookmark.IsNull() && ViewPosOfSerial(bookmark.Serial) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    CheckActive();
    CheckBrowseMode();
    const int pos = bookmark.IsNull() ? -1 : ViewPosOfSerial(bookmark.Serial);
    if (pos < 0)
        DatabaseError(QStringLiteral("записът вече не съществува."));
    FBof = FEof = false;
    MoveTo(pos);
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
    const int pa = a.IsNull() ? -1 : BasePosOfSerial(a.Serial);
    const int pb = b.IsNull() ? -1 : BasePosOfSerial(b.Serial);
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

// ---- editing -----------------------------------------------------------------------------

void TDataSet::SetState(TDataSetState state) {
    if (FState == state)
        return;
    FState = state;
    DataEvent(TDataEvent::deUpdateState);
}

void TDataSet::CheckBrowseMode() {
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
    CheckActive();
    CheckCanModify();
    CheckBrowseMode();
    FBuffer.assign(FColumns.size(), QVariant());
    FChanged.assign(FColumns.size(), false);
    FModified = false;
    FInsertPos = ViewCount();
    FCalcFor = nullptr;
    SetState(TDataSetState::dsInsert);
    if (OnNewRecord)
        OnNewRecord(*this);
    DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::Insert() {
    CheckActive();
    CheckCanModify();
    CheckBrowseMode();
    FBuffer.assign(FColumns.size(), QVariant());
    FChanged.assign(FColumns.size(), false);
    FModified = false;
    FInsertPos = FCur < 0 ? 0 : FCur;
    FCalcFor = nullptr;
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
    const TRecord* record = ViewRecord(FCur);
    FBuffer.resize(FColumns.size());
    for (std::size_t i = 0; i < FColumns.size(); ++i)
        FBuffer[i] = record->Value(int(i));
    FChanged.assign(FColumns.size(), false);
    FModified = false;
    FCalcFor = nullptr;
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
        TRecord::Ptr stored = DoInsertRecord(FBuffer, NextSerial());
        // The new record goes where it was inserted: before the current one, or at the end.
        int base = int(FRows.size());
        if (FInsertPos < ViewCount())
            base = BaseIndex(FInsertPos);
        const std::uint32_t serial = stored->Serial();
        const bool atEnd = base == int(FRows.size());
        FRows.insert(FRows.begin() + base, std::move(stored));
        bool passes = true;
        if (FFiltered) {
            if (!atEnd)
                for (int& b : FView)
                    if (b >= base)
                        ++b;
            passes = Accepts(FRows[std::size_t(base)].get());
            if (passes)
                FView.insert(std::lower_bound(FView.begin(), FView.end(), base), base);
        }
        if (atEnd && FPositionsValid) {
            // Appending keeps every other position: extend the tables instead of rebuilding them.
            FBaseOfSerial.resize(std::size_t(serial) + 1, -1);
            FBaseOfSerial[serial] = base;
            if (FFiltered)
                FViewOfBase.push_back(passes ? int(FView.size()) - 1 : -1);
        } else {
            InvalidatePositions();
        }
        const int pos = ViewPosOfSerial(serial);
        FCur = pos >= 0 ? pos : std::min(FInsertPos, ViewCount() - 1);
    } else {
        const int base = BaseIndex(FCur);
        FRows[std::size_t(base)] = DoUpdateRecord(*FRows[std::size_t(base)], FBuffer, FChanged);
    }
    FBuffer.clear();
    FChanged.clear();
    FModified = false;
    FInsertPos = -1;
    FCalcFor = nullptr;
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
    FCalcFor = nullptr;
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
    DoDeleteRecord(*FRows[std::size_t(base)]);
    FRows.erase(FRows.begin() + base);
    if (FFiltered) {
        FView.erase(FView.begin() + FCur);
        for (int& b : FView)
            if (b > base)
                --b;
    }
    InvalidatePositions();
    if (FCur >= ViewCount())
        FCur = ViewCount() - 1;
    FCalcFor = nullptr;
    FBof = FEof = ViewCount() == 0;
    DataEvent(TDataEvent::deDataSetChange);
    if (AfterScroll)
        AfterScroll(*this);
}

// ---- peeking -----------------------------------------------------------------------------

int TDataSet::DisplayRowCount() const {
    if (!Active())
        return 0;
    return ViewCount() + (FState == TDataSetState::dsInsert ? 1 : 0);
}

TBookmark TDataSet::BookmarkOfRow(int row) const {
    if (!Active() || row < 0 || row >= DisplayRowCount())
        return TBookmark{};
    int viewPos = row;
    if (FState == TDataSetState::dsInsert) {
        if (row == FInsertPos)
            return TBookmark{}; // the new record has none until it is posted
        if (row > FInsertPos)
            --viewPos;
    }
    return TBookmark{ViewRecord(viewPos)->Serial()};
}

int TDataSet::DisplayRowOfCurrent() const {
    if (!Active())
        return -1;
    if (FState == TDataSetState::dsInsert)
        return FInsertPos;
    return FCur;
}

bool TDataSet::BeginPeek(int row) const {
    auto* self = const_cast<TDataSet*>(this);
    self->FFilterRecord = nullptr;
    FCalcFor = nullptr;
    if (!Active() || row < 0 || row >= DisplayRowCount())
        return false;
    const bool editing = FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert;
    if (editing && row == DisplayRowOfCurrent())
        return true; // the edit buffer is what fields read anyway
    int viewPos = row;
    if (FState == TDataSetState::dsInsert && row > FInsertPos)
        --viewPos;
    self->FFilterRecord = ViewRecord(viewPos);
    return true;
}

void TDataSet::EndPeek() const {
    const_cast<TDataSet*>(this)->FFilterRecord = nullptr;
    FCalcFor = nullptr;
}

// ---- field values ------------------------------------------------------------------------

QVariant TDataSet::GetFieldValue(const TField* field) const {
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
    if (!FFilterRecord && (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert))
        return dbvalue::ToFieldType(FBuffer[std::size_t(column)], field->DataType());
    const TRecord* record = ActiveRecord();
    if (!record)
        return QVariant();
    return dbvalue::ToFieldType(record->Value(column), field->DataType());
}

QVariant TDataSet::CalculatedValue(const TField* field) const {
    const int index = IndexOfField(field);
    const void* key = FFilterRecord ? static_cast<const void*>(FFilterRecord)
                      : (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
                          ? static_cast<const void*>(&FBuffer)
                          : static_cast<const void*>(ActiveRecord());
    if (!key)
        return QVariant();
    if (FCalcFor != key && !FInCalc) {
        FCalcBuffer.assign(FFields.size(), QVariant());
        FCalcFor = key;
        if (OnCalcFields) {
            FInCalc = true;
            struct TReset {
                const TDataSet* D;
                ~TReset() { D->FInCalc = false; }
            } reset{this};
            OnCalcFields(const_cast<TDataSet&>(*this));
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
    const std::size_t column = std::size_t(field->FieldNo());
    FBuffer[column] = coerced;
    FChanged[column] = true;
    FModified = true;
    FCalcFor = nullptr;
    DataEvent(TDataEvent::deFieldChange, field);
    if (field->OnChange)
        field->OnChange(field);
}

// ---- sorting -----------------------------------------------------------------------------

void TDataSet::SortRows(const std::function<bool(const TRecord&, const TRecord&)>& less) {
    CheckBrowseMode();
    const TBookmark current = GetBookmark();
    std::stable_sort(FRows.begin(), FRows.end(),
                     [&](const TRecord::Ptr& a, const TRecord::Ptr& b) { return less(*a, *b); });
    InvalidatePositions();
    if (FFiltered)
        BuildView();
    const int pos = current.IsNull() ? -1 : ViewPosOfSerial(current.Serial);
    FCur = pos >= 0 ? pos : (ViewCount() > 0 ? 0 : -1);
    FCalcFor = nullptr;
    DataEvent(TDataEvent::deDataSetChange);
}

std::size_t TDataSet::MemoryUsage() const {
    std::size_t bytes = FRows.capacity() * sizeof(TRecord::Ptr) + FView.capacity() * sizeof(int);
    for (const auto& row : FRows)
        bytes += row->SizeInBytes() + 16; // the allocator's own header, roughly
    bytes += (FBaseOfSerial.capacity() + FViewOfBase.capacity()) * sizeof(int);
    return bytes;
}

// ---- notifications -----------------------------------------------------------------------

void TDataSet::EnableControls() {
    if (FDisableCount == 0)
        return;
    // The last enable always tells of one data change: controls resynchronise from here.
    if (--FDisableCount == 0) {
        FEventPending = false;
        if (FStatePending) {
            FStatePending = false;
            DataEvent(TDataEvent::deUpdateState);
        }
        DataEvent(TDataEvent::deDataSetChange);
    }
}

void TDataSet::DataEvent(TDataEvent event, TField* field, int distance) {
    if (FDisableCount > 0) {
        if (event != TDataEvent::deUpdateRecord) {
            FEventPending = true;
            if (event == TDataEvent::deUpdateState)
                FStatePending = true;
            return;
        }
    }
    const std::vector<TDataSource*> sources = FDataSources;
    for (TDataSource* source : sources)
        source->DataEvent(event, field, distance);
}
