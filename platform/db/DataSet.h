#pragma once
// The one cursor model that every dataset shares: fields, states, a current record, bookmarks,
// record filters, an edit buffer, and notifications to data sources. Tables, queries and the
// memory table are kinds of it; they supply the rows and store what is posted.
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/db/Field.h"
#include "platform/db/RecordHandle.h"

class QObject;
class TBesideTask;
class TDataSource;
class TRowWindow;
class TScanOrder;
class TScanPlaces;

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
    bool Active() const {
        FinishPendingOpen();
        return FState != TDataSetState::dsInactive;
    }
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const {
        FinishPendingOpen();
        return FState;
    }

    // Reads beside. OpenBeside opens as Open does, with the long read of the rows on threads
    // beside this one where the kind can (else here, at once); `done` then runs on this thread,
    // from its event loop, with the error or null. Meanwhile data sources hear nothing: for them
    // the dataset is not open yet. The first call that asks the dataset anything (Active,
    // RecordCount, fields, moves, another open...) finishes the read first: it waits for the
    // threads, takes the rows in and runs `done`, so that it answers as after Open. A change of
    // order read beside (TQuery::ReorderBeside) leaves the rows in their present order, to be
    // read and shown so, until it is taken in; what moves or changes the dataset takes it in
    // first. Closing finishes a pending read first; the dataset's end cancels it (no `done`).
    using TReadDone = std::function<void(std::exception_ptr error)>;
    void OpenBeside(TReadDone done);
    bool ReadPending() const { return FRead != nullptr; }
    // Takes in the pending read now (waiting for its threads, without an event loop).
    void FinishRead();

    // Fields. Declared fields (AddField before opening) persist across opening and closing;
    // fields made from the columns live only while the dataset is open.
    TField* AddField(const QString& name, TFieldType type, int size = 0);
    const std::vector<std::unique_ptr<TField>>& Fields() const {
        FinishPendingOpen();
        return FFields;
    }
    int FieldCount() const { return int(Fields().size()); }
    TField* FieldByIndex(int i) const { return Fields().at(std::size_t(i)).get(); }
    TField* FindField(const QString& name) const;
    TField* FieldByName(const QString& name) const; // EDatabaseError when missing
    int IndexOfField(const TField* field) const;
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
    bool FindNext();          // moves when it can, tells whether it moved
    bool FindPrior();
    // Goes to the first record whose field equals the value exactly.
    bool Locate(const QString& fieldName, const QVariant& value);
    // The value of ResultField in the first record whose KeyField equals the value, without
    // moving; a null QVariant when there is none.
    QVariant Lookup(const QString& keyField, const QVariant& value, const QString& resultField);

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
    bool BeginPeek(int row);                // false when the row does not exist
    void EndPeek();

    // For fields: the value of a field in the active record, and its assignment. Reading may
    // read the record from storage into the row window.
    QVariant GetFieldValue(const TField* field);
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

    // Scans of many rows (searches, column sums). Each display row from `from` on (step 1) or
    // back to the first (step -1) is given to `visit` with the values of `fields` and the part of
    // the scan it falls in (0 to ScanParts() - 1). The fields are data fields of this dataset
    // (neither calculated nor looked up); the dataset is browsing. Kinds that read rows by id read
    // the rows far from `from` beside the row window on read connections, in parts side by side:
    // `visit` then runs on several threads at once and in no order, and must touch only the values
    // and what its part owns. `visit` returns true for a row that is found; the scan returns the
    // bookmark of the found row nearest `from`, a null one when none is or when `goOn` returned
    // false. `goOn` runs on the calling thread about every 20 ms; it may process events, never
    // change or move this dataset.
    class TScanRow {
    public:
        // The value of the scan's field i as the field reads it.
        virtual QVariant Value(int i) const = 0;
        // The stored bytes (UTF-8) of the value of field i when it is stored as text; false for
        // Null, numbers and days. A string field reads them as they are.
        virtual bool StoredText(int i, std::string_view& text) const = 0;

    protected:
        ~TScanRow() = default;
    };
    using TRowVisit = std::function<bool(const TScanRow& row, int part)>;
    TBookmark ScanRows(int from, int step, std::span<TField* const> fields, const TRowVisit& visit,
                       const std::function<bool()>& goOn);
    static int ScanParts();
    // Whether ScanRows reads the rows far from its start beside the row window (a kind that
    // reads rows by id, open); else it reads every row through the window.
    bool ScansBeside() const { return Active() && CanScanBeside(); }

protected:
    // What a kind supplies. A long read of rows is left for threads beside this one through a
    // plan: each work runs on a thread of its own and touches only what it owns (a read
    // connection, a copy of the row ids, the values it makes); Apply then runs on this thread and
    // takes their result in. Interrupt (any thread) asks running works to stop, for a dataset
    // that ends meanwhile.
    struct TReadPlan {
        std::vector<std::function<void()>> Works;
        std::function<void()> Apply;
        std::function<void()> Interrupt;
    };
    // DoOpen fills the columns at once, and the rows (through AddRow or AddRowId) at once or
    // through the plan's Apply.
    virtual void DoOpen(std::vector<TColumnInfo>& columns, TReadPlan& plan) = 0;
    // Starts a change of order read through the plan (see ReadPending); Apply reorders the rows.
    void StartReorder(TReadPlan plan, TReadDone done);
    virtual void DoClose() {}
    // Stores a new record; returns the stored row (with its assigned values and row id).
    virtual TRecordPtr DoInsertRecord(const std::vector<QVariant>& values,
                                      std::uint32_t serial) = 0;
    // Stores changed values of an existing record; returns the stored row, same serial.
    virtual TRecordPtr DoUpdateRecord(const TRecord& old, const std::vector<QVariant>& values,
                                      const std::vector<bool>& changed) = 0;
    virtual void DoDeleteRecord(const TRecord& record) = 0;
    [[noreturn]] void DatabaseError(const QString& message) const;
    void CheckActive() const;

    // For kinds: rows in storage order, appended while opening; a kind that can read a row again
    // by its row id adds only the id and reads the records through DoFetchRecords when fields
    // need them. A row numbered by its kind has a serial above LastSerial().
    void AddRow(TRecordPtr row);
    void ReserveRows(std::size_t count);
    void AddRowId(std::int64_t rowId);
    // Reads the records of the row ids, one per id in that order, each with the serial given;
    // a row that is no longer stored comes back as a null pointer.
    virtual void DoFetchRecords(std::span<const std::int64_t> rowIds,
                                std::span<const std::uint32_t> serials,
                                std::vector<TRecordPtr>& records);
    // The ids of the stored rows whose column equals an integer, for Locate on rows read by id;
    // false when the kind cannot tell.
    virtual bool DoFindRowIds(int column, qint64 value, std::vector<std::int64_t>& rowIds) {
        return false;
    }
    // The scan of the rows of an order (a row id's place in it, the ids' range) beside the row
    // window, for ScanRows: `found` becomes the place of the found row nearest the start, -1
    // for none or when `goOn` said stop. False, with nothing visited, when the kind cannot.
    virtual bool CanScanBeside() const { return false; }
    virtual bool DoScanBeside(const TScanOrder& order, std::span<const int> columns,
                              std::span<const TFieldType> types, const TRowVisit& visit,
                              const std::function<bool()>& goOn, std::ptrdiff_t& found) {
        return false;
    }
    // For lazy kinds: the row ids and serials in the current order, and that order replaced by a
    // permutation of it (the present positions in their new order); the current record is kept.
    std::vector<std::pair<std::int64_t, std::uint32_t>> RowIdentities() const;
    void ReorderRows(const std::vector<std::uint32_t>& positions);
    std::uint32_t NextSerial();
    std::uint32_t LastSerial() const;
    const std::vector<TColumnInfo>& Columns() const { return FColumns; }
    // Reorders the rows (stable) by a comparison of records; the current record is kept.
    void SortRows(const std::function<bool(const TRecord&, const TRecord&)>& less);
    void DataEvent(TDataEvent event, TField* field = nullptr, int distance = 0);

private:
    friend class TDataSource;
    void StartRead(TReadPlan plan, bool opens, TReadDone done);
    void FinishOpen();
    void ForgetFailedOpen();
    // The open pending, finished: what every question asks first. The read's end takes its rows
    // in through the dataset itself, so no caller ever sees it half open.
    void FinishPendingOpen() const {
        if (FRead && FReadOpens)
            FinishReadNow();
    }
    // Any read pending finished: for what depends on the order of the rows.
    void FinishPendingRead() const {
        if (FRead)
            FinishReadNow();
    }
    void FinishReadNow() const;
    void BindFields();
    void SetState(TDataSetState state);
    void CheckBrowseMode();
    void CheckCanModify() const;
    void StartInsert(bool atEnd); // at the end, or before the current record
    int ViewCount() const;
    int BaseIndex(int viewPos) const;
    TRecordHandle ViewRecord(int viewPos);
    // The record fields read: the peeked one, else the current one (none in an empty view).
    TRecordHandle ActiveRecord();
    void FetchRecords(std::span<const std::int64_t> rowIds, std::span<const std::uint32_t> serials,
                      std::vector<TRecordPtr>& records);
    bool Accepts(const TRecordHandle& record);
    void ApplyFilter();
    // The cursor's view position (-1 for none); the row window keeps its record held.
    void SetCursor(int viewPos);
    void MoveTo(int viewPos, bool notify = true);
    void FinishScroll(int oldPos);
    // Goes back to the current record after the rows changed order or view.
    void KeepCurrent(const TBookmark& current);
    QVariant CalculatedValue(const TField* field);
    void ForgetCalculated();
    bool Editing() const {
        return FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert;
    }

    std::vector<std::unique_ptr<TField>> FFields;
    bool FDefaultFields = false; // made from the columns at opening, dropped at closing
    std::vector<TColumnInfo> FColumns;
    std::unique_ptr<TRowWindow> FWindow; // the rows, their view and the records held
    // Where the rows stand, kept between scans while the rows stay as they are.
    std::shared_ptr<TScanPlaces> FScanPlaces;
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

    // The record being tested by the filter, looked up or peeked: what fields read meanwhile.
    TRecordHandle FPeek;

    // Calculated values of one record (held by the handle) or of the edit buffer.
    std::vector<QVariant> FCalcBuffer;
    TRecordHandle FCalcRecord;
    bool FCalcOfBuffer = false;
    bool FInCalc = false;

    // The read beside that is pending, and the object through which its end comes back.
    std::unique_ptr<TBesideTask> FRead;
    bool FReadOpens = false;
    std::unique_ptr<QObject> FReadContext;
};

// Peeks one display row of a dataset for as long as it lives.
class TPeekGuard {
public:
    TPeekGuard(TDataSet& dataSet, int row) : FDataSet(dataSet), FOk(dataSet.BeginPeek(row)) {}
    TPeekGuard(const TPeekGuard&) = delete;
    TPeekGuard& operator=(const TPeekGuard&) = delete;
    ~TPeekGuard() { FDataSet.EndPeek(); }
    bool Ok() const { return FOk; }

private:
    TDataSet& FDataSet;
    bool FOk;
};
