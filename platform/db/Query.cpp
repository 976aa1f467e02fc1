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

void TQuery::DoOpen(std::vector<TColumnInfo>& columns) {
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
    bool typesPending = false;
    for (const TColumnInfo& c : columns)
        typesPending = typesPending || c.DataType == TFieldType::ftUnknown;
    const TSelectShape shape = ReadSelectShape(SQL.join('\n'));
    if (!typesPending && shape.ByRowIds()) {
        // A select of plain columns from one table: the rows by their ids, in the query's order
        // and with its conditions; the records are read when they are needed.
        try {
            // Without an order the rows come in the table's order, whichever index SQLite reads.
            ReadRowIds(
                "SELECT " + QuoteName(shape.Table) + ".rowid FROM " + shape.TableToken + shape.Rest,
                [this](TStatement& identities) { BindParams(identities); }, shape.SelectList,
                shape.Table, !shape.Ordered);
        } catch (const EDatabaseError& e) {
            throw EDatabaseError(DisplayName() + ": " + e.Message(), e.Busy());
        }
    } else {
        ReadAll(text, columns, first, typesPending);
    }
    if (RequestLive) {
        std::vector<TColumnInfo> origin = columns;
        for (int i = 0; i < count; ++i) {
            const char* name = sqlite3_column_origin_name(stmt.Handle(), first + i);
            if (!name)
                throw EDatabaseError(
                    QStringLiteral("%1: колоната %2 не е поле на таблица и не може да се "
                                   "променя.")
                        .arg(DisplayName(), columns[std::size_t(i)].Name));
            origin[std::size_t(i)].Name = QString::fromUtf8(name);
        }
        SetWriter(FTable, origin);
    }
}

void TQuery::ReadAll(const QString& text, std::vector<TColumnInfo>& columns, int first,
                     bool typesPending) {
    const int count = int(columns.size());
    const std::uint32_t lastSerial = LastSerial();
    std::vector<TRecord::Ptr> records;
    try {
        StepBeside(
            text, [this](TStatement& stmt) { BindParams(stmt); },
            [&](sqlite3_stmt* stmt) {
                const std::int64_t rowId = RequestLive ? sqlite3_column_int64(stmt, 0) : 0;
                if (typesPending)
                    typesPending = TakeTypes(stmt, columns, first);
                records.push_back(TRecord::FromStatement(
                    stmt, first, count, rowId, lastSerial + std::uint32_t(records.size()) + 1));
            });
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(DisplayName() + ": " + e.Message(), e.Busy());
    }
    for (TRecord::Ptr& record : records)
        AddRow(std::move(record));
    for (TColumnInfo& c : columns)
        if (c.DataType == TFieldType::ftUnknown)
            c.DataType = TFieldType::ftString;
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

bool TQuery::ReadSortKeys(const QString& column, const TSelectShape& shape) {
    if (CheckDatabase()->IsServer())
        return ReadSortKeysOnServer(column, shape);
    if (!shape.ByRowIds())
        return false;
    TDatabase* db = CheckDatabase();
    const auto stamp = db->ChangeStamp();
    if (!FSortKeys)
        FSortKeys = std::make_unique<TColumnKeys>();
    if (FSortKeys->Fresh(column, stamp))
        return true; // read before, and nothing changed since
    FSortKeys->Clear();
    const auto progress = [this] { Progress(); };
    // 1. The rows by row id, to find the row of each value.
    auto rows = RowIdentities();
    SortByRowId(
        rows, [](const auto& row) { return row.first; }, progress);
    std::uint32_t maxSerial = 0;
    for (const auto& row : rows)
        maxSerial = std::max(maxSerial, row.second);
    std::vector<TSortKey>& keys = FSortKeys->BySerial;
    keys.assign(std::size_t(maxSerial) + 1, TSortKey{});
    // 2. The values: a list of most of its table reads the table in row id ranges side by side,
    // each on a connection of its own; another list reads its own rows by its conditions.
    TTextParts texts{std::size_t(SideThreads())};
    bool done = false;
    if (rows.size() >= 65536 &&
        std::int64_t(rows.size()) * 2 >= rows.back().first - rows.front().first)
        ReadSortKeyRanges(column, shape.Table, rows, texts, done);
    if (!done) {
        std::size_t at = 0;
        StepBeside(
            "SELECT " + QuoteName(shape.Table) + ".rowid, " + QuoteName(column) + " FROM " +
                shape.TableToken + shape.Rest,
            [this](TStatement& statement) { BindParams(statement); },
            [&](sqlite3_stmt* stmt) {
                TakeSortKey(stmt, rows, 0, rows.size(), at, texts, 0, keys);
            });
    }
    // 3. Texts by their rank among all the distinct texts, in SQLite's binary order.
    texts.Rank(keys, progress);
    FSortKeys->Column = column;
    FSortKeys->Stamp = stamp;
    return true;
}

void TQuery::ReadSortKeyRanges(const QString& column, const QString& table,
                               const std::vector<std::pair<std::int64_t, std::uint32_t>>& rows,
                               TTextParts& texts, bool& done) {
    const int count = int(texts.Count());
    std::vector<std::unique_ptr<TReadConnection>> readers;
    std::vector<std::unique_ptr<TStatement>> statements;
    try {
        for (int i = 0; i < count; ++i) {
            readers.push_back(TReadConnection::Open(*CheckDatabase()));
            if (!readers.back())
                return;
            statements.push_back(std::make_unique<TStatement>(
                readers.back()->Handle(), "SELECT rowid, " + QuoteName(column) + " FROM " +
                                              QuoteName(table) + " WHERE rowid BETWEEN ?1 AND ?2"));
        }
    } catch (const EDatabaseError&) {
        return; // not to be read so: the list's own conditions read it
    }
    std::vector<TSortKey>& keys = FSortKeys->BySerial;
    std::vector<std::function<void()>> works;
    for (std::size_t p = 0; p < std::size_t(count); ++p) {
        const std::size_t begin = rows.size() * p / std::size_t(count);
        const std::size_t end = rows.size() * (p + 1) / std::size_t(count);
        TStatement& stmt = *statements[p];
        stmt.Bind(1, qint64(rows[begin].first));
        stmt.Bind(2, qint64(rows[end - 1].first));
        works.push_back([&, p, begin, end] {
            std::size_t at = begin;
            while (stmt.Step())
                TakeSortKey(stmt.Handle(), rows, begin, end, at, texts, p, keys);
        });
    }
    RunBeside(works, [this] { Progress(); });
    done = true;
}

bool TQuery::Reorder(const QString& orderLine) {
    const TOrderLine order = ReadOrderLine(orderLine);
    if (!Active() || SQL.isEmpty() || !order.Valid || State() != TDataSetState::dsBrowse)
        return false;
    bool known = false;
    for (const TColumnInfo& c : Columns())
        known = known || c.Name.compare(order.Column, Qt::CaseInsensitive) == 0;
    QStringList head = SQL;
    head.removeLast();
    const auto rows = RowIdentities();
    if (!known || rows.empty() || LoadedRecordCount() == int(rows.size()))
        return false;
    const TSelectShape shape = ReadSelectShape(head.join('\n'));
    const auto progress = [this] { Progress(); };
    // Read in an index's order where the column has one, else sorted by its keys; beside the
    // event loop either way: the program repaints while it runs.
    std::optional<std::vector<std::uint32_t>> positions;
    if (shape.ByRowIds())
        positions = IndexPositions(OpenIndexReaders(*CheckDatabase(), SideThreads()), shape.Table,
                                   order.Column, rows, order.Descending, progress);
    if (positions)
        FSortKeys.reset(); // another column's
    else {
        if (!ReadSortKeys(order.Column, shape))
            return false;
        positions = SortPositions(rows, FSortKeys->BySerial, order.Descending, progress);
    }
    SQL.last() = orderLine;
    ReorderRows(*positions);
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
