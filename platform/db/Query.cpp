#include "platform/db/Query.h"

#include <algorithm>
#include <sqlite3.h>
#include <string_view>

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/detail/Connection.h"
#include "platform/db/detail/IndexOrder.h"
#include "platform/db/detail/MemorySort.h"
#include "platform/db/detail/ReadBeside.h"
#include "platform/db/detail/Record.h"
#include "platform/db/detail/SelectShape.h"
#include "platform/db/detail/SqlTranslate.h"
#include "platform/db/detail/Statement.h"
#include "platform/db/detail/TableWriter.h"

TQuery::TQuery() = default;
TQuery::~TQuery() = default;

QString TQuery::DisplayName() const {
    if (!Name.isEmpty())
        return Name;
    return FTable.isEmpty() ? QStringLiteral("Заявка") : QStringLiteral("Заявка към ") + FTable;
}

TParam& TQuery::ParamByName(const QString& name) {
    for (TParam& p : FParams)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    FParams.emplace_back(name);
    return FParams.back();
}

const TParam* TQuery::FindParam(const QString& name) const {
    for (const TParam& p : FParams)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

void TQuery::BindParams(TStatement& stmt) const {
    for (int i = 1; i <= stmt.ParameterCount(); ++i) {
        const QString name = stmt.ParameterName(i);
        const TParam* param = FindParam(name);
        if (!param || !param->Bound())
            throw EDatabaseError(
                QStringLiteral("%1: параметърът :%2 няма стойност.").arg(DisplayName(), name));
        stmt.Bind(i, param->Value);
    }
}

// For a live result: the select with the table's row id put first; the table is returned.
QString TQuery::LiveText(const QString& text, QString* table) const {
    const TSelectShape shape = ReadSelectShape(text);
    if (!shape.Simple)
        throw EDatabaseError(
            QStringLiteral("%1: резултатът може да се променя само при избор от една таблица.")
                .arg(DisplayName()));
    *table = shape.Table;
    return "SELECT " + QuoteName(*table) + ".rowid, " + shape.SelectList + " FROM " +
           shape.TableToken + shape.Rest;
}

namespace {

// Expressions have no declared type: a column takes the kind of its first value that is not
// Null. True while some column has none yet.
bool TakeTypes(sqlite3_stmt* stmt, std::vector<TColumnInfo>& columns, int first) {
    bool pending = false;
    for (int i = 0; i < int(columns.size()); ++i) {
        TColumnInfo& c = columns[std::size_t(i)];
        if (c.DataType != TFieldType::ftUnknown)
            continue;
        switch (sqlite3_column_type(stmt, first + i)) {
        case SQLITE_INTEGER:
            c.DataType = TFieldType::ftInteger;
            break;
        case SQLITE_FLOAT:
            c.DataType = TFieldType::ftFloat;
            break;
        case SQLITE_NULL:
            pending = true;
            break;
        default:
            c.DataType = TFieldType::ftString;
        }
    }
    return pending;
}

} // namespace

namespace {

// The errors of the plan's works named after the dataset, as those of the open itself are.
void NameErrors(std::vector<std::function<void()>>& works, const QString& name) {
    for (auto& work : works)
        work = [work = std::move(work), name] {
            try {
                work();
            } catch (const EDatabaseError& e) {
                throw EDatabaseError(name + ": " + e.Message(), e.Busy());
            }
        };
}

} // namespace

void TQuery::DoOpen(std::vector<TColumnInfo>& columns, TReadPlan& plan) {
    TDatabase* db = CheckDatabase();
    if (db->IsServer())
        return OpenOnServer(columns);
    QString text = SQL.join('\n');
    FTable.clear();
    if (RequestLive)
        text = LiveText(text, &FTable);
    TStatement stmt(TConnection::Handle(*db), text);
    if (stmt.ColumnCount() == 0)
        throw EDatabaseError(QStringLiteral("%1: изразът не връща записи.").arg(DisplayName()));
    BindParams(stmt);
    const int first = RequestLive ? 1 : 0;
    columns = ReadColumns(TConnection::Handle(*db), stmt.Handle(), first);
    if (!RequestLive) {
        const char* table = sqlite3_column_table_name(stmt.Handle(), 0);
        FTable = table ? QString::fromUtf8(table) : QString();
    }
    const int count = int(columns.size());
    // A live result writes to its table's columns: the names they have there.
    std::vector<QString> origins;
    if (RequestLive)
        for (int i = 0; i < count; ++i) {
            const char* name = sqlite3_column_origin_name(stmt.Handle(), first + i);
            if (!name)
                throw EDatabaseError(
                    QStringLiteral("%1: колоната %2 не е поле на таблица и не може да се "
                                   "променя.")
                        .arg(DisplayName(), columns[std::size_t(i)].Name));
            origins.push_back(QString::fromUtf8(name));
        }
    bool typesPending = false;
    for (const TColumnInfo& c : columns)
        typesPending = typesPending || c.DataType == TFieldType::ftUnknown;
    const TSelectShape shape = ReadSelectShape(SQL.join('\n'));
    try {
        if (!typesPending && shape.ByRowIds()) {
            // A select of plain columns from one table: the rows by their ids, in the query's
            // order and with its conditions; the records are read when they are needed. Without
            // an order the rows come in the table's order, whichever index SQLite reads.
            ReadRowIds(
                "SELECT " + QuoteName(shape.Table) + ".rowid FROM " + shape.TableToken + shape.Rest,
                [this](TStatement& identities) { BindParams(identities); }, shape.SelectList,
                shape.Table, !shape.Ordered, plan);
        } else {
            ReadAll(text, columns, first, typesPending, plan);
        }
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(DisplayName() + ": " + e.Message(), e.Busy());
    }
    NameErrors(plan.Works, DisplayName());
    if (RequestLive)
        plan.Apply = [this, rows = std::move(plan.Apply), origins = std::move(origins)] {
            if (rows)
                rows();
            std::vector<TColumnInfo> origin = Columns();
            for (std::size_t i = 0; i < origin.size() && i < origins.size(); ++i)
                origin[i].Name = origins[i];
            SetWriter(FTable, origin);
        };
}

void TQuery::ReadAll(const QString& text, std::vector<TColumnInfo>& columns, int first,
                     bool typesPending, TReadPlan& plan) {
    // The records and the kinds of the columns, made where the select is stepped.
    struct TRows {
        std::vector<TRecord::Ptr> Records;
        std::vector<TColumnInfo> Columns;
        bool TypesPending;
    };
    auto read = std::make_shared<TRows>(TRows{{}, columns, typesPending});
    const int count = int(columns.size());
    const std::uint32_t lastSerial = LastSerial();
    const bool live = RequestLive;
    StepBeside(
        text, [this](TStatement& stmt) { BindParams(stmt); },
        [read, first, count, lastSerial, live](const TStatement& row) {
            sqlite3_stmt* stmt = row.Handle();
            const std::int64_t rowId = live ? sqlite3_column_int64(stmt, 0) : 0;
            if (read->TypesPending)
                read->TypesPending = TakeTypes(stmt, read->Columns, first);
            read->Records.push_back(TRecord::FromStatement(
                stmt, first, count, rowId, lastSerial + std::uint32_t(read->Records.size()) + 1));
        },
        plan);
    plan.Apply = [this, read, &columns] {
        for (TRecord::Ptr& record : read->Records)
            AddRow(std::move(record));
        std::vector<TRecord::Ptr>().swap(read->Records);
        for (TColumnInfo& c : read->Columns)
            if (c.DataType == TFieldType::ftUnknown)
                c.DataType = TFieldType::ftString;
        columns = read->Columns;
    };
}

void TQuery::DoClose() {
    FSortKeys.reset();
    TSqlDataSet::DoClose();
}

namespace {

// The key of the value in column 1 of a row read with its row id in column 0, put at the row's
// serial; rows are the list's (row id, serial) by row id, `at` the place of the last match.
void TakeSortKey(sqlite3_stmt* stmt,
                 const std::vector<std::pair<std::int64_t, std::uint32_t>>& rows, std::size_t begin,
                 std::size_t end, std::size_t& at, TTextParts& texts, std::size_t part,
                 std::vector<TSortKey>& keys) {
    const std::int64_t rowId = sqlite3_column_int64(stmt, 0);
    // Tables are read in row id order, as the rows are kept here: the next row is the usual match.
    if (at >= end || rows[at].first != rowId)
        at =
            std::size_t(std::lower_bound(rows.begin() + std::ptrdiff_t(begin),
                                         rows.begin() + std::ptrdiff_t(end), std::pair{rowId, 0u}) -
                        rows.begin());
    if (at == end || rows[at].first != rowId)
        return; // not in the list
    TSortKey& key = keys[rows[at++].second];
    sqlite3_value* value = sqlite3_column_value(stmt, 1);
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        key = sortkey::Null();
        break;
    case SQLITE_INTEGER:
        key = sortkey::Integer(sqlite3_value_int64(value));
        break;
    case SQLITE_FLOAT:
        key = sortkey::Real(sqlite3_value_double(value));
        break;
    default:
        key = texts.Text(part,
                         std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                          std::size_t(sqlite3_value_bytes(value))));
    }
}

} // namespace

bool TQuery::ReadSortKeys(const QString& column, const TSelectShape& shape, const TRowIds& rows,
                          std::shared_ptr<TColumnKeys>& keys, std::function<void()>& read,
                          std::function<void()>& interrupt) {
    if (CheckDatabase()->IsServer()) {
        if (!ReadSortKeysOnServer(column, shape))
            return false;
        keys = FSortKeys;
        return true;
    }
    if (!shape.ByRowIds())
        return false;
    TDatabase* db = CheckDatabase();
    const auto stamp = db->ChangeStamp();
    if (FSortKeys && FSortKeys->Fresh(column, stamp)) {
        keys = FSortKeys; // read before, and nothing changed since
        return true;
    }
    keys = std::make_shared<TColumnKeys>();
    keys->Column = column;
    keys->Stamp = stamp;
    auto texts = std::make_shared<TTextParts>(std::size_t(SideThreads()));
    // 1. The rows by row id, to find the row of each value (beside, from the copy of the rows).
    auto byId = std::make_shared<TRowIds>();
    const auto prepare = [&rows, byId, keys] {
        *byId = rows;
        SortRowsById(*byId, {});
        std::uint32_t maxSerial = 0;
        for (const auto& row : *byId)
            maxSerial = std::max(maxSerial, row.second);
        keys->BySerial.assign(std::size_t(maxSerial) + 1, TSortKey{});
    };
    // 2. The values: a list of most of its table reads the table in row id ranges side by side,
    // each on a connection of its own; another list reads its own rows by its conditions.
    const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
    if (rows.size() >= 65536 && std::int64_t(rows.size()) * 2 >= high->first - low->first) {
        auto ranges = ReadSortKeyRanges(column, shape.Table, texts->Count());
        if (!ranges.empty()) {
            for (const auto& range : ranges)
                AddInterrupt(interrupt, *range.Reader);
            read = [prepare, byId, keys, texts, ranges = std::move(ranges)] {
                prepare();
                const std::size_t count = ranges.size();
                std::vector<std::function<void()>> works;
                for (std::size_t p = 0; p < count; ++p) {
                    const std::size_t begin = byId->size() * p / count;
                    const std::size_t end = byId->size() * (p + 1) / count;
                    TStatement& stmt = *ranges[p].Statement;
                    stmt.Bind(1, qint64((*byId)[begin].first));
                    stmt.Bind(2, qint64((*byId)[end - 1].first));
                    works.push_back([&, p, begin, end] {
                        std::size_t at = begin;
                        while (stmt.Step())
                            TakeSortKey(stmt.Handle(), *byId, begin, end, at, *texts, p,
                                        keys->BySerial);
                    });
                }
                RunBeside(works, {});
                texts->Rank(keys->BySerial, {});
            };
            return true;
        }
    }
    prepare(); // here: the rows of the list's conditions may be stepped here too
    auto at = std::make_shared<std::size_t>(0);
    TReadPlan beside;
    StepBeside(
        "SELECT " + QuoteName(shape.Table) + ".rowid, " + QuoteName(column) + " FROM " +
            shape.TableToken + shape.Rest,
        [this](TStatement& statement) { BindParams(statement); },
        [byId, keys, texts, at](const TStatement& row) {
            TakeSortKey(row.Handle(), *byId, 0, byId->size(), *at, *texts, 0, keys->BySerial);
        },
        beside, [keys, texts] { texts->Rank(keys->BySerial, {}); });
    if (!beside.Works.empty()) {
        read = std::move(beside.Works.front());
        interrupt = [before = std::move(interrupt), also = std::move(beside.Interrupt)] {
            if (before)
                before();
            if (also)
                also();
        };
    }
    return true;
}

std::vector<TQuery::TKeyRange> TQuery::ReadSortKeyRanges(const QString& column,
                                                         const QString& table, std::size_t count) {
    std::vector<TKeyRange> ranges;
    try {
        for (std::size_t i = 0; i < count; ++i) {
            auto reader = std::shared_ptr<TReadConnection>(TReadConnection::Open(*CheckDatabase()));
            if (!reader)
                return {};
            auto stmt = std::make_shared<TStatement>(
                reader->Handle(), "SELECT rowid, " + QuoteName(column) + " FROM " +
                                      QuoteName(table) + " WHERE rowid BETWEEN ?1 AND ?2");
            ranges.push_back(TKeyRange{std::move(reader), std::move(stmt)});
        }
    } catch (const EDatabaseError&) {
        return {}; // not to be read so: the list's own conditions read it
    }
    return ranges;
}

bool TQuery::ReorderBeside(const QString& orderLine, TReadDone done) {
    FinishRead();
    const TOrderLine order = ReadOrderLine(orderLine);
    if (!Active() || SQL.isEmpty() || !order.Valid || State() != TDataSetState::dsBrowse)
        return false;
    bool known = false;
    for (const TColumnInfo& c : Columns())
        known = known || c.Name.compare(order.Column, Qt::CaseInsensitive) == 0;
    QStringList head = SQL;
    head.removeLast();
    auto rows = std::make_shared<const TRowIds>(RowIdentities());
    if (!known || rows->empty() || LoadedRecordCount() == int(rows->size()))
        return false;
    const TSelectShape shape = ReadSelectShape(head.join('\n'));
    TReadPlan plan;
    // Read in an index's order where the column has one, else sorted by its keys (read beside
    // too when they are not kept): both got ready here, the work takes what serves.
    auto indexReaders = std::make_shared<std::vector<std::unique_ptr<TReadConnection>>>();
    if (shape.ByRowIds())
        *indexReaders = OpenIndexReaders(*CheckDatabase(), SideThreads());
    for (const auto& reader : *indexReaders)
        AddInterrupt(plan.Interrupt, *reader);
    std::shared_ptr<TColumnKeys> keys;
    std::function<void()> read;
    if (!ReadSortKeys(order.Column, shape, *rows, keys, read, plan.Interrupt))
        return false;
    // Beside: the window goes on meanwhile, the rows in their present order. Keys kept from the
    // last click on the column (or read here) serve at once; the index's read leaves its ranks.
    auto positions = std::make_shared<std::vector<std::uint32_t>>();
    auto indexKeys = std::make_shared<TColumnKeys>();
    indexKeys->Column = order.Column;
    indexKeys->Stamp = keys->Stamp;
    auto byIndex = std::make_shared<bool>(false);
    plan.Works.push_back([rows, indexReaders, table = shape.Table, column = order.Column, keys,
                          read = std::move(read), positions, indexKeys, byIndex,
                          descending = order.Descending] {
        if (read && !indexReaders->empty())
            if (auto placed = IndexPositions(*indexReaders, table, column, *rows, descending, {},
                                             indexKeys.get())) {
                *positions = std::move(*placed);
                *byIndex = true;
                return;
            }
        if (read)
            read();
        *positions = SortPositions(*rows, *keys, descending, {});
    });
    NameErrors(plan.Works, DisplayName());
    plan.Apply = [this, keys, indexKeys, positions, byIndex, orderLine] {
        FSortKeys = *byIndex ? indexKeys : keys;
        SQL.last() = orderLine;
        ReorderRows(*positions);
        GiveBackFreeMemory(); // the buffers of the sort and of the order before it
    };
    StartReorder(std::move(plan), std::move(done));
    return true;
}

bool TQuery::Reorder(const QString& orderLine) {
    std::exception_ptr failure;
    if (!ReorderBeside(orderLine, [&failure](std::exception_ptr error) { failure = error; }))
        return false;
    FinishRead();
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

void TQuery::ExecSQL() {
    TDatabase* db = CheckDatabase();
    if (db->IsServer())
        return ExecOnServer();
    const QStringList statements = sqltranslate::Translate(SQL.join('\n'));
    auto run = [&](const QString& text) {
        TStatement stmt(TConnection::Handle(*db), text);
        BindParams(stmt);
        stmt.Execute();
        return sqlite3_changes(TConnection::Handle(*db));
    };
    try {
        if (statements.size() == 1) {
            FRowsAffected = run(statements.front());
            return;
        }
        TTransaction transaction(*db);
        FRowsAffected = 0;
        for (const QString& text : statements)
            FRowsAffected += run(text);
        transaction.Commit();
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(DisplayName() + ": " + e.Message(), e.Busy());
    }
}
