#pragma once
// The rows of an open dataset: every row's id (what its kind reads it again by) and serial (what
// bookmarks name, never reused while the dataset stays open), the view of the rows that pass the
// record filter, and the records held. A window that reads its records by row id (lazy) holds at
// most about Capacity of them and lets the oldest go; records with a handle out, the cursor's
// and the block just read always stay. Positions are base indexes (storage order or the order of
// the last sort) or view positions (the rows that pass, or all rows when not filtered).
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

#include "platform/db/RecordHandle.h"

class TRecord;

class TRowWindow {
public:
    // Reads the records of the row ids, one per id in that order, each with the serial given;
    // every record it returns is there (a kind puts an empty row for one that is gone).
    using TFetch = std::function<void(std::span<const std::int64_t> rowIds,
                                      std::span<const std::uint32_t> serials,
                                      std::vector<TRecordPtr>& records)>;
    // Records read at a time: the row asked for and its neighbours in the walking direction.
    static constexpr int Block = 64;

    TRowWindow(int capacity, TFetch fetch);

    // Empties the window; serials start again from 1.
    void Clear();
    // Rows added while opening, in storage order: a row with its record, held for good, or a row
    // id alone, whose record is read when needed and let go again (the window is then lazy).
    void AddRow(TRecordPtr record);
    std::uint32_t AddRowId(std::int64_t rowId);
    void Reserve(std::size_t count) { FRows.reserve(count); }
    bool Lazy() const { return FLazy; }
    std::uint32_t NextSerial() { return ++FLastSerial; }
    std::uint32_t LastSerial() const { return FLastSerial; }

    // Identities by base index.
    int Count() const { return int(FRows.size()); }
    std::int64_t RowId(int base) const { return FRows[std::size_t(base)].RowId; }
    std::uint32_t Serial(int base) const { return FRows[std::size_t(base)].Serial; }
    int BaseOfSerial(std::uint32_t serial) const; // -1 when no row has it

    // The view: every row, or while filtered the rows the test accepted, in base order.
    void Filter(const std::function<bool(const TRecordHandle& record)>& accepts);
    void Unfilter();
    int ViewCount() const { return FFiltered ? int(FView.size()) : int(FRows.size()); }
    int BaseOf(int viewPos) const { return FFiltered ? FView[std::size_t(viewPos)] : viewPos; }
    int ViewOfSerial(std::uint32_t serial) const; // -1 when not in the view
    // Moves on with every change of the rows, their ids, their order or the view: what is worked
    // out from them holds while it stays.
    std::uint64_t Stamp() const { return FStamp; }

    // The row the cursor stands on (its serial, 0 for none): its record is never let go.
    void SetCurrent(std::uint32_t serial) { FCurrent = serial; }
    // The record of a row, read with its block when it is not held.
    TRecordHandle Record(int base);
    // The record when it is held, else null; reads nothing.
    const TRecord* Held(int base) const { return FRows[std::size_t(base)].Record.get(); }
    // Lets go of every record that can be read again and has no handle out.
    void Forget();

    // Changes. A new row at a base index (Count() appends), in the view when it passes.
    void Insert(int base, TRecordHandle record, bool passes);
    void Replace(int base, TRecordHandle record);
    void Erase(int base);
    // The rows in a new order, given as the present base indexes in their new order; the records
    // held go along. A large window places its rows in parts side by side (`progress`, when
    // given, runs meanwhile on the calling thread).
    void Reorder(const std::vector<std::uint32_t>& positions,
                 const std::function<void()>& progress);
    // Reorders the rows (stable) by a comparison of records, reading every record first.
    void Sort(const std::function<bool(const TRecord&, const TRecord&)>& less);

    // Records held at the moment, and the approximate bytes the rows take.
    int HeldCount() const;
    std::size_t MemoryUsage() const;
    // Throws std::logic_error naming the first broken invariant; after every change in builds
    // with assertions.
    void CheckInvariants() const;

private:
    struct TSlot {
        TRecordHandle Record;
        std::int64_t RowId = 0;
        std::uint32_t Serial = 0;
    };
    void Fetch(int base);
    void LetGoBeyondCapacity(int first, int last);
    void Changed(bool positionsToo);
    void RebuildPositions() const;

    const int FCapacity;
    const TFetch FFetch;
    std::vector<TSlot> FRows;
    bool FLazy = false;
    std::deque<std::uint32_t> FHeld; // serials of the records read, oldest first (lazy only)
    bool FFiltered = false;
    std::vector<int> FView; // base indexes of the rows that pass, while filtered
    std::uint32_t FLastSerial = 0;
    std::uint32_t FCurrent = 0;
    std::uint64_t FStamp = 0;
    // Where each serial and base stands, rebuilt on demand after changes: a cache that no caller
    // can tell from a fresh computation.
    mutable std::vector<int> FBaseOfSerial; // by serial: base index, or -1
    mutable std::vector<int> FViewOfBase;   // by base index: view position, or -1 (filtered)
    mutable bool FPositionsValid = false;
};
