#include "platform/db/detail/SqlDataSet.h"

#include <algorithm>
#include <atomic>

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/detail/Connection.h"
#include "platform/db/detail/PgRows.h"
#include "platform/db/detail/ReadBeside.h"
#include "platform/db/detail/Record.h"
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

void TSqlDataSet::DoClose() {
    FScanReaders.reset();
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
