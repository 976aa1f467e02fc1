#include "platform/db/detail/SqlDataSet.h"

#include <algorithm>
#include <atomic>

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/detail/Connection.h"
#include "platform/db/detail/PgRows.h"
#include "platform/db/detail/ReadBeside.h"
#include "platform/db/detail/Statement.h"
#include "platform/db/detail/TableWriter.h"
#include "platform/db/detail/ValueCompare.h"

TSqlDataSet::TSqlDataSet() = default;
TSqlDataSet::~TSqlDataSet() = default;

TDatabase* TSqlDataSet::CheckDatabase() const {
    if (!Database)
        throw EDatabaseError(QStringLiteral("%1: няма връзка с база данни.").arg(DisplayName()));
    return Database;
}

bool TSqlDataSet::HasWriter() const {
    return FWriter != nullptr || (FServerRows && FServerRows->Writable());
}

void TSqlDataSet::SetServerRows(std::unique_ptr<TPgRows> rows) {
    FServerRows = std::move(rows);
}

void TSqlDataSet::SetWriter(const QString& table, const std::vector<TColumnInfo>& columns) {
    FWriter = std::make_unique<TTableWriter>(CheckDatabase(), table, columns);
}

namespace {

// An aggregate that appends every row id it is given to the vector of its function.
void CollectRowId(sqlite3_context* context, int, sqlite3_value** values) {
    try {
        static_cast<std::vector<std::int64_t>*>(sqlite3_user_data(context))
            ->push_back(sqlite3_value_int64(values[0]));
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    }
}

void CollectRowIdsEnd(sqlite3_context*) {}

// A statement on a read connection of its own, stepped by a work beside.
struct TBesideStatement {
    std::unique_ptr<TReadConnection> Reader;
    std::unique_ptr<TStatement> Statement;
};

} // namespace

bool TSqlDataSet::StepBeside(const QString& sql, const TBinder& bind, TRowStep row, TReadPlan& plan,
                             std::function<void()> then) {
    TDatabase* db = CheckDatabase();
    if (auto reader = TReadConnection::Open(*db)) {
        auto beside = std::make_shared<TBesideStatement>();
        try {
            beside->Statement = std::make_unique<TStatement>(reader->Handle(), sql);
        } catch (const EDatabaseError&) {
            // Not to be read there: the own connection tells why, or reads it.
        }
        if (beside->Statement) {
            if (bind)
                bind(*beside->Statement);
            beside->Reader = std::move(reader);
            AddInterrupt(plan.Interrupt, *beside->Reader);
            plan.Works.push_back([beside, row = std::move(row), then = std::move(then)] {
                while (beside->Statement->Step())
                    row(*beside->Statement);
                if (then)
                    then();
            });
            return true;
        }
    }
    TStatement stmt(TConnection::Handle(*db), sql);
    if (bind)
        bind(stmt);
    while (stmt.Step())
        row(stmt);
    if (then)
        then();
    return false;
}

void TSqlDataSet::ReadRowIds(const QString& identities, const TBinder& bind,
                             const QString& selectList, const QString& table, bool byRowId,
                             TReadPlan& plan) {
    QString places;
    for (int i = 1; i <= FetchBlock; ++i)
        places += (i > 1 ? QStringLiteral(", ?") : QStringLiteral("?")) + QString::number(i);
    FFetch =
        std::make_unique<TStatement>(TConnection::Handle(*CheckDatabase()),
                                     "SELECT rowid, " + selectList + " FROM " + QuoteName(table) +
                                         " WHERE rowid IN (" + places + ")");
    FFetchTable = table;
    FFetchList = selectList;
    // The ids, made beside and taken in here.
    auto rowIds = std::make_shared<std::vector<std::int64_t>>();
    plan.Apply = [this, rowIds] {
        ReserveRows(rowIds->size());
        for (std::int64_t rowId : *rowIds)
            AddRowId(rowId);
    };
    const auto inIdOrder = [rowIds, byRowId] {
        if (byRowId)
            SortByRowId(*rowIds, [](std::int64_t id) { return id; }, {});
    };
    // A select without an order: the ids gathered inside SQLite, on a read connection.
    if (byRowId) {
        auto beside = std::make_shared<TBesideStatement>();
        beside->Reader = TReadConnection::Open(*CheckDatabase());
        if (beside->Reader &&
            sqlite3_create_function_v2(beside->Reader->Handle(), "zorel_row_ids", 1, SQLITE_UTF8,
                                       rowIds.get(), nullptr, CollectRowId, CollectRowIdsEnd,
                                       nullptr) == SQLITE_OK) {
            try {
                beside->Statement = std::make_unique<TStatement>(
                    beside->Reader->Handle(),
                    "SELECT zorel_row_ids(rowid) FROM (" + identities + ")");
            } catch (const EDatabaseError&) {
                // read row by row
            }
        }
        if (beside->Statement) {
            if (bind)
                bind(*beside->Statement);
            AddInterrupt(plan.Interrupt, *beside->Reader);
            plan.Works.push_back([beside, inIdOrder] {
                beside->Statement->Step();
                inIdOrder();
            });
            return;
        }
    }
    StepBeside(
        identities, bind,
        [rowIds](const TStatement& row) {
            rowIds->push_back(sqlite3_column_int64(row.Handle(), 0));
        },
        plan, inIdOrder);
}

void TSqlDataSet::DoFetchRecords(std::span<const std::int64_t> rowIds,
                                 std::span<const std::uint32_t> serials,
                                 std::vector<TRecord::Ptr>& records) {
    if (FServerRows)
        return FServerRows->Fetch(rowIds, serials, records);
    records.clear();
    records.resize(rowIds.size());
    const int count = int(Columns().size());
    sqlite3_stmt* stmt = FFetch->Handle();
    for (std::size_t at = 0; at < rowIds.size(); at += FetchBlock) {
        const std::size_t n = std::min<std::size_t>(FetchBlock, rowIds.size() - at);
        std::pair<std::int64_t, std::size_t> wanted[FetchBlock];
        sqlite3_reset(stmt);
        for (std::size_t i = 0; i < std::size_t(FetchBlock); ++i) {
            if (i < n) {
                sqlite3_bind_int64(stmt, int(i) + 1, rowIds[at + i]);
                wanted[i] = {rowIds[at + i], at + i};
            } else {
                sqlite3_bind_null(stmt, int(i) + 1);
            }
        }
        std::sort(wanted, wanted + n);
        while (FFetch->Step()) {
            const std::int64_t rowId = sqlite3_column_int64(stmt, 0);
            const auto* it = std::lower_bound(wanted, wanted + n, std::pair{rowId, std::size_t(0)});
            if (it == wanted + n || it->first != rowId)
                continue;
            records[it->second] =
                TRecord::FromStatement(stmt, 1, count, rowId, serials[it->second]);
        }
    }
}

bool TSqlDataSet::DoFindRowIds(int column, qint64 value, std::vector<std::int64_t>& rowIds) {
    if (FServerRows)
        return FServerRows->FindRowIds(column, value, rowIds);
    if (!FFetch || column < 0 || column >= int(Columns().size()))
        return false;
    try {
        TStatement find(TConnection::Handle(*CheckDatabase()),
                        "SELECT rowid FROM " + QuoteName(FFetchTable) + " WHERE " +
                            QuoteName(Columns()[std::size_t(column)].Name) + " = ?1");
        find.Bind(1, value);
        while (find.Step())
            rowIds.push_back(sqlite3_column_int64(find.Handle(), 0));
    } catch (const EDatabaseError&) {
        return false; // a result column that is not the table's: look through the rows
    }
    return true;
}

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

} // namespace

bool TSqlDataSet::DoScanBeside(std::span<const std::int64_t> rowIds, std::span<const int> columns,
                               std::span<const TFieldType> types, const TRowVisit& visit,
                               const std::function<bool()>& goOn, std::ptrdiff_t& found) {
    found = -1;
    if (!FFetch || rowIds.empty())
        return false;
    // Each row id's place in the scan: by the id's offset in their range where the ids lie close
    // together, as they usually do, else by a sorted table of them.
    // Not a structured binding: clang 14 cannot capture one in the lambda below.
    const auto bounds = std::minmax_element(rowIds.begin(), rowIds.end());
    const auto low = bounds.first;
    const auto high = bounds.second;
    const std::int64_t base = *low;
    const std::uint64_t span = std::uint64_t(*high) - std::uint64_t(base);
    const bool dense = span / 4 <= rowIds.size();
    std::vector<std::uint32_t> placeOf;                         // dense: the index + 1, or 0
    std::vector<std::pair<std::int64_t, std::uint32_t>> sorted; // else: id, index
    if (dense) {
        placeOf.assign(span + 1, 0);
        for (std::size_t i = 0; i < rowIds.size(); ++i)
            placeOf[std::uint64_t(rowIds[i] - base)] = std::uint32_t(i + 1);
    } else {
        sorted.reserve(rowIds.size());
        for (std::size_t i = 0; i < rowIds.size(); ++i)
            sorted.emplace_back(rowIds[i], std::uint32_t(i));
        std::sort(sorted.begin(), sorted.end());
    }
    const auto placeOfId = [&](std::int64_t id) -> std::ptrdiff_t {
        if (id < base || id > *high)
            return -1;
        if (dense)
            return std::ptrdiff_t(placeOf[std::uint64_t(id - base)]) - 1;
        const auto it = std::lower_bound(sorted.begin(), sorted.end(), std::pair{id, 0u});
        return it != sorted.end() && it->first == id ? std::ptrdiff_t(it->second) : -1;
    };
    // The columns read: by their names when the records are read whole, else the records'
    // own select list, of which the wanted columns are taken.
    QString selectList;
    std::vector<int> taken;
    if (FFetchList.trimmed() == QLatin1String("*")) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            selectList += (i > 0 ? QStringLiteral(", ") : QString()) +
                          QuoteName(Columns()[std::size_t(columns[i])].Name);
            taken.push_back(int(i));
        }
    } else {
        selectList = FFetchList;
        taken.assign(columns.begin(), columns.end());
    }
    if (selectList.isEmpty())
        selectList = QStringLiteral("NULL");
    const QString sql = "SELECT rowid, " + selectList + " FROM " + QuoteName(FFetchTable) +
                        " WHERE rowid BETWEEN ?1 AND ?2";
    // One read connection and statement for each part of the id range.
    TDatabase* db = CheckDatabase();
    const int parts =
        int(std::clamp<std::uint64_t>(span / 16384 + 1, 1, std::uint64_t(ScanParts())));
    std::vector<std::unique_ptr<TReadConnection>> readers;
    std::vector<std::unique_ptr<TStatement>> statements;
    for (int i = 0; i < parts; ++i) {
        auto reader = TReadConnection::Open(*db);
        if (!reader)
            return false;
        try {
            statements.push_back(std::make_unique<TStatement>(reader->Handle(), sql));
        } catch (const EDatabaseError&) {
            return false; // not to be read so: row by row through the window
        }
        const std::int64_t first =
            base + std::int64_t(span * std::uint64_t(i) / std::uint64_t(parts));
        const std::int64_t last =
            i + 1 == parts
                ? *high
                : base + std::int64_t(span * std::uint64_t(i + 1) / std::uint64_t(parts)) - 1;
        statements.back()->Bind(1, qint64(first));
        statements.back()->Bind(2, qint64(last));
        readers.push_back(std::move(reader));
    }
    std::atomic<std::ptrdiff_t> best{std::ptrdiff_t(rowIds.size())};
    std::atomic<bool> stop{false};
    std::vector<std::function<void()>> works;
    for (int part = 0; part < parts; ++part)
        works.push_back([&, part] {
            TStatement& statement = *statements[std::size_t(part)];
            sqlite3_stmt* stmt = statement.Handle();
            const TStatementRow row(stmt, taken, types);
            for (int n = 0; statement.Step(); ++n) {
                if (n % 64 == 0 && stop.load(std::memory_order_relaxed))
                    return;
                const std::ptrdiff_t place = placeOfId(sqlite3_column_int64(stmt, 0));
                if (place < 0 || place >= best.load(std::memory_order_relaxed))
                    continue;
                if (visit(row, part)) {
                    std::ptrdiff_t seen = best.load();
                    while (place < seen && !best.compare_exchange_weak(seen, place)) {
                    }
                }
            }
        });
    RunBeside(works, [&] {
        if (goOn && !stop && !goOn())
            stop = true;
    });
    if (!stop && best < std::ptrdiff_t(rowIds.size()))
        found = best;
    return true;
}

void TSqlDataSet::DoClose() {
    FServerRows.reset();
    FWriter.reset();
    FFetch.reset();
}

TRecord::Ptr TSqlDataSet::DoInsertRecord(const std::vector<QVariant>& values,
                                         std::uint32_t serial) {
    if (FServerRows)
        return FServerRows->Insert(values, serial);
    return FWriter->Insert(values, serial);
}

TRecord::Ptr TSqlDataSet::DoUpdateRecord(const TRecord& old, const std::vector<QVariant>& values,
                                         const std::vector<bool>& changed) {
    if (FServerRows)
        return FServerRows->Update(old, values, changed);
    return FWriter->Update(old, values, changed);
}

void TSqlDataSet::DoDeleteRecord(const TRecord& record) {
    if (FServerRows)
        return FServerRows->Delete(record);
    FWriter->Delete(record);
}
