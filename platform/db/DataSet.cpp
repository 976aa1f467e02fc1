#include "platform/db/DataSet.h"

#include <algorithm>
#include <chrono>
#include <numeric>

#include "platform/db/DataSource.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/detail/ReadBeside.h"
#include "platform/db/detail/ValueCompare.h"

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
    FLoaded.clear();
    FLazy = false;
    FView.clear();
    FColumns.clear();
    FLastSerial = 0;
    InvalidatePositions();
    try {
        DoOpen(FColumns);
        BindFields();
    } catch (...) {
        FRows.clear();
        FLoaded.clear();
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
    FLoaded.clear();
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
        if (Accepts(RecordAt(int(i))))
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
        FBaseOfSerial[FRows[i].Serial] = int(i);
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

// ---- sorting -----------------------------------------------------------------------------

void TDataSet::SortRows(const std::function<bool(const TRecord&, const TRecord&)>& less) {
    CheckBrowseMode();
    const TBookmark current = GetBookmark();
    for (std::size_t i = 0; i < FRows.size(); ++i)
        RecordAt(int(i)); // a kind that sorts by records holds them all
    std::stable_sort(FRows.begin(), FRows.end(), [&](const TRowSlot& a, const TRowSlot& b) {
        return less(*a.Record, *b.Record);
    });
    InvalidatePositions();
    if (FFiltered)
        BuildView();
    const int pos = current.IsNull() ? -1 : ViewPosOfSerial(current.Serial);
    FCur = pos >= 0 ? pos : (ViewCount() > 0 ? 0 : -1);
    FCalcFor = nullptr;
    DataEvent(TDataEvent::deDataSetChange);
}

std::size_t TDataSet::MemoryUsage() const {
    std::size_t bytes = FRows.capacity() * sizeof(TRowSlot) + FView.capacity() * sizeof(int);
    for (const auto& row : FRows)
        if (row.Record)
            bytes += row.Record->SizeInBytes() + 16; // the allocator's own header, roughly
    bytes += FLoaded.size() * sizeof(std::uint32_t);
    bytes += (FBaseOfSerial.capacity() + FViewOfBase.capacity()) * sizeof(int);
    return bytes;
}

int TDataSet::LoadedRecordCount() const {
    int count = 0;
    for (const auto& row : FRows)
        count += row.Record ? 1 : 0;
    return count;
}

// ---- the row window ----------------------------------------------------------------------

void TDataSet::DoFetchRecords(std::span<const std::int64_t> rowIds, std::span<const std::uint32_t>,
                              std::vector<TRecord::Ptr>& records) {
    records.clear();
    records.resize(rowIds.size());
}

void TDataSet::Fetch(int base) const {
    constexpr int Block = 64;
    // Walking backwards reads the block that ends at the row, else the one that starts there.
    const int size = int(FRows.size());
    const bool backwards = base + 1 < size && FRows[std::size_t(base + 1)].Record &&
                           (base == 0 || !FRows[std::size_t(base - 1)].Record);
    const int first = backwards ? std::max(0, base - Block + 1) : base;
    const int last = backwards ? base : std::min(size - 1, base + Block - 1);
    std::vector<std::int64_t> rowIds;
    std::vector<std::uint32_t> serials;
    std::vector<int> bases;
    rowIds.reserve(Block);
    for (int b = first; b <= last; ++b)
        if (!FRows[std::size_t(b)].Record) {
            rowIds.push_back(FRows[std::size_t(b)].RowId);
            serials.push_back(FRows[std::size_t(b)].Serial);
            bases.push_back(b);
        }
    std::vector<TRecord::Ptr> records;
    auto* self = const_cast<TDataSet*>(this);
    self->DoFetchRecords(rowIds, serials, records);
    for (std::size_t i = 0; i < bases.size(); ++i) {
        TRecord::Ptr& record = records[i];
        if (!record) // gone from the table since it was read: an empty row in its place
            record = TRecord::Pack(std::vector<QVariant>(FColumns.size()), rowIds[i], serials[i]);
        FRows[std::size_t(bases[i])].Record = std::move(record);
        FLoaded.push_back(serials[i]);
    }
    // Let go of the oldest records beyond the window, but not of the ones in use.
    const int keep = BaseIndexOfCurrent();
    std::size_t tries = FLoaded.size();
    while (FLoaded.size() > std::size_t(WindowSize) && tries-- > 0) {
        const std::uint32_t serial = FLoaded.front();
        FLoaded.pop_front();
        const int b = BasePosOfSerial(serial);
        if (b < 0)
            continue;
        const TRowSlot& slot = FRows[std::size_t(b)];
        if (b == base || b == keep || slot.Record.get() == FFilterRecord ||
            slot.Record.get() == FPinned || (b >= first && b <= last)) {
            FLoaded.push_back(serial);
            continue;
        }
        slot.Record.reset();
    }
    FCalcFor = nullptr;
}

void TDataSet::ForgetRecords() const {
    if (!FLazy)
        return;
    for (const TRowSlot& slot : FRows)
        if (slot.Record.get() != FFilterRecord && slot.Record.get() != FPinned)
            slot.Record.reset();
    FLoaded.clear();
    for (const TRowSlot& slot : FRows)
        if (slot.Record)
            FLoaded.push_back(slot.Serial);
    FCalcFor = nullptr;
}

void TDataSet::Progress() const {
    if (!OnProgress)
        return;
    static thread_local std::chrono::steady_clock::time_point last;
    const auto now = std::chrono::steady_clock::now();
    if (now - last < std::chrono::milliseconds(50))
        return;
    last = now;
    OnProgress();
}

std::vector<std::pair<std::int64_t, std::uint32_t>> TDataSet::RowIdentities() const {
    std::vector<std::pair<std::int64_t, std::uint32_t>> rows;
    rows.reserve(FRows.size());
    for (const TRowSlot& slot : FRows)
        rows.emplace_back(slot.RowId, slot.Serial);
    return rows;
}

void TDataSet::ReorderRows(const std::vector<std::uint32_t>& positions) {
    CheckBrowseMode();
    const TBookmark current = GetBookmark();
    // 1. Beside the window, which may go on reading records meanwhile: the rows' identities in
    // their new places, where each row goes, and where each serial now stands.
    std::vector<TRowSlot> rows(FRows.size());
    std::vector<std::uint32_t> placeOf(FRows.size());
    std::vector<int> baseOfSerial(std::size_t(FLastSerial) + 1, -1);
    RunBeside({[&] {
                  for (std::size_t i = 0; i < positions.size(); ++i) {
                      const TRowSlot& old = FRows[positions[i]];
                      rows[i].RowId = old.RowId;
                      rows[i].Serial = old.Serial;
                      placeOf[positions[i]] = std::uint32_t(i);
                      baseOfSerial[old.Serial] = int(i);
                  }
              }},
              [this] { Progress(); });
    // 2. The records held go along with their rows.
    for (std::size_t i = 0; i < FRows.size(); ++i)
        if (FRows[i].Record)
            rows[placeOf[i]].Record = std::move(FRows[i].Record);
    FRows.swap(rows);
    FBaseOfSerial.swap(baseOfSerial);
    FViewOfBase.clear();
    FPositionsValid = true;
    if (FFiltered)
        BuildView();
    const int pos = current.IsNull() ? -1 : ViewPosOfSerial(current.Serial);
    FCur = pos >= 0 ? pos : (ViewCount() > 0 ? 0 : -1);
    FCalcFor = nullptr;
    DataEvent(TDataEvent::deDataSetChange);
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
