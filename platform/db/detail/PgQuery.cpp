// TQuery on a PostgreSQL server: the local SQL translated, a select of plain columns from one
// table read by its row ids (the records in batches when they are needed), any other select read
// in full, both on a connection of their own beside the window's thread.
#include <QRegularExpression>
#include <string_view>

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/detail/MemorySort.h"
#include "platform/db/detail/PgAccess.h"
#include "platform/db/detail/PgRows.h"
#include "platform/db/detail/PgTranslate.h"
#include "platform/db/detail/ReadBeside.h"
#include "platform/db/detail/SelectShape.h"
#include "platform/db/detail/TableWriter.h"

QVariant TQuery::ServerParam(const QString& name) const {
    const TParam* param = FindParam(name);
    if (!param || !param->Bound())
        throw EDatabaseError(
            QStringLiteral("%1: параметърът :%2 няма стойност.").arg(DisplayName(), name));
    return param->Value;
}

void TQuery::OpenOnServer(std::vector<TColumnInfo>& columns) {
    TDatabase* db = CheckDatabase();
    TPgConnection& server = TPgAccess::Server(*db);
    const QString text = SQL.join('\n');
    FTable.clear();
    static const QRegularExpression selects(QStringLiteral("^\\s*(select|with|values)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (!selects.match(text).hasMatch())
        throw EDatabaseError(QStringLiteral("%1: изразът не връща записи.").arg(DisplayName()));
    const auto params = [this](const QStringList& keys) {
        std::vector<QVariant> values;
        for (const QString& key : keys)
            values.push_back(ServerParam(key));
        return values;
    };
    const std::function<void()> progress; // the server read runs here, the window waits
    try {
        const TSelectShape shape = ReadSelectShape(text);
        const QString& selectList = shape.SelectList;
        const QString& tableToken = shape.TableToken;
        const QString& rest = shape.Rest;
        const TPgTable* source = nullptr;
        if (shape.ByRowIds())
            source = server.FindTable(TDatabase::BareTableName(shape.Table));
        if (source && !source->Key.isEmpty()) {
            // Plain columns of one table: the row ids in the query's order and with its
            // conditions; the records are read when they are needed.
            FTable = source->Name;
            const pgtranslate::TPgText head = pgtranslate::Translate(
                server, "SELECT " + selectList + " FROM " + tableToken + " LIMIT 0");
            columns = server.ResultColumns(server.Exec(head.Text), 0);
            const bool byRowId = !shape.Ordered;
            const pgtranslate::TPgText ids = pgtranslate::Translate(
                server, "SELECT " + QuoteName(source->Key) + " FROM " + tableToken + rest);
            std::vector<std::int64_t> rowIds;
            PgReadRows(
                *db, ids.Text, params(ids.Parameters), true, {},
                [&](const TPgResult& rows, int row) {
                    rowIds.push_back(rows.BinaryInteger(row, 0));
                },
                progress);
            if (byRowId)
                SortByRowId(
                    rowIds, [](std::int64_t id) { return id; }, progress);
            ReserveRows(rowIds.size());
            for (std::int64_t rowId : rowIds)
                AddRowId(rowId);
            SetServerRows(std::make_unique<TPgRows>(db, *source, columns, RequestLive));
            return;
        }
        if (RequestLive) {
            // Any other live select: from one table with a row id, its columns the table's.
            QString liveTable;
            LiveText(text, &liveTable);
            source = server.FindTable(TDatabase::BareTableName(liveTable));
            if (!source)
                throw EDatabaseError(
                    QStringLiteral("%1: няма таблица %2.").arg(DisplayName(), liveTable));
        }
        // Every row in full: a live one with its row id and version first.
        const pgtranslate::TPgText all = pgtranslate::Translate(server, text);
        QString sql = all.Text;
        if (RequestLive) {
            FTable = source->Name;
            static const QRegularExpression head(QStringLiteral("^\\s*select\\s"),
                                                 QRegularExpression::CaseInsensitiveOption);
            sql.replace(head,
                        "SELECT " + TPgRows::RowIdExpression(*source) + ", xmin::text::bigint, ");
        }
        const int first = RequestLive ? 2 : 0;
        std::vector<TColumnInfo> origin;
        PgReadRows(
            *db, sql, params(all.Parameters), false,
            [&](const TPgResult& described) {
                columns = server.ResultColumns(described, first);
                if (!RequestLive)
                    return;
                for (int i = first; i < described.Columns(); ++i) {
                    if (described.SourceTable(i) != source->Oid || described.SourceColumn(i) <= 0)
                        throw EDatabaseError(
                            QStringLiteral("%1: колоната %2 не е поле на таблица и не може да "
                                           "се променя.")
                                .arg(DisplayName(), described.ColumnName(i)));
                    TColumnInfo column = columns[std::size_t(i - first)];
                    column.Name = source->Columns[std::size_t(described.SourceColumn(i) - 1)].Name;
                    origin.push_back(column);
                }
            },
            [&](const TPgResult& rows, int row) {
                // The values, then the version last, as the rows of a table keep it.
                std::vector<QVariant> values;
                values.reserve(columns.size() + 1);
                for (std::size_t i = 0; i < columns.size(); ++i)
                    values.push_back(PgCellValue(rows, row, first + int(i)));
                if (RequestLive)
                    values.push_back(PgCellValue(rows, row, 1));
                const std::int64_t rowId = RequestLive ? rows.Integer(row, 0) : 0;
                AddRow(TRecord::Pack(values, rowId, LastSerial() + 1));
            },
            progress);
        if (RequestLive)
            SetServerRows(std::make_unique<TPgRows>(db, *source, origin, true));
    } catch (const EDatabaseConnectionLost&) {
        throw;
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(DisplayName() + ": " + e.Message());
    }
}

void TQuery::ExecOnServer() {
    try {
        FRowsAffected =
            TPgAccess::Execute(*CheckDatabase(), SQL.join('\n'),
                               [this](const QString& name) { return ServerParam(name); });
    } catch (const EDatabaseConnectionLost&) {
        throw;
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(DisplayName() + ": " + e.Message());
    }
}

// The sort keys of a column from its values, read beside the window and ordered here as SQLite
// orders them (the in-memory sort's keys): a list of most of its table reads the table in row id
// ranges side by side, each on a connection of its own; another list reads its own rows by its
// conditions. Values come in the server's binary form: numbers as stored, texts as their UTF-8
// bytes, dates as day numbers (in the order of their ISO texts).
bool TQuery::ReadSortKeysOnServer(const QString& column, const TSelectShape& shape) {
    if (!shape.ByRowIds())
        return false;
    const QString& tableToken = shape.TableToken;
    const QString& rest = shape.Rest;
    TDatabase* db = CheckDatabase();
    TPgConnection& server = TPgAccess::Server(*db);
    const TPgTable* source = server.FindTable(TDatabase::BareTableName(shape.Table));
    if (!source || source->Key.isEmpty())
        return false;
    const auto stamp = db->ChangeStamp();
    if (!FSortKeys)
        FSortKeys = std::make_unique<TColumnKeys>();
    if (FSortKeys->Fresh(column, stamp))
        return true;
    FSortKeys->Clear();
    const QString exact = server.CatalogName(column);
    if (exact.isEmpty())
        return false;
    // The serial of each row id, to put each key where its row is.
    auto rows = RowIdentities();
    const std::function<void()> progress; // the server read runs here, the window waits
    SortByRowId(
        rows, [](const auto& row) { return row.first; }, progress);
    std::uint32_t maxSerial = 0;
    for (const auto& row : rows)
        maxSerial = std::max(maxSerial, row.second);
    std::vector<TSortKey>& keys = FSortKeys->BySerial;
    keys.assign(std::size_t(maxSerial) + 1, TSortKey{});
    // The reads: the table's row id ranges, or the list's own select.
    std::vector<std::pair<QString, std::vector<QVariant>>> reads;
    std::vector<std::pair<std::size_t, std::size_t>> bounds; // each read's rows in `rows`
    const QString head = "SELECT " + QuoteName(source->Key) + ", " + QuoteName(exact) + " FROM ";
    if (rows.size() >= 65536 &&
        std::int64_t(rows.size()) * 2 >= rows.back().first - rows.front().first) {
        const std::size_t parts = std::size_t(SideThreads());
        for (std::size_t p = 0; p < parts; ++p) {
            const std::size_t begin = rows.size() * p / parts, end = rows.size() * (p + 1) / parts;
            reads.push_back({head + QuoteName(source->Name) + " WHERE " + QuoteName(source->Key) +
                                 " BETWEEN $1 AND $2",
                             {qint64(rows[begin].first), qint64(rows[end - 1].first)}});
            bounds.emplace_back(begin, end);
        }
    }
    TTextParts texts(std::max<std::size_t>(reads.size(), 1));
    std::vector<std::size_t> at(texts.Count());
    for (std::size_t p = 0; p < bounds.size(); ++p)
        at[p] = bounds[p].first;
    const auto take = [&](std::size_t part, const TPgResult& result, int row) {
        const std::int64_t rowId = result.BinaryInteger(row, 0);
        std::size_t& next = at[part];
        const auto [begin, end] =
            part < bounds.size() ? bounds[part] : std::pair{std::size_t(0), rows.size()};
        // Read in the table's order, as the rows are kept: the next row is the usual match.
        if (next >= end || rows[next].first != rowId)
            next = std::size_t(std::lower_bound(rows.begin() + std::ptrdiff_t(begin),
                                                rows.begin() + std::ptrdiff_t(end),
                                                std::pair{rowId, 0u}) -
                               rows.begin());
        if (next == end || rows[next].first != rowId)
            return; // not in the list
        TSortKey& key = keys[rows[next++].second];
        if (result.IsNull(row, 1)) {
            key = sortkey::Null();
            return;
        }
        switch (PgValueKind(result.Type(1))) {
        case TPgValueKind::Number:
            key = PgIsIntegerType(result.Type(1))
                      ? sortkey::Integer(result.Type(1) == 16 ? (result.Value(row, 1)[0] ? 1 : 0)
                                                              : result.BinaryInteger(row, 1))
                      : sortkey::Real(PgBinaryNumber(result, row, 1));
            return;
        case TPgValueKind::Date:
            key = sortkey::Rank(std::uint64_t(result.BinaryInteger(row, 1) + (qint64(1) << 40)));
            return;
        case TPgValueKind::Text:
            key = texts.Text(
                part, std::string_view(result.Value(row, 1), std::size_t(result.Length(row, 1))));
            return;
        }
    };
    if (reads.empty() || !PgReadRowsBeside(*db, reads, true, take, progress)) {
        texts = TTextParts(1);
        bounds.clear();
        at.assign(1, 0);
        const pgtranslate::TPgText text = pgtranslate::Translate(server, head + tableToken + rest);
        std::vector<QVariant> values;
        for (const QString& key : text.Parameters)
            values.push_back(ServerParam(key));
        PgReadRows(
            *db, text.Text, values, true, {},
            [&](const TPgResult& result, int row) { take(0, result, row); }, progress);
    }
    texts.Rank(keys, progress);
    FSortKeys->Column = column;
    FSortKeys->Stamp = stamp;
    return true;
}
