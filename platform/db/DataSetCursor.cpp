// The cursor of a dataset: moving, bookmarks, and peeking at rows without moving.
#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/detail/Record.h"
#include "platform/db/detail/RowWindow.h"
#include "platform/db/detail/ValueCompare.h"

QString TBookmark::ToString() const {
    return QString::number(Serial);
}

TBookmark TBookmark::FromString(const QString& text) {
    bool ok = false;
    const uint serial = text.toUInt(&ok);
    return TBookmark{ok ? serial : 0};
}

// ---- cursor ------------------------------------------------------------------------------

int TDataSet::RecordCount() const {
    return Active() ? ViewCount() : 0;
}

int TDataSet::RecNo() const {
    FinishPendingRead();
    if (!Active() || FState == TDataSetState::dsInsert)
        return FState == TDataSetState::dsInsert ? FInsertPos + 1 : 0;
    return FCur + 1;
}

void TDataSet::MoveTo(int viewPos, bool notify) {
    const int old = FCur;
    SetCursor(viewPos);
    ForgetCalculated();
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
    std::vector<std::int64_t> candidates;
    bool isInteger = false;
    const qint64 integer = value.toLongLong(&isInteger);
    // Integers compare alike in SQL and here: only the rows the table names can match.
    const bool byRowIds = FWindow->Lazy() && field->FieldKind() == TFieldKind::fkData &&
                          field->FieldNo() >= 0 &&
                          (field->DataType() == TFieldType::ftInteger ||
                           field->DataType() == TFieldType::ftAutoInc) &&
                          isInteger && value.typeId() != QMetaType::QString &&
                          DoFindRowIds(field->FieldNo(), integer, candidates);
    std::sort(candidates.begin(), candidates.end());
    for (int pos = 0; pos < ViewCount(); ++pos) {
        if (byRowIds && !std::binary_search(candidates.begin(), candidates.end(),
                                            FWindow->RowId(BaseIndex(pos))))
            continue;
        FPeek = ViewRecord(pos);
        ForgetCalculated();
        const QVariant candidate = GetFieldValue(field);
        FPeek.reset();
        ForgetCalculated();
        if (dbvalue::Equal(candidate, value, field->DataType())) {
            FBof = FEof = false;
            MoveTo(pos);
            return true;
        }
    }
    return false;
}

QVariant TDataSet::Lookup(const QString& keyField, const QVariant& value,
                          const QString& resultField) {
    if (!Active())
        return QVariant();
    const TField* key = FieldByName(keyField);
    const TField* result = FieldByName(resultField);
    // The record being peeked stays held by its handle while the others are read.
    const TRecordHandle saved = FPeek;
    struct TRestore {
        TDataSet* D;
        const TRecordHandle& Saved;
        ~TRestore() {
            D->FPeek = Saved;
            D->ForgetCalculated();
        }
    } restore{this, saved};
    for (int pos = 0; pos < ViewCount(); ++pos) {
        FPeek = ViewRecord(pos);
        ForgetCalculated();
        if (dbvalue::Equal(GetFieldValue(key), value, key->DataType()))
            return GetFieldValue(result);
    }
    return QVariant();
}

// ---- bookmarks ---------------------------------------------------------------------------

TBookmark TDataSet::GetBookmark() const {
    if (!Active() || FCur < 0 || FCur >= ViewCount())
        return TBookmark{};
    return TBookmark{FWindow->Serial(BaseIndex(FCur))};
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
    return Active() && !bookmark.IsNull() && FWindow->ViewOfSerial(bookmark.Serial) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    CheckActive();
    CheckBrowseMode();
    const int pos = bookmark.IsNull() ? -1 : FWindow->ViewOfSerial(bookmark.Serial);
    if (pos < 0)
        DatabaseError(QStringLiteral("записът вече не съществува."));
    FBof = FEof = false;
    MoveTo(pos);
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
    FinishPendingRead();
    const int pa = a.IsNull() ? -1 : FWindow->BaseOfSerial(a.Serial);
    const int pb = b.IsNull() ? -1 : FWindow->BaseOfSerial(b.Serial);
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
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
    return TBookmark{FWindow->Serial(BaseIndex(viewPos))};
}

int TDataSet::DisplayRowOfCurrent() const {
    if (!Active())
        return -1;
    if (FState == TDataSetState::dsInsert)
        return FInsertPos;
    return FCur;
}

bool TDataSet::BeginPeek(int row) {
    FPeek.reset();
    ForgetCalculated();
    if (!Active() || row < 0 || row >= DisplayRowCount())
        return false;
    if (Editing() && row == DisplayRowOfCurrent())
        return true; // the edit buffer is what fields read anyway
    int viewPos = row;
    if (FState == TDataSetState::dsInsert && row > FInsertPos)
        --viewPos;
    FPeek = ViewRecord(viewPos);
    return true;
}

void TDataSet::EndPeek() {
    FPeek.reset();
    ForgetCalculated();
}
