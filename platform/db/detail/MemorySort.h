#pragma once
// The in-memory ORDER BY of a list read by row ids: one column's values as sort keys by row
// serial, in SQLite's order (Nulls, then numbers by value, integers and reals compared exactly,
// then texts byte by byte), and the rows put in that order with ties in their present order.
// A backend fills the keys its own way; the ordering is the same for all.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A value's place among the values of its column. Class: 0 Null, 1 number, 2 text. Key orders
// within the class; Low orders integers that share their nearest double with others.
struct TSortKey {
    std::uint64_t Key = 0;
    std::int16_t Low = 0;
    std::uint8_t Class = 0;
    bool operator==(const TSortKey&) const = default;
};

namespace sortkey {
inline TSortKey Null() {
    return TSortKey{};
}
TSortKey Real(double value);
TSortKey Integer(std::int64_t value);
// A key given by the backend as a rank (for instance a server's dense_rank), a number or text.
inline TSortKey Rank(std::uint64_t rank) {
    return TSortKey{rank, 0, 1};
}
} // namespace sortkey

// The distinct texts met in one part of the rows (read side by side, one part per thread); once
// all parts are read, their texts' keys become their ranks among all of them. Each part's texts
// live in memory of its own, straight from the system and given back whole with the parts (not
// left with the heap of the thread that read them).
class TTextParts {
public:
    explicit TTextParts(std::size_t parts);
    ~TTextParts();
    TTextParts(TTextParts&&) noexcept;
    TTextParts& operator=(TTextParts&&) noexcept;
    std::size_t Count() const { return FParts.size(); }
    // A provisional key for the text (part and id); the part's thread only.
    TSortKey Text(std::size_t part, std::string_view text);
    // Turns every provisional text key into its rank, in byte order; progress as RunBeside.
    void Rank(std::vector<TSortKey>& keys, const std::function<void()>& progress);

private:
    struct TPart;
    std::vector<std::unique_ptr<TPart>> FParts;
};

// The keys of one column, kept by row serial until rows change (the database's change stamp).
// A backend fills BySerial; the first sort turns them into each serial's rank among the distinct
// keys (4 bytes a row instead of 16), which is what is kept and sorted by.
struct TColumnKeys {
    QString Column;
    std::array<std::int64_t, 3> Stamp{};
    std::vector<TSortKey> BySerial;
    bool Fresh(const QString& column, const std::array<std::int64_t, 3>& stamp) const {
        return !Column.isEmpty() && Column.compare(column, Qt::CaseInsensitive) == 0 &&
               Stamp == stamp;
    }
    void Clear() {
        Column.clear();
        BySerial = {};
        FRanks = {};
        FDistinct = 0;
    }
    // The rank of each serial's key (equal keys one rank), made from BySerial, which is let go.
    const std::vector<std::uint32_t>& Ranks(const std::function<void()>& progress);
    std::uint32_t Distinct() const { return FDistinct; }
    // Ranks made another way (0 to distinct - 1 by serial), in place of any keys.
    void SetRanks(std::vector<std::uint32_t> ranks, std::uint32_t distinct) {
        BySerial = {};
        FRanks = std::move(ranks);
        FDistinct = distinct;
    }

private:
    std::vector<std::uint32_t> FRanks;
    std::uint32_t FDistinct = 0;
};

// The present positions of the rows (row id, serial) in their new order by their keys' ranks,
// equal keys in their present order.
std::vector<std::uint32_t>
SortPositions(const std::vector<std::pair<std::int64_t, std::uint32_t>>& rows, TColumnKeys& keys,
              bool descending, const std::function<void()>& progress);

// Puts the rows (row id, serial) in ascending order of their row ids, as SortByRowId does, with
// every buffer made on the calling thread.
void SortRowsById(std::vector<std::pair<std::int64_t, std::uint32_t>>& rows,
                  const std::function<void()>& progress);

// Hands the memory the heap holds free back to the system when the process holds more than
// 256 MB: the buffers of sorts of many rows, freed, would otherwise stay with the process.
void GiveBackFreeMemory();
