#pragma once
// The new order of a list's rows by a column its table keeps an index of: the row ids read in
// the index's order, side by side in ranges of the column's values (each on a read connection of
// its own), and each run of equal values put in the rows' present order. The same order as
// SQLite's ORDER BY of that column with ties in their present order, without reading a sort key.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TDatabase;
class TReadConnection;
struct TColumnKeys;

// Read connections to db's file for IndexPositions, up to `count`; none when db's own connection
// could see what they would not (see TReadConnection::Open). On db's thread.
std::vector<std::unique_ptr<TReadConnection>> OpenIndexReaders(TDatabase& db, int count);

// The present positions of the rows (row id, serial, in their present order) in their new order
// by `column` of `table`, for ReorderRows: Nulls first ascending and last descending, rows no
// longer stored among the Nulls, equal values in their present order. Nothing when no readers
// were given, when no index has the column first with the binary collation (nor is it the row
// id), when the column orders by another collation, when the list holds under a quarter of the
// table's row id range (its own conditions read fewer rows), or when the index cannot be read.
// With `keep`, the rank of each row's value among them is put there by serial, for sorting the
// rows again by the same column without reading it. Touches nothing but its arguments (any
// thread); progress as RunBeside.
std::optional<std::vector<std::uint32_t>>
IndexPositions(const std::vector<std::unique_ptr<TReadConnection>>& readers, const QString& table,
               const QString& column,
               const std::vector<std::pair<std::int64_t, std::uint32_t>>& rows, bool descending,
               const std::function<void()>& progress, TColumnKeys* keep = nullptr);
