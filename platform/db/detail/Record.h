#pragma once
// One row of a dataset, packed into a single allocation: a header, the end offset of every
// cell, then the cells. A cell is empty (Null), or a tag byte followed by its value: 'I' a
// 64-bit integer, 'R' a double, 'T' UTF-8 text, 'D' a Julian day number.
#include <QVariant>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/db/RecordHandle.h"

struct sqlite3_stmt;

class TRecord {
public:
    static constexpr char TagInteger = 'I';
    static constexpr char TagReal = 'R';
    static constexpr char TagText = 'T';
    static constexpr char TagDate = 'D';

    using Ptr = TRecordPtr;

    // From variants: null QVariant is Null; QDate, integers, doubles, bools and strings as above.
    static Ptr Pack(std::span<const QVariant> values, std::int64_t rowId, std::uint32_t serial);
    // From the columns [first, first + count) of the current row of a statement.
    static Ptr FromStatement(sqlite3_stmt* stmt, int first, int count, std::int64_t rowId,
                             std::uint32_t serial);

    int Count() const { return FCount; }
    std::int64_t RowId() const { return FRowId; }
    std::uint32_t Serial() const { return FSerial; }
    bool IsNull(int i) const { return Begin(i) == End(i); }
    char Tag(int i) const { return IsNull(i) ? 0 : Data()[Begin(i)]; }
    // The cell as a variant: qint64, double, QString (from text) or QDate (from a day number).
    QVariant Value(int i) const;
    // The raw text bytes of a text cell (UTF-8), empty for other cells.
    std::span<const char> Text(int i) const;
    std::size_t SizeInBytes() const { return HeaderSize(FCount) + End(FCount - 1); }

private:
    friend class TRecordHandle;
    TRecord() = default;
    // One allocation with the header and cell ends filled in; the cells are the caller's.
    static TRecord* Allocate(int count, std::size_t dataSize, const std::uint32_t* ends,
                             std::int64_t rowId, std::uint32_t serial);
    static std::size_t HeaderSize(int count) {
        return sizeof(TRecord) + sizeof(std::uint32_t) * count;
    }
    const std::uint32_t* Offsets() const {
        return reinterpret_cast<const std::uint32_t*>(this + 1);
    }
    const char* Data() const { return reinterpret_cast<const char*>(Offsets() + FCount); }
    std::uint32_t Begin(int i) const { return i == 0 ? 0 : Offsets()[i - 1]; }
    std::uint32_t End(int i) const { return i < 0 ? 0 : Offsets()[i]; }

    std::int64_t FRowId = 0;
    std::uint32_t FSerial = 0;
    std::uint32_t FCount = 0;
    std::uint32_t FHandles = 0; // handles sharing the record
};
