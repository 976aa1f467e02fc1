// Scans of many rows of a dataset read by id, beside the row window: the columns wanted read on
// read connections in parts side by side, from an index that holds them all (parts by the
// values of its first column) or else from the table (parts by row id). Each row is visited
// inside SQLite, by a function of the statement, so that no row comes out of it; the connections
// and statements stay for the next scan.
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <map>
#include <sqlite3.h>

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/detail/Connection.h"
#include "platform/db/detail/ReadBeside.h"
#include "platform/db/detail/ScanPlaces.h"
#include "platform/db/detail/SqlDataSet.h"
#include "platform/db/detail/Statement.h"
#include "platform/db/detail/TableWriter.h"
#include "platform/db/detail/ValueCompare.h"

namespace {

// What the visiting function of a reader's statements reaches during a scan.
struct TScanCall {
    const TScanOrder* Order = nullptr;
    const TDataSet::TRowVisit* Visit = nullptr;
    std::span<const TFieldType> Types;
    std::atomic<std::ptrdiff_t>* Best = nullptr; // the nearest place found so far
    const std::atomic<bool>* Stop = nullptr;
    int Part = 0;
    std::exception_ptr Failure; // of the visit
};

// A row of a scan beside the window as SQLite gives its values, read as TRecord::FromStatement
// reads them and fields then read the record.
class TValuesRow final : public TDataSet::TScanRow {
public:
    TValuesRow(sqlite3_value* const* values, std::span<const TFieldType> types)
        : FValues(values), FTypes(types) {}
    QVariant Value(int i) const override {
        sqlite3_value* value = FValues[i];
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
        sqlite3_value* value = FValues[i];
        const int type = sqlite3_value_type(value);
        if (type == SQLITE_NULL || type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return false;
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
        text = std::string_view(bytes ? bytes : "", std::size_t(sqlite3_value_bytes(value)));
        return true;
    }

private:
    sqlite3_value* const* FValues;
    std::span<const TFieldType> FTypes;
};

// A row of a scan, visited when it is in the scan and nearer than the nearest found so far:
// zorel_scan_row(rowid, value, ...). Nothing after a stop.
void VisitRow(TScanCall& call, std::int64_t rowId, const TDataSet::TScanRow& row) {
    const std::ptrdiff_t place = call.Order->Place(rowId);
    if (place < 0 || place >= call.Best->load(std::memory_order_relaxed))
        return;
    if ((*call.Visit)(row, call.Part)) {
        std::ptrdiff_t seen = call.Best->load();
        while (place < seen && !call.Best->compare_exchange_weak(seen, place)) {
        }
    }
}

void ScanRowFunction(sqlite3_context* context, int count, sqlite3_value** values) {
    auto& call = *static_cast<TScanCall*>(sqlite3_user_data(context));
    sqlite3_result_int(context, 0);
    if (count < 1 || !call.Order || call.Stop->load(std::memory_order_relaxed))
        return;
    try {
        VisitRow(call, sqlite3_value_int64(values[0]), TValuesRow(values + 1, call.Types));
    } catch (...) {
        call.Failure = std::current_exception();
        sqlite3_result_error(context, "the visit of a row failed", -1);
    }
}

} // namespace

// The read connections of a dataset's scans and their statements, one set per connection.
class TScanReaders {
public:
    TScanReaders(TDatabase* db, sqlite3* own, QString file)
        : Db(db), Own(own), File(std::move(file)) {}
    // Whether the readers read what db's own connection reads now.
    bool Serve(TDatabase* db) const {
        return db == Db && TConnection::Handle(*db) == Own && db->FilePath() == File;
    }
    ~TScanReaders() { Statements.clear(); } // before the connections they belong to

    // Reader `i`, opened when there is none yet; null when it cannot be.
    TReadConnection* Reader(std::size_t i) {
        while (Readers.size() <= i) {
            auto reader = TReadConnection::Open(*Db);
            if (!reader)
                return nullptr;
            auto call = std::make_unique<TScanCall>();
            if (sqlite3_create_function_v2(reader->Handle(), "zorel_scan_row", -1,
                                           SQLITE_UTF8 | SQLITE_DIRECTONLY, call.get(),
                                           ScanRowFunction, nullptr, nullptr, nullptr) != SQLITE_OK)
                return nullptr;
            Readers.push_back(std::move(reader));
            Calls.push_back(std::move(call));
        }
        return Readers[i].get();
    }
    TScanCall& Call(std::size_t i) { return *Calls[i]; }
    // Stops the statements running on the readers.
    void Interrupt() {
        for (const auto& reader : Readers)
            sqlite3_interrupt(reader->Handle());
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

private:
    TDatabase* const Db;
    sqlite3* const Own;
    const QString File;
    static constexpr std::size_t MaxStatements = 64;
    std::vector<std::unique_ptr<TScanCall>> Calls; // by reader, outliving the readers
    std::vector<std::unique_ptr<TReadConnection>> Readers;
    std::map<std::pair<QString, std::size_t>, std::unique_ptr<TStatement>> Statements;
};

namespace {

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
    bool RowsOut = false; // the rows come out (the row id, the select list), else none does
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
    if (!FScanReaders || !FScanReaders->Serve(db))
        FScanReaders = std::make_shared<TScanReaders>(db, TConnection::Handle(*db), db->FilePath());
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
    // The visit inside SQLite, of the columns by their names; else the rows come out and the
    // wanted columns are taken of the records' select list.
    // An aggregate of it, so that it sees only the rows the where line lets through.
    const QString visitCall = "SELECT count(zorel_scan_row(rowid" +
                              (selectList.isEmpty() ? QString() : ", " + selectList) + ")) FROM ";
    std::vector<int> taken; // of each field, its column after the row id
    for (std::size_t i = 0; i < columns.size(); ++i)
        taken.push_back(columns[i]);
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
            const QString from = visitCall + table + " INDEXED BY " + QuoteName(index);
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
        const QString sql = whole ? visitCall + table + " WHERE rowid BETWEEN ?1 AND ?2"
                                  : "SELECT rowid, " + FFetchList + " FROM " + table +
                                        " WHERE rowid BETWEEN ?1 AND ?2";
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
            TPartRead read{sql, {{nullptr, first}, {nullptr, last}}, nullptr, !whole};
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
    for (std::size_t part = 0; part < parts.size(); ++part) {
        TScanCall& call = readers.Call(part);
        call = TScanCall{&order, &visit, types, &best, &stop, int(part), {}};
    }
    struct TRest {
        TScanReaders& Readers;
        std::size_t Parts;
        ~TRest() {
            for (std::size_t part = 0; part < Parts; ++part)
                Readers.Call(part) = TScanCall();
            Readers.Rest();
        }
    } rest{readers, parts.size()};
    std::vector<std::function<void()>> works;
    for (std::size_t part = 0; part < parts.size(); ++part)
        works.push_back([&, part] {
            TScanCall& call = readers.Call(part);
            std::vector<sqlite3_value*> values(taken.size());
            for (const TPartRead& read : parts[part]) {
                if (stop.load(std::memory_order_relaxed))
                    return;
                sqlite3_stmt* stmt = read.Statement->Handle();
                sqlite3_reset(stmt);
                for (std::size_t i = 0; i < read.Binds.size(); ++i) {
                    const TBind& bind = read.Binds[i];
                    if (bind.Value)
                        sqlite3_bind_value(stmt, int(i) + 1, bind.Value);
                    else
                        sqlite3_bind_int64(stmt, int(i) + 1, bind.RowId);
                }
                int rc;
                for (int n = 0; (rc = sqlite3_step(stmt)) == SQLITE_ROW; ++n) {
                    if (!read.RowsOut)
                        continue;
                    if (n % 64 == 0 && stop.load(std::memory_order_relaxed))
                        return;
                    for (std::size_t i = 0; i < taken.size(); ++i)
                        values[i] = sqlite3_column_value(stmt, 1 + taken[i]);
                    VisitRow(call, sqlite3_column_int64(stmt, 0), TValuesRow(values.data(), types));
                }
                if (rc == SQLITE_DONE)
                    continue;
                if (call.Failure)
                    std::rethrow_exception(call.Failure);
                if (stop.load())
                    return; // interrupted
                throw SqliteError(
                    sqlite3_db_handle(stmt),
                    QStringLiteral("%1: редовете не могат да бъдат прочетени.").arg(DisplayName()));
            }
        });
    RunBeside(works, [&] {
        if (goOn && !stop && !goOn()) {
            stop = true;
            readers.Interrupt();
        }
    });
    if (!stop && best < std::ptrdiff_t(order.Count()))
        found = best;
    return true;
}
