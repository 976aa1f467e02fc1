// TQuery on a PostgreSQL server: the local SQL translated, a select of plain columns from one
// table read by its row ids (the records in batches when they are needed), any other select read
// in full, both on a connection of their own beside the window's thread.
#include <QRegularExpression>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/detail/PgAccess.h"
#include "platform/db/detail/PgRows.h"
#include "platform/db/detail/PgTranslate.h"
#include "platform/db/detail/ReadBeside.h"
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
    const auto progress = [this] { Progress(); };
    try {
        QString selectList, tableToken, table, rest;
        const TPgTable* source = nullptr;
        if (LazySelect(text, &selectList, &tableToken, &table, &rest))
            source = server.FindTable(TDatabase::BareTableName(table));
        if (source && !source->Key.isEmpty()) {
            // Plain columns of one table: the row ids in the query's order and with its
            // conditions; the records are read when they are needed.
            FTable = source->Name;
            const pgtranslate::TPgText head = pgtranslate::Translate(
                server, "SELECT " + selectList + " FROM " + tableToken + " LIMIT 0");
            columns = server.ResultColumns(server.Exec(head.Text), 0);
            static const QRegularExpression ordered(QStringLiteral("\\border\\s+by\\b"),
                                                    QRegularExpression::CaseInsensitiveOption);
            const bool byRowId = !ordered.match(rest).hasMatch();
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

// The sort keys of a column from its values, read beside the window for the list's own rows and
// conditions and ordered here as SQLite orders them: nulls, then numbers, then texts (dates are ISO
// texts) in code point order, each text by its rank among the column's distinct texts.
bool TQuery::ReadSortKeysOnServer(const QString& column, const QString& selectHead) {
    QString selectList, tableToken, table, rest;
    if (!LazySelect(selectHead, &selectList, &tableToken, &table, &rest))
        return false;
    TDatabase* db = CheckDatabase();
    TPgConnection& server = TPgAccess::Server(*db);
    const TPgTable* source = server.FindTable(TDatabase::BareTableName(table));
    if (!source || source->Key.isEmpty())
        return false;
    const auto stamp = db->ChangeStamp();
    if (FSortColumn.compare(column, Qt::CaseInsensitive) == 0 && FSortStamp == stamp)
        return true;
    FSortColumn.clear();
    const QString exact = server.CatalogName(column);
    if (exact.isEmpty())
        return false;
    const pgtranslate::TPgText text =
        pgtranslate::Translate(server, "SELECT " + QuoteName(source->Key) + ", " +
                                           QuoteName(exact) + " FROM " + tableToken + rest);
    std::vector<QVariant> values;
    for (const QString& key : text.Parameters)
        values.push_back(ServerParam(key));
    // The serial of each row id, to put each key where its row is.
    TRowIdentities rows = RowIdentities();
    const auto progress = [this] { Progress(); };
    SortByRowId(
        rows, [](const auto& row) { return row.first; }, progress);
    std::uint32_t maxSerial = 0;
    for (const auto& row : rows)
        maxSerial = std::max(maxSerial, row.second);
    FSortKeys.assign(std::size_t(maxSerial) + 1, TSortKey{});
    std::unordered_map<std::string, std::uint32_t> texts; // a distinct text -> its number
    std::size_t at = 0;
    // In the server's binary form: numbers as they are stored, texts as their UTF-8 bytes, dates
    // as day numbers (in their own order, as their ISO texts would be).
    PgReadRows(
        *db, text.Text, values, true, {},
        [&](const TPgResult& result, int row) {
            const std::int64_t rowId = result.BinaryInteger(row, 0);
            // Read in the table's order, as the rows are kept: the next row is the usual match.
            if (at >= rows.size() || rows[at].first != rowId)
                at = std::size_t(std::lower_bound(rows.begin(), rows.end(), std::pair{rowId, 0u}) -
                                 rows.begin());
            if (at == rows.size() || rows[at].first != rowId)
                return; // not in the list
            TSortKey& key = FSortKeys[rows[at++].second];
            if (result.IsNull(row, 1)) {
                key = TSortKey{0, 0};
                return;
            }
            switch (PgValueKind(result.Type(1))) {
            case TPgValueKind::Number: {
                const double number = PgBinaryNumber(result, row, 1);
                std::uint64_t bits;
                std::memcpy(&bits, &number, sizeof bits);
                if (number == 0)
                    bits = 0; // -0 as 0
                key = TSortKey{(bits >> 63) ? ~bits : bits | (std::uint64_t(1) << 63), 1};
                return;
            }
            case TPgValueKind::Date:
                key = TSortKey{
                    std::uint64_t(result.BinaryInteger(row, 1) + (std::int64_t(1) << 40)), 2};
                return;
            case TPgValueKind::Text:
                break;
            }
            const auto it =
                texts
                    .emplace(std::string(result.Value(row, 1), std::size_t(result.Length(row, 1))),
                             std::uint32_t(texts.size()))
                    .first;
            key = TSortKey{it->second, 3};
        },
        progress);
    // Texts by their rank among the distinct texts, in byte order (UTF-8: code point order).
    std::vector<const std::string*> sorted;
    sorted.reserve(texts.size());
    for (const auto& entry : texts)
        sorted.push_back(&entry.first);
    std::sort(sorted.begin(), sorted.end(),
              [](const std::string* a, const std::string* b) { return *a < *b; });
    std::vector<std::uint32_t> rank(texts.size());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        rank[texts.at(*sorted[i])] = std::uint32_t(i);
    for (TSortKey& key : FSortKeys)
        if (key.Class == 3)
            key = TSortKey{rank[std::size_t(key.Key)], 2};
    FSortColumn = column;
    FSortStamp = stamp;
    return true;
}
