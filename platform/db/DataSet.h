#pragma once
// The one cursor model that every dataset shares: fields, states, a current record, bookmarks,
// record filters, an edit buffer, and notifications to data sources. Tables, queries and the
// memory table are kinds of it; they supply the rows and store what is posted.
#include <QString>
#include <QVariant>
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/db/Field.h"
#include "platform/db/detail/Record.h"

class TDataSource;

// A row position that stays valid while the dataset stays open, also after other records were
// edited, deleted or appended. Opaque; compare through the dataset.
struct TBookmark {
    std::uint32_t Serial = 0;
    bool IsNull() const { return Serial == 0; }
    bool operator==(const TBookmark&) const = default;
    QString ToString() const;
    static TBookmark FromString(const QString& text);
};

// A result column as the dataset's kind read it.
struct TColumnInfo {
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0;
};

class TDataSet {
public:
    TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;
    virtual ~TDataSet();

    QString Name;
    int Tag = 0;
    virtual QString ClassName() const = 0;

    // Open and close. Opening binds the declared fields to the result by name without regard to
    // case (EDatabaseError when one is missing) or, with none declared, makes one field per
    // column. The cursor then stands on the first record.
    void Open();
    void Close();
    bool Active() const { return FState != TDataSetState::dsInactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const { return FState; }

    // Fields. Declared fields (AddField before opening) persist across opening and closing;
    // fields made from the columns live only while the dataset is open.
    TField* AddField(const QString& name, TFieldType type, int size = 0);
    const std::vector<std::unique_ptr<TField>>& Fields() const { return FFields; }
    int FieldCount() const { return int(FFields.size()); }
    TField* FieldByIndex(int i) const { return FFields.at(std::size_t(i)).get(); }
    TField* FindField(const QString& name) const;
    TField* FieldByName(const QString& name) const; // EDatabaseError when missing
    int IndexOfField(const TField* field) const;
    void MoveField(TField* field, int newIndex);
    std::function<void(TDataSet& dataSet)> OnCalcFields;

    // Cursor. Record numbers count from 1 over the records that pass the filter.
    int RecordCount() const;
    int RecNo() const; // 0 when there is no current record
    void SetRecNo(int recNo);
    bool IsEmpty() const { return RecordCount() == 0; }
    bool Bof() const { return FBof; }
    bool Eof() const { return FEof; }
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance); // returns how far it moved
    bool FindFirst();
    bool FindLast();
    bool FindNext(); // moves when it can, tells whether it moved
    bool FindPrior();
    // Goes to the first record whose field equals the value exactly.
    bool Locate(const QString& fieldName, const QVariant& value);
    // The value of ResultField in the first record whose KeyField equals the value, without
    // moving; a null QVariant when there is none.
    QVariant Lookup(const QString& keyField, const QVariant& value,
                    const QString& resultField) const;

    // Bookmarks.
    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark& bookmark); // EDatabaseError when no longer valid
    bool BookmarkValid(const TBookmark& bookmark) const;
    // Negative, zero or positive by the order of the two records in the dataset.
    int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;

    // Editing. Assignments stay in the edit buffer until Post and are undone by Cancel. Every
    // Post and Delete is stored when it returns.
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const { return FModified; }
    virtual bool CanModify() const { return true; }
    std::function<void(TDataSet&)> BeforePost;
    std::function<void(TDataSet&)> AfterPost;
    std::function<void(TDataSet&)> AfterScroll;
    std::function<void(TDataSet&)> OnNewRecord;

    // Record filter: while Filtered, only records the handler accepts are in the dataset.
    // Assigning Filtered, also true again, tests every record anew and goes to the first.
    std::function<void(TDataSet& dataSet, bool& accept)> OnFilterRecord;
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool filtered);

    // Controls: nested; while disabled, data sources hear nothing, and they hear one
    // data-change notification when the last EnableControls runs.
    void DisableControls() { ++FDisableCount; }
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // Rows as a grid shows them: the records that pass, and while inserting the new record at
    // its place. Peeking makes a row the one that fields read, without moving the cursor or
    // telling anyone; EndPeek returns to the current record. Use TPeekGuard.
    int DisplayRowCount() const;
    int DisplayRowOfCurrent() const;        // -1 when there is none
    TBookmark BookmarkOfRow(int row) const; // null for the row being inserted
    bool BeginPeek(int row) const;          // false when the row does not exist
    void EndPeek() const;

    // For fields: the value of a field in the active record, and its assignment.
    QVariant GetFieldValue(const TField* field) const;
    void SetFieldValue(TField* field, const QVariant& value);
    // The name that messages use for this dataset (the table's name where there is one).
    virtual QString DisplayName() const { return Name; }
    // Tells the controls that fields changed their display (visibility, labels, order).
    void LayoutChanged() { DataEvent(TDataEvent::deLayoutChange); }
    // Approximate bytes held by the rows, for measurements.
    std::size_t MemoryUsage() const;
    // Records held in full at the moment; a kind that reads rows lazily holds at most
    // WindowSize of them, whatever the number of rows.
    int LoadedRecordCount() const;
    static constexpr int WindowSize = 4096;
    // Called about every 50 ms while a long read or sort runs, for the program to repaint; the
    // read goes on beside it. The handler may read the dataset's rows, never change or move it.
    std::function<void()> OnProgress;

protected:
    // What a kind supplies. DoOpen fills the columns and the rows (through AddRow).
    virtual void DoOpen(std::vector<TColumnInfo>& columns) = 0;
    virtual void DoClose() {}
    // Stores a new record; returns the stored row (with its assigned values and row id).
    virtual TRecord::Ptr DoInsertRecord(const std::vector<QVariant>& values,
                                        std::uint32_t serial) = 0;
    // Stores changed values of an existing record; returns the stored row.
    virtual TRecord::Ptr DoUpdateRecord(const TRecord& old, const std::vector<QVariant>& values,
                                        const std::vector<bool>& changed) = 0;
    virtual void DoDeleteRecord(const TRecord& record) = 0;
    [[noreturn]] void DatabaseError(const QString& message) const;
    void CheckActive() const;

    // For kinds: rows in storage order, appended while opening; a kind that can read a row again
    // by its row id adds only the id (and its record when it has it) and reads the records
    // through DoFetchRecords when fields need them.
    // A row numbered by its kind has a serial above LastSerial().
    void AddRow(TRecord::Ptr row) {
        const std::int64_t rowId = row->RowId();
        const std::uint32_t serial = row->Serial();
        FLastSerial = std::max(FLastSerial, serial);
        FRows.push_back(TRowSlot{std::move(row), rowId, serial});
    }
    void ReserveRows(std::size_t count) { FRows.reserve(count); }
    void AddRowId(std::int64_t rowId) {
        FRows.push_back(TRowSlot{nullptr, rowId, NextSerial()});
        FLazy = true;
    }
    // Reads the records of the row ids, one per id in that order, each with the serial given;
    // a row that is no longer stored comes back as a null pointer.
    virtual void DoFetchRecords(std::span<const std::int64_t> rowIds,
                                std::span<const std::uint32_t> serials,
                                std::vector<TRecord::Ptr>& records);
    // The ids of the stored rows whose column equals an integer, for Locate on rows read by id;
    // false when the kind cannot tell.
    virtual bool DoFindRowIds(int column, qint64 value, std::vector<std::int64_t>& rowIds) {
        return false;
    }
    // Calls OnProgress when 50 ms passed since the last call.
    void Progress() const;
    // For lazy kinds: the row ids and serials in the current order, and that order replaced by a
    // permutation of it (the present positions in their new order); the current record is kept.
    std::vector<std::pair<std::int64_t, std::uint32_t>> RowIdentities() const;
    void ReorderRows(const std::vector<std::uint32_t>& positions);
    std::uint32_t NextSerial() { return ++FLastSerial; }
    std::uint32_t LastSerial() const { return FLastSerial; }
    const std::vector<TColumnInfo>& Columns() const { return FColumns; }
    // Reorders the rows (stable) by a comparison of records; the current record is kept.
    void SortRows(const std::function<bool(const TRecord&, const TRecord&)>& less);
    void DataEvent(TDataEvent event, TField* field = nullptr, int distance = 0);
    void Resync(); // re-applies the filter, keeps the current record where it can

private:
    friend class TDataSource;
    void BindFields();
    void SetState(TDataSetState state);
    void CheckBrowseMode();
    void CheckCanModify() const;
    void StartInsert(bool atEnd); // at the end, or before the current record
    int ViewCount() const { return FFiltered ? int(FView.size()) : int(FRows.size()); }
    int BaseIndex(int viewPos) const { return FFiltered ? FView[std::size_t(viewPos)] : viewPos; }
    const TRecord* ViewRecord(int viewPos) const { return RecordAt(BaseIndex(viewPos)); }
    // The record of a row, read when it is not held; the oldest records read are let go when
    // more than WindowSize are held.
    const TRecord* RecordAt(int base) const {
        const TRowSlot& slot = FRows[std::size_t(base)];
        if (!slot.Record)
            Fetch(base);
        return slot.Record.get();
    }
    void Fetch(int base) const;
    int BaseIndexOfCurrent() const {
        return FCur >= 0 && FCur < ViewCount() ? BaseIndex(FCur) : -1;
    }
    void ForgetRecords() const;
    const TRecord* ActiveRecord() const;
    void BuildView();
    bool Accepts(const TRecord* record);
    int ViewPosOfSerial(std::uint32_t serial) const; // -1 when not in the view
    int BasePosOfSerial(std::uint32_t serial) const;
    void InvalidatePositions() { FPositionsValid = false; }
    void RebuildPositions() const;
    void MoveTo(int viewPos, bool notify = true);
    void FinishScroll(int oldPos);
    QVariant CalculatedValue(const TField* field) const;

    std::vector<std::unique_ptr<TField>> FFields;
    bool FDefaultFields = false; // made from the columns at opening, dropped at closing
    std::vector<TColumnInfo> FColumns;
    // A row: its identity, and its record while it is held.
    struct TRowSlot {
        mutable TRecord::Ptr Record;
        std::int64_t RowId = 0;
        std::uint32_t Serial = 0;
    };
    std::vector<TRowSlot> FRows; // storage order, or the order of the last sort
    bool FLazy = false;          // records can be read again by row id, and are let go
    mutable std::deque<std::uint32_t> FLoaded; // serials of the records read, oldest first
    mutable const TRecord* FPinned = nullptr;  // a record that must stay held
    std::vector<int> FView; // base indexes of the records that pass, while filtered
    std::vector<TDataSource*> FDataSources;

    TDataSetState FState = TDataSetState::dsInactive;
    int FCur = -1; // view position of the current record
    bool FBof = true;
    bool FEof = true;
    bool FFiltered = false;
    int FDisableCount = 0;
    bool FEventPending = false;
    bool FStatePending = false;

    std::vector<QVariant> FBuffer; // the edit buffer, one value per column
    std::vector<bool> FChanged;
    bool FModified = false;
    int FInsertPos = -1; // view position the inserted record goes to

    // The record being tested by the filter or peeked; a peek of a const dataset sets it too.
    mutable const TRecord* FFilterRecord = nullptr;

    mutable std::vector<QVariant> FCalcBuffer;
    mutable const void* FCalcFor = nullptr;
    mutable bool FInCalc = false;

    std::uint32_t FLastSerial = 0;
    mutable std::vector<int> FBaseOfSerial; // by serial: base index, or -1
    mutable std::vector<int> FViewOfBase;   // by base index: view position, or -1
    mutable bool FPositionsValid = false;
};

// Peeks one display row of a dataset for as long as it lives.
class TPeekGuard {
public:
    TPeekGuard(const TDataSet& dataSet, int row) : FDataSet(dataSet), FOk(dataSet.BeginPeek(row)) {}
    ~TPeekGuard() { FDataSet.EndPeek(); }
    bool Ok() const { return FOk; }

private:
    const TDataSet& FDataSet;
    bool FOk;
};
