#include "platform/db/detail/IndexOrder.h"

#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/detail/MemorySort.h"
#include "platform/db/detail/ReadBeside.h"
#include "platform/db/detail/Statement.h"
#include "platform/db/detail/TableWriter.h"

namespace {

using TRows = std::vector<std::pair<std::int64_t, std::uint32_t>>;

// How the column's order is read: through an index of it, or the table itself for the row id.
struct TIndexUse {
    bool RowId = false;
    QString Index;
};

bool SameName(const QString& a, const char* b) {
    return b && a.compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

// The index whose first column is `column` with the binary collation, which SQLite's ORDER BY of
// the column also uses; or the row id itself. Nothing when neither.
std::optional<TIndexUse> FindIndex(sqlite3* db, const QString& table, const QString& column) {
    const QByteArray tableName = table.toUtf8();
    const QByteArray columnName = column.toUtf8();
    const char* declared = nullptr;
    const char* collation = nullptr;
    int notNull = 0, primaryKey = 0, autoIncrement = 0;
    if (sqlite3_table_column_metadata(db, nullptr, tableName.constData(), columnName.constData(),
                                      &declared, &collation, &notNull, &primaryKey,
                                      &autoIncrement) != SQLITE_OK ||
        !collation || sqlite3_stricmp(collation, "BINARY") != 0)
        return std::nullopt;
    int cid = -1, keys = 0;
    bool integerKey = false;
    TStatement info(db, "PRAGMA table_info(" + QuoteName(table) + ")");
    while (info.Step()) {
        const int pk = sqlite3_column_int(info.Handle(), 5);
        keys += pk > 0 ? 1 : 0;
        if (SameName(column,
                     reinterpret_cast<const char*>(sqlite3_column_text(info.Handle(), 1)))) {
            cid = sqlite3_column_int(info.Handle(), 0);
            const char* type = reinterpret_cast<const char*>(sqlite3_column_text(info.Handle(), 2));
            integerKey = pk > 0 && type && sqlite3_stricmp(type, "INTEGER") == 0;
        }
    }
    if (cid < 0)
        return std::nullopt;
    if (integerKey && keys == 1) {
        // INTEGER PRIMARY KEY names the row id, unless the table has none (WITHOUT ROWID).
        try {
            TStatement rowId(db, "SELECT rowid FROM " + QuoteName(table) + " LIMIT 0");
            return TIndexUse{true, QString()};
        } catch (const EDatabaseError&) {
            return std::nullopt;
        }
    }
    TStatement list(db, "PRAGMA index_list(" + QuoteName(table) + ")");
    while (list.Step()) {
        if (sqlite3_column_int(list.Handle(), 4) != 0)
            continue; // partial: not every row
        const QString name =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list.Handle(), 1)));
        TStatement columns(db, "PRAGMA index_xinfo(" + QuoteName(name) + ")");
        if (!columns.Step())
            continue;
        const char* indexCollation =
            reinterpret_cast<const char*>(sqlite3_column_text(columns.Handle(), 4));
        if (sqlite3_column_int(columns.Handle(), 1) == cid && indexCollation &&
            sqlite3_stricmp(indexCollation, "BINARY") == 0)
            return TIndexUse{false, name};
    }
    return std::nullopt;
}

// A value's class in SQLite's order, and whether two values read one after the other are equal.
class TLastValue {
public:
    // True when the value differs from the one before (the first value differs).
    bool Differs(sqlite3_value* value) {
        const int type = sqlite3_value_type(value);
        std::uint8_t kind = 0;
        TSortKey number;
        std::string_view bytes;
        switch (type) {
        case SQLITE_INTEGER:
            kind = 1;
            number = sortkey::Integer(sqlite3_value_int64(value));
            break;
        case SQLITE_FLOAT:
            kind = 1;
            number = sortkey::Real(sqlite3_value_double(value));
            break;
        case SQLITE_TEXT:
            kind = 2;
            bytes = std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                     std::size_t(sqlite3_value_bytes(value)));
            break;
        case SQLITE_BLOB:
            kind = 3;
            bytes = std::string_view(static_cast<const char*>(sqlite3_value_blob(value)),
                                     std::size_t(sqlite3_value_bytes(value)));
            break;
        default:
            kind = 0;
        }
        const bool differs = !FAny || kind != FKind ||
                             (kind == 1 ? !(number == FNumber) : kind >= 2 && bytes != FBytes);
        if (differs) {
            FAny = true;
            FKind = kind;
            FNumber = number;
            FBytes.assign(bytes.data(), bytes.size());
        }
        return differs;
    }

private:
    bool FAny = false;
    std::uint8_t FKind = 0;
    TSortKey FNumber;
    std::string FBytes;
};

// A row id's present position + 1, or 0 for a row not in the list.
class TPlaces {
public:
    explicit TPlaces(const TRows& rows) {
        const auto [low, high] =
            std::minmax_element(rows.begin(), rows.end(),
                                [](const auto& a, const auto& b) { return a.first < b.first; });
        FBase = low->first;
        const std::uint64_t span = std::uint64_t(high->first) - std::uint64_t(FBase);
        if (span / 8 <= rows.size()) {
            FDense.assign(span + 1, 0);
            for (std::size_t i = 0; i < rows.size(); ++i)
                FDense[std::uint64_t(rows[i].first) - std::uint64_t(FBase)] = std::uint32_t(i + 1);
            return;
        }
        FSparse.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            FSparse.emplace_back(rows[i].first, std::uint32_t(i + 1));
        std::sort(FSparse.begin(), FSparse.end());
    }
    std::uint32_t operator()(std::int64_t rowId) const {
        if (!FDense.empty()) {
            const std::uint64_t at = std::uint64_t(rowId) - std::uint64_t(FBase);
            return rowId >= FBase && at < FDense.size() ? FDense[at] : 0;
        }
        const auto it = std::lower_bound(FSparse.begin(), FSparse.end(), std::pair{rowId, 0u});
        return it != FSparse.end() && it->first == rowId ? it->second : 0;
    }

private:
    std::int64_t FBase = 0;
    std::vector<std::uint32_t> FDense;
    std::vector<std::pair<std::int64_t, std::uint32_t>> FSparse;
};

// The rows of one range of values in the index's order, each run of equal values sorted.
struct TPart {
    std::vector<std::uint32_t> Positions;
    std::vector<std::size_t> RunStarts;
};

struct TValueFree {
    void operator()(sqlite3_value* value) const { sqlite3_value_free(value); }
};
using TValue = std::unique_ptr<sqlite3_value, TValueFree>;

// Values of the column that cut the list's rows into about `parts` ranges of as many rows: the
// column's values of rows spread evenly over the list, in the column's order.
std::vector<TValue> Boundaries(sqlite3* db, const QString& table, const QString& quoted,
                               const TRows& rows, std::size_t parts) {
    const std::size_t samples = std::min(rows.size(), parts * 64);
    QString marks;
    for (std::size_t i = 0; i < samples; ++i)
        marks += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    TStatement sample(db, "SELECT " + quoted + " FROM " + table + " WHERE rowid IN (" + marks +
                              ") AND " + quoted + " IS NOT NULL ORDER BY " + quoted);
    for (std::size_t i = 0; i < samples; ++i)
        sqlite3_bind_int64(sample.Handle(), int(i + 1), rows[i * rows.size() / samples].first);
    std::vector<TValue> values;
    while (sample.Step())
        values.emplace_back(sqlite3_value_dup(sqlite3_column_value(sample.Handle(), 0)));
    std::vector<TValue> cuts;
    for (std::size_t p = 1; p < parts && values.size() >= parts; ++p)
        cuts.push_back(std::move(values[p * values.size() / parts]));
    return cuts;
}

// Reads a statement of (row id, value) rows in the column's order into the part.
void ReadPart(TStatement& stmt, const TPlaces& placeOf, TPart& part) {
    TLastValue last;
    bool starts = false; // the value changed since the last row of the list
    while (stmt.Step()) {
        const std::uint32_t place = placeOf(sqlite3_column_int64(stmt.Handle(), 0));
        starts = last.Differs(sqlite3_column_value(stmt.Handle(), 1)) || starts;
        if (place == 0)
            continue; // not in the list
        if (starts)
            part.RunStarts.push_back(part.Positions.size());
        starts = false;
        part.Positions.push_back(place - 1);
    }
    for (std::size_t r = 0; r < part.RunStarts.size(); ++r) {
        const auto begin = part.Positions.begin() + std::ptrdiff_t(part.RunStarts[r]);
        const auto end = r + 1 < part.RunStarts.size()
                             ? part.Positions.begin() + std::ptrdiff_t(part.RunStarts[r + 1])
                             : part.Positions.end();
        if (!std::is_sorted(begin, end))
            std::sort(begin, end);
    }
}

std::int64_t DataVersion(sqlite3* db) {
    TStatement version(db, QStringLiteral("PRAGMA data_version"));
    return version.Step() ? sqlite3_column_int64(version.Handle(), 0) : -1;
}

} // namespace

std::vector<std::unique_ptr<TReadConnection>> OpenIndexReaders(TDatabase& db, int count) {
    std::vector<std::unique_ptr<TReadConnection>> readers;
    if (db.IsServer())
        return readers;
    for (int i = 0; i < count; ++i) {
        auto reader = TReadConnection::Open(db);
        if (!reader)
            break;
        readers.push_back(std::move(reader));
    }
    return readers;
}

std::optional<std::vector<std::uint32_t>>
IndexPositions(const std::vector<std::unique_ptr<TReadConnection>>& readers, const QString& table,
               const QString& column, const TRows& rows, bool descending,
               const std::function<void()>& progress, TColumnKeys* keep) {
    if (readers.empty() || rows.empty())
        return std::nullopt;
    try {
        sqlite3* first = readers.front()->Handle();
        const std::optional<TIndexUse> use = FindIndex(first, table, column);
        if (!use)
            return std::nullopt;
        const QString quoted = QuoteName(column);
        const QString from =
            QuoteName(table) + (use->RowId ? QString() : " INDEXED BY " + QuoteName(use->Index));
        {
            // A list of a small part of the table reads fewer rows by its own conditions.
            TStatement range(first, "SELECT (SELECT max(rowid) FROM " + QuoteName(table) +
                                        ") - (SELECT min(rowid) FROM " + QuoteName(table) + ")");
            if (!range.Step() || sqlite3_column_type(range.Handle(), 0) == SQLITE_NULL ||
                std::uint64_t(sqlite3_column_int64(range.Handle(), 0)) / 4 >= rows.size())
                return std::nullopt;
        }
        const TPlaces placeOf(rows);
        std::size_t parts = rows.size() >= 65536 ? readers.size() : 1;
        std::vector<TValue> cuts;
        if (parts > 1)
            cuts = Boundaries(first, QuoteName(table), quoted, rows, parts);
        parts = cuts.size() + 1;
        // Each range on a connection of its own; Nulls, which the index holds first, on the
        // first one before its range.
        std::vector<std::unique_ptr<TStatement>> statements;
        for (std::size_t p = 0; p < parts; ++p) {
            const QString low = p == 0 ? quoted + " IS NOT NULL" : quoted + " >= ?1";
            const QString high = p + 1 < parts ? " AND " + quoted + " < ?2" : QString();
            statements.push_back(std::make_unique<TStatement>(
                readers[p]->Handle(), "SELECT rowid, " + quoted + " FROM " + from + " WHERE " +
                                          low + high + " ORDER BY " + quoted));
            if (p > 0)
                sqlite3_bind_value(statements.back()->Handle(), 1, cuts[p - 1].get());
            if (p + 1 < parts)
                sqlite3_bind_value(statements.back()->Handle(), 2, cuts[p].get());
        }
        std::unique_ptr<TStatement> nulls;
        if (!use->RowId)
            nulls = std::make_unique<TStatement>(first, "SELECT rowid, NULL FROM " + from +
                                                            " WHERE " + quoted + " IS NULL");
        // The connections read one state of the file: none may see another commit meanwhile.
        std::vector<std::int64_t> versions;
        for (std::size_t p = 0; p < parts; ++p)
            versions.push_back(DataVersion(readers[p]->Handle()));
        TPart nullPart;
        std::vector<TPart> read(parts);
        std::vector<std::function<void()>> works;
        for (std::size_t p = 0; p < parts; ++p)
            works.push_back([&, p] {
                if (p == 0 && nulls)
                    ReadPart(*nulls, placeOf, nullPart);
                ReadPart(*statements[p], placeOf, read[p]);
            });
        RunBeside(works, progress);
        statements.clear();
        nulls.reset();
        for (std::size_t p = 0; p < parts; ++p)
            if (DataVersion(readers[p]->Handle()) != versions[p])
                return std::nullopt;
        // The Nulls, with the rows no longer stored, in their present order.
        std::vector<std::uint8_t> seen(rows.size());
        std::size_t found = 0;
        const auto mark = [&](const TPart& part) {
            for (std::uint32_t place : part.Positions) {
                if (seen[place])
                    return false;
                seen[place] = 1;
                ++found;
            }
            return true;
        };
        if (!mark(nullPart))
            return std::nullopt;
        for (const TPart& part : read)
            if (!mark(part))
                return std::nullopt;
        std::vector<std::uint32_t>& nullRun = nullPart.Positions;
        if (found < rows.size()) {
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (!seen[i])
                    nullRun.push_back(std::uint32_t(i));
            std::sort(nullRun.begin(), nullRun.end());
        }
        std::vector<std::uint32_t> positions;
        positions.reserve(rows.size());
        if (!descending) {
            positions.insert(positions.end(), nullRun.begin(), nullRun.end());
            for (const TPart& part : read)
                positions.insert(positions.end(), part.Positions.begin(), part.Positions.end());
        } else {
            for (auto part = read.rbegin(); part != read.rend(); ++part)
                for (std::size_t r = part->RunStarts.size(); r-- > 0;) {
                    const std::size_t end = r + 1 < part->RunStarts.size() ? part->RunStarts[r + 1]
                                                                           : part->Positions.size();
                    positions.insert(positions.end(),
                                     part->Positions.begin() + std::ptrdiff_t(part->RunStarts[r]),
                                     part->Positions.begin() + std::ptrdiff_t(end));
                }
            positions.insert(positions.end(), nullRun.begin(), nullRun.end());
        }
        if (keep) {
            // Rank 0 the Nulls, then one for each run of equal values in ascending order.
            std::uint32_t maxSerial = 0;
            for (const auto& row : rows)
                maxSerial = std::max(maxSerial, row.second);
            std::vector<std::uint32_t> ranks(std::size_t(maxSerial) + 1, 0);
            std::vector<std::uint32_t> first(parts); // each part's first rank
            std::uint32_t rank = 1;
            for (std::size_t p = 0; p < parts; ++p) {
                first[p] = rank;
                rank += std::uint32_t(read[p].RunStarts.size());
            }
            works.clear();
            for (std::size_t p = 0; p < parts; ++p)
                works.push_back([&, p] {
                    const TPart& part = read[p];
                    for (std::size_t r = 0; r < part.RunStarts.size(); ++r) {
                        const std::size_t end = r + 1 < part.RunStarts.size()
                                                    ? part.RunStarts[r + 1]
                                                    : part.Positions.size();
                        for (std::size_t i = part.RunStarts[r]; i < end; ++i)
                            ranks[rows[part.Positions[i]].second] = first[p] + std::uint32_t(r);
                    }
                });
            RunBeside(works, progress);
            keep->SetRanks(std::move(ranks), rank);
        }
        return positions;
    } catch (const EDatabaseError&) {
        return std::nullopt; // not to be read so: the keys are read instead
    }
}
