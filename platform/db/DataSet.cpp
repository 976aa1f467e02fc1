#include "platform/db/DataSet.h"

#include <QObject>
#include <algorithm>

#include "platform/db/DataSource.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/detail/ReadBeside.h"
#include "platform/db/detail/Record.h"
#include "platform/db/detail/RowWindow.h"
#include "platform/db/detail/ValueCompare.h"

TDataSet::TDataSet()
    : FWindow(std::make_unique<TRowWindow>(
          WindowSize,
          [this](std::span<const std::int64_t> rowIds, std::span<const std::uint32_t> serials,
                 std::vector<TRecordPtr>& records) { FetchRecords(rowIds, serials, records); })) {}

TDataSet::~TDataSet() {
    FRead.reset(); // cancelled: its threads are joined and its end never comes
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
    std::exception_ptr failure;
    OpenBeside([&failure](std::exception_ptr error) { failure = error; });
    FinishRead();
    if (failure)
        std::rethrow_exception(failure);
}

void TDataSet::OpenBeside(TReadDone done) {
    FinishRead();
    TReadPlan plan;
    if (FState == TDataSetState::dsInactive) {
        FWindow->Clear();
        FColumns.clear();
        try {
            DoOpen(FColumns, plan);
        } catch (...) { // closes what was opened, and hands the error on
            ForgetFailedOpen();
            const std::exception_ptr failure = std::current_exception();
            plan = TReadPlan();
            plan.Apply = [failure] { std::rethrow_exception(failure); };
        }
    }
    StartRead(std::move(plan), FState == TDataSetState::dsInactive, std::move(done));
}

void TDataSet::StartReorder(TReadPlan plan, TReadDone done) {
    StartRead(std::move(plan), false, std::move(done));
}

void TDataSet::StartRead(TReadPlan plan, bool opens, TReadDone done) {
    if (!FReadContext)
        FReadContext = std::make_unique<QObject>();
    FReadOpens = opens;
    auto apply = std::move(plan.Apply);
    FRead = std::make_unique<TBesideTask>(
        FReadContext.get(), std::move(plan.Works),
        [this, opens, apply = std::move(apply),
         done = std::move(done)](std::exception_ptr failure) {
            FRead.reset();
            FReadOpens = false;
            try {
                if (failure)
                    std::rethrow_exception(failure);
                if (apply)
                    apply();
                if (opens)
                    FinishOpen();
            } catch (...) {
                failure = std::current_exception();
                if (opens)
                    ForgetFailedOpen();
            }
            if (done)
                done(failure);
        },
        std::move(plan.Interrupt));
}

void TDataSet::FinishRead() {
    while (FRead) // its end may start another
        FRead->Wait();
}

void TDataSet::FinishReadNow() const {
    FRead->Wait();
}

void TDataSet::ForgetFailedOpen() {
    FWindow->Clear();
    FColumns.clear();
    DoClose();
    if (FDefaultFields) {
        FFields.clear();
        FDefaultFields = false;
    }
}

void TDataSet::FinishOpen() {
    BindFields();
    ForgetCalculated();
    FState = TDataSetState::dsBrowse;
    if (FFiltered)
        ApplyFilter();
    SetCursor(ViewCount() > 0 ? 0 : -1);
    FBof = true;
    FEof = ViewCount() == 0;
    DataEvent(TDataEvent::deUpdateState);
    DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::Close() {
    FinishRead();
    if (!Active())
        return;
    FState = TDataSetState::dsInactive;
    FBuffer.clear();
    FChanged.clear();
    FModified = false;
    FPeek.reset();
    ForgetCalculated();
    FWindow->Clear();
    FCur = -1;
    FBof = FEof = true;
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
    FinishPendingOpen();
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

// ---- the view ----------------------------------------------------------------------------

int TDataSet::ViewCount() const {
    return FWindow->ViewCount();
}

int TDataSet::BaseIndex(int viewPos) const {
    return FWindow->BaseOf(viewPos);
}

TRecordHandle TDataSet::ViewRecord(int viewPos) {
    return FWindow->Record(FWindow->BaseOf(viewPos));
}

void TDataSet::SetCursor(int viewPos) {
    FCur = viewPos;
    FWindow->SetCurrent(
        viewPos >= 0 && viewPos < ViewCount() ? FWindow->Serial(FWindow->BaseOf(viewPos)) : 0);
}

bool TDataSet::Accepts(const TRecordHandle& record) {
    if (!OnFilterRecord)
        return true;
    bool accept = true;
    FPeek = record;
    ForgetCalculated();
    struct TReset {
        TDataSet* D;
        ~TReset() {
            D->FPeek.reset();
            D->ForgetCalculated();
        }
    } reset{this};
    OnFilterRecord(*this, accept);
    return accept;
}

void TDataSet::ApplyFilter() {
    FWindow->Filter([this](const TRecordHandle& record) { return Accepts(record); });
}

void TDataSet::SetFiltered(bool filtered) {
    if (Active()) {
        CheckBrowseMode();
        FFiltered = filtered;
        if (filtered)
            ApplyFilter();
        else
            FWindow->Unfilter();
        SetCursor(ViewCount() > 0 ? 0 : -1);
        FBof = true;
        FEof = ViewCount() == 0;
        DataEvent(TDataEvent::deDataSetChange);
        if (AfterScroll)
            AfterScroll(*this);
    } else {
        FFiltered = filtered;
    }
}

TRecordHandle TDataSet::ActiveRecord() {
    if (FPeek)
        return FPeek;
    if (FCur < 0 || FCur >= ViewCount())
        return TRecordHandle();
    return ViewRecord(FCur);
}

// ---- sorting -----------------------------------------------------------------------------

void TDataSet::KeepCurrent(const TBookmark& current) {
    const int pos = current.IsNull() ? -1 : FWindow->ViewOfSerial(current.Serial);
    SetCursor(pos >= 0 ? pos : (ViewCount() > 0 ? 0 : -1));
    ForgetCalculated();
    DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::SortRows(const std::function<bool(const TRecord&, const TRecord&)>& less) {
    CheckBrowseMode();
    const TBookmark current = GetBookmark();
    FWindow->Sort(less);
    KeepCurrent(current);
}

std::size_t TDataSet::MemoryUsage() const {
    return FWindow->MemoryUsage();
}

int TDataSet::LoadedRecordCount() const {
    return FWindow->HeldCount();
}

// ---- the rows of a kind ------------------------------------------------------------------

void TDataSet::AddRow(TRecordPtr row) {
    FWindow->AddRow(std::move(row));
}

void TDataSet::ReserveRows(std::size_t count) {
    FWindow->Reserve(count);
}

void TDataSet::AddRowId(std::int64_t rowId) {
    FWindow->AddRowId(rowId);
}

std::uint32_t TDataSet::NextSerial() {
    return FWindow->NextSerial();
}

std::uint32_t TDataSet::LastSerial() const {
    return FWindow->LastSerial();
}

void TDataSet::DoFetchRecords(std::span<const std::int64_t> rowIds, std::span<const std::uint32_t>,
                              std::vector<TRecordPtr>& records) {
    records.clear();
    records.resize(rowIds.size());
}

void TDataSet::FetchRecords(std::span<const std::int64_t> rowIds,
                            std::span<const std::uint32_t> serials,
                            std::vector<TRecordPtr>& records) {
    DoFetchRecords(rowIds, serials, records);
    records.resize(rowIds.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        if (!records[i]) // gone from the table since it was read: an empty row in its place
            records[i] =
                TRecord::Pack(std::vector<QVariant>(FColumns.size()), rowIds[i], serials[i]);
}

std::vector<std::pair<std::int64_t, std::uint32_t>> TDataSet::RowIdentities() const {
    std::vector<std::pair<std::int64_t, std::uint32_t>> rows;
    rows.reserve(std::size_t(FWindow->Count()));
    for (int base = 0; base < FWindow->Count(); ++base)
        rows.emplace_back(FWindow->RowId(base), FWindow->Serial(base));
    return rows;
}

void TDataSet::ReorderRows(const std::vector<std::uint32_t>& positions) {
    CheckBrowseMode();
    const TBookmark current = GetBookmark();
    FWindow->Reorder(positions, {});
    KeepCurrent(current);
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
