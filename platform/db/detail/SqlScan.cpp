// Scans of many rows of a dataset read by id, beside the row window: the columns wanted read on
// read connections in parts side by side, from an index that holds them all (parts by the
// values of its first column) or else from the table (parts by row id). The connections and
// statements stay for the next scan.
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <map>
#include <sqlite3.h>

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/detail/ReadBeside.h"
#include "platform/db/detail/ScanPlaces.h"
#include "platform/db/detail/SqlDataSet.h"
#include "platform/db/detail/Statement.h"
#include "platform/db/detail/TableWriter.h"
#include "platform/db/detail/ValueCompare.h"

// The read connections of a dataset's scans and their statements, one set per connection.
class TScanReaders {
public:
    TScanReaders(TDatabase* db, QString file) : Db(db), File(std::move(file)) {}
    ~TScanReaders() { Statements.clear(); } // before the connections they belong to

    // Reader `i`, opened when there is none yet; null when it cannot be.
    TReadConnection* Reader(std::size_t i) {
        while (Readers.size() <= i) {
            auto reader = TReadConnection::Open(*Db);
            if (!reader)
                return nullptr;
            Readers.push_back(std::move(reader));
        }
        return Readers[i].get();
    }
    // The statement of reader `i` for sql, prepared on first use; EDatabaseError when it cannot
    // be prepared.
    TStatement* Statement(std::size_t i, const QString& sql) {
        auto& kept = Statements[{sql, i}];
        if (!kept)
            kept = std::make_unique<TStatement>(Readers[i]->Handle(), sql);
        return kept.get();
    }
    // Before a scan: the statements of many different scans let go.
    void Trim() {
        if (Statements.size() > MaxStatements)
            Statements.clear();
    }
    // After a scan: the statements let go of their reads, the connections of the pages read.
    void Rest() {
        for (auto& [key, statement] : Statements)
            sqlite3_reset(statement->Handle());
        for (const auto& reader : Readers)
            sqlite3_db_release_memory(reader->Handle());
    }

    TDatabase* const Db;
    const QString File;

private:
    static constexpr std::size_t MaxStatements = 64;
    std::vector<std::unique_ptr<TReadConnection>> Readers;
    std::map<std::pair<QString, std::size_t>, std::unique_ptr<TStatement>> Statements;
};

namespace {

// The current row of a statement of a scan beside the window (the row id first), read as
// TRecord::FromStatement reads it and fields then read the record.
class TStatementRow final : public TDataSet::TScanRow {
public:
    TStatementRow(sqlite3_stmt* stmt, const std::vector<int>& taken,
                  std::span<const TFieldType> types)
        : FStmt(stmt), FTaken(taken), FTypes(types) {}
    QVariant Value(int i) const override {
        sqlite3_value* value = sqlite3_column_value(FStmt, 1 + FTaken[std::size_t(i)]);
        QVariant stored;
        switch (sqlite3_value_type(value)) {
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_INTEGER:
            stored = QVariant(qint64(sqlite3_value_int64(value)));
            break;
        case SQLITE_FLOAT:
            stored = QVariant(sqlite3_value_double(value));
            break;
        default:
            stored =
                QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                           sqlite3_value_bytes(value)));
        }
        return dbvalue::ToFieldType(stored, FTypes[std::size_t(i)]);
    }
    bool StoredText(int i, std::string_view& text) const override {
        sqlite3_value* value = sqlite3_column_value(FStmt, 1 + FTaken[std::size_t(i)]);
        const int type = sqlite3_value_type(value);
        if (type == SQLITE_NULL || type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return false;
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
        text = std::string_view(bytes ? bytes : "", std::size_t(sqlite3_value_bytes(value)));
        return true;
    }

private:
    sqlite3_stmt* FStmt;
    const std::vector<int>& FTaken;
    std::span<const TFieldType> FTypes;
};

// An index of the table that holds every column wanted (plain columns, the whole table), by its
// name and its first column; empty when there is none.
std::pair<QString, QString> IndexHolding(sqlite3* db, const QString& table,
                                         const QStringList& wanted) {
    std::pair<QString, QString> best;
    int bestWidth = 0;
    const auto text = [](sqlite3_stmt* stmt, int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
    };
    try {
        TStatement indexes(db, "SELECT name, partial FROM pragma_index_list(?1)");
        indexes.Bind(1, table);
        while (indexes.Step()) {
            if (sqlite3_column_int(indexes.Handle(), 1) != 0)
                continue; // a partial index lacks rows
            const QString name = text(indexes.Handle(), 0);
            TStatement columns(db, "SELECT cid, name FROM pragma_index_info(?1) ORDER BY seqno");
            columns.Bind(1, name);
            QStringList held;
            bool plain = true;
            while (columns.Step()) {
                if (sqlite3_column_int(columns.Handle(), 0) < 0)
                    plain = false; // an expression
                else
                    held << text(columns.Handle(), 1);
            }
            const bool holds =
                plain && !held.isEmpty() && std::all_of(wanted.begin(), wanted.end(), [&](auto& w) {
                    return held.contains(w, Qt::CaseInsensitive);
                });
            if (holds && (best.first.isEmpty() || held.size() < bestWidth)) {
                best = {name, held.front()};
                bestWidth = int(held.size());
            }
        }
    } catch (const EDatabaseError&) {
        return {}; // read from the table
    }
    return best;
}

// A statement of a part with what it is bound to (?1, ?2, ...): values kept as SQLite's own
// (owned by the scan), else row ids.
struct TBind {
    sqlite3_value* Value = nullptr;
    std::int64_t RowId = 0;
};
struct TPartRead {
    QString Sql;
    std::vector<TBind> Binds;
    TStatement* Statement = nullptr; // of the part's reader
};

} // namespace

bool TSqlDataSet::DoScanBeside(const TScanOrder& order, std::span<const int> columns,
                               std::span<const TFieldType> types, const TRowVisit& visit,
                               const std::function<bool()>& goOn, std::ptrdiff_t& found) {
    found = -1;
    if (!FFetch || order.Count() == 0 || order.HighId < order.LowId)
        return false;
    TDatabase* db = CheckDatabase();
    if (!TReadConnection::SeesOwn(*db))
        return false;
    if (!FScanReaders || FScanReaders->Db != db || FScanReaders->File != db->FilePath())
        FScanReaders = std::make_shared<TScanReaders>(db, db->FilePath());
    TScanReaders& readers = *FScanReaders;
    readers.Trim();
    if (!readers.Reader(0))
        return false;
    // The columns read, by their names (the records' own select list is the table's columns),
    // else that select list, of which the wanted columns are taken.
    const bool whole = FFetchList.trimmed() == QLatin1String("*");
    QString selectList;
    QStringList names;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const QString& name = Columns()[std::size_t(columns[i])].Name;
        names << name;
        selectList += (i > 0 ? QStringLiteral(", ") : QString()) + QuoteName(name);
    }
    std::vector<int> taken; // of each field, its column after the row id
    for (std::size_t i = 0; i < columns.size(); ++i)
        taken.push_back(whole ? int(i) : columns[i]);
    const int maxParts =
        int(std::clamp<std::size_t>(order.Count() / 16384 + 1, 1, std::size_t(ScanParts())));

    // The parts: by the values of an index's first column where an index holds the columns
    // (it is far smaller than the table), split at values of rows spread over the scan.
    std::vector<std::vector<TPartRead>> parts;
    std::vector<sqlite3_value*> owned;
    struct TOwned {
        std::vector<sqlite3_value*>& Values;
        ~TOwned() {
            for (sqlite3_value* value : Values)
                sqlite3_value_free(value);
        }
    } ownedGuard{owned};
    const QString table = QuoteName(FFetchTable);
    if (whole && !columns.empty()) {
        const auto [index, key] = IndexHolding(readers.Reader(0)->Handle(), FFetchTable, names);
        if (!index.isEmpty()) {
            const QString from = "SELECT rowid, " + selectList + " FROM " + table + " INDEXED BY " +
                                 QuoteName(index);
            const QString column = QuoteName(key);
            // The bounds of the parts: values of the column with a row id, the rows between
            // two of them in the index's order (by the value, then the row id) in one part;
            // with each its group of equal values.
            struct TBound {
                sqlite3_value* Value;
                std::int64_t RowId;
                int Group;
            };
            std::vector<TBound> bounds;
            if (maxParts > 1 && !order.Samples.empty()) {
                QString ids;
                for (const std::int64_t id : order.Samples)
                    ids += (ids.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(id);
                try {
                    TStatement sample(readers.Reader(0)->Handle(),
                                      "SELECT " + column + ", rowid, dense_rank() OVER (ORDER BY " +
                                          column + ") FROM " + table + " WHERE rowid IN (" + ids +
                                          ") AND " + column + " IS NOT NULL ORDER BY " + column +
                                          ", rowid");
                    std::vector<TBound> samples;
                    while (sample.Step()) {
                        sqlite3_stmt* stmt = sample.Handle();
                        owned.push_back(sqlite3_value_dup(sqlite3_column_value(stmt, 0)));
                        samples.push_back({owned.back(), sqlite3_column_int64(stmt, 1),
                                           sqlite3_column_int(stmt, 2)});
                    }
                    for (int i = 1; i < maxParts && !samples.empty(); ++i) {
                        const TBound& bound =
                            samples[samples.size() * std::size_t(i) / std::size_t(maxParts)];
                        if (bounds.empty() || bounds.back().RowId != bound.RowId)
                            bounds.push_back(bound);
                    }
                } catch (const EDatabaseError&) {
                    bounds.clear();
                }
            }
            const QString equal = " WHERE " + column + " = ?1";
            if (bounds.empty())
                parts.push_back({TPartRead{from, {}}});
            for (std::size_t i = 0; !bounds.empty() && i <= bounds.size(); ++i) {
                std::vector<TPartRead> reads;
                const TBound* start = i > 0 ? &bounds[i - 1] : nullptr;
                const TBound* end = i < bounds.size() ? &bounds[i] : nullptr;
                if (!start) {
                    reads.push_back({from + " WHERE " + column + " IS NULL", {}});
                    reads.push_back({from + " WHERE " + column + " < ?1", {{end->Value}}});
                    reads.push_back(
                        {from + equal + " AND rowid < ?2", {{end->Value}, {nullptr, end->RowId}}});
                } else if (!end) {
                    reads.push_back({from + equal + " AND rowid >= ?2",
                                     {{start->Value}, {nullptr, start->RowId}}});
                    reads.push_back({from + " WHERE " + column + " > ?1", {{start->Value}}});
                } else if (start->Group == end->Group) {
                    reads.push_back(
                        {from + equal + " AND rowid >= ?2 AND rowid < ?3",
                         {{start->Value}, {nullptr, start->RowId}, {nullptr, end->RowId}}});
                } else {
                    reads.push_back({from + equal + " AND rowid >= ?2",
                                     {{start->Value}, {nullptr, start->RowId}}});
                    reads.push_back({from + " WHERE " + column + " > ?1 AND " + column + " < ?2",
                                     {{start->Value}, {end->Value}}});
                    reads.push_back(
                        {from + equal + " AND rowid < ?2", {{end->Value}, {nullptr, end->RowId}}});
                }
                parts.push_back(std::move(reads));
            }
            try {
                for (std::size_t i = 0; i < parts.size(); ++i) {
                    if (!readers.Reader(i))
                        return false;
                    for (TPartRead& read : parts[i])
                        read.Statement = readers.Statement(i, read.Sql);
                }
            } catch (const EDatabaseError&) {
                parts.clear(); // the index cannot be read so: the table
            }
        }
    }
    if (parts.empty()) {
        if (selectList.isEmpty() || !whole)
            selectList = whole ? QStringLiteral("NULL") : FFetchList;
        const QString sql =
            "SELECT rowid, " + selectList + " FROM " + table + " WHERE rowid BETWEEN ?1 AND ?2";
        const std::uint64_t span = std::uint64_t(order.HighId) - std::uint64_t(order.LowId);
        const int count =
            int(std::clamp<std::uint64_t>(span / 16384 + 1, 1, std::uint64_t(maxParts)));
        for (int i = 0; i < count; ++i) {
            const std::int64_t first =
                order.LowId + std::int64_t(span * std::uint64_t(i) / std::uint64_t(count));
            const std::int64_t last =
                i + 1 == count
                    ? order.HighId
                    : order.LowId +
                          std::int64_t(span * std::uint64_t(i + 1) / std::uint64_t(count)) - 1;
            TPartRead read{sql, {{nullptr, first}, {nullptr, last}}};
            if (!readers.Reader(std::size_t(i)))
                return false;
            try {
                read.Statement = readers.Statement(std::size_t(i), sql);
            } catch (const EDatabaseError&) {
                return false; // not to be read so: row by row through the window
            }
            parts.push_back({read});
        }
    }

    std::atomic<std::ptrdiff_t> best{std::ptrdiff_t(order.Count())};
    std::atomic<bool> stop{false};
    std::vector<std::function<void()>> works;
    for (std::size_t part = 0; part < parts.size(); ++part)
        works.push_back([&, part] {
            for (const TPartRead& read : parts[part]) {
                TStatement& statement = *read.Statement;
                sqlite3_stmt* stmt = statement.Handle();
                sqlite3_reset(stmt);
                for (std::size_t i = 0; i < read.Binds.size(); ++i) {
                    const TBind& bind = read.Binds[i];
                    if (bind.Value)
                        sqlite3_bind_value(stmt, int(i) + 1, bind.Value);
                    else
                        sqlite3_bind_int64(stmt, int(i) + 1, bind.RowId);
                }
                const TStatementRow row(stmt, taken, types);
                for (int n = 0; statement.Step(); ++n) {
                    if (n % 64 == 0 && stop.load(std::memory_order_relaxed))
                        return;
                    const std::ptrdiff_t place = order.Place(sqlite3_column_int64(stmt, 0));
                    if (place < 0 || place >= best.load(std::memory_order_relaxed))
                        continue;
                    if (visit(row, int(part))) {
                        std::ptrdiff_t seen = best.load();
                        while (place < seen && !best.compare_exchange_weak(seen, place)) {
                        }
                    }
                }
            }
        });
    struct TRest {
        TScanReaders& Readers;
        ~TRest() { Readers.Rest(); }
    } rest{readers};
    RunBeside(works, [&] {
        if (goOn && !stop && !goOn())
            stop = true;
    });
    if (!stop && best < std::ptrdiff_t(order.Count()))
        found = best;
    return true;
}
