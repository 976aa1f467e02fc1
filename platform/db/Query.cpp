#include "platform/db/Query.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <future>
#include <sqlite3.h>
#include <string_view>
#include <unordered_map>

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/detail/Connection.h"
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
    static const QRegularExpression simple(
        QStringLiteral(
            "^\\s*select\\s+(.+?)\\s+from\\s+(\"[^\"]+\"|[A-Za-z_][A-Za-z0-9_]*)(\\s.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression joined(
        QStringLiteral("\\b(join|union|intersect|except|group\\s+by)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = simple.match(text);
    if (!m.hasMatch() || joined.match(m.captured(3)).hasMatch() ||
        m.captured(3).trimmed().startsWith(',') ||
        m.captured(1).contains(
            QRegularExpression("\\bdistinct\\b", QRegularExpression::CaseInsensitiveOption)))
        throw EDatabaseError(
            QStringLiteral("%1: резултатът може да се променя само при избор от една таблица.")
                .arg(DisplayName()));
    *table = m.captured(2);
    if (table->startsWith('"'))
        *table = table->mid(1, table->size() - 2);
    return "SELECT " + QuoteName(*table) + ".rowid, " + m.captured(1) + " FROM " + m.captured(2) +
           m.captured(3);
}

// A select of "*" or of plain column names from one table, without joins, unions, grouping or
// distinct: its rows can be known by their row ids alone.
bool TQuery::LazySelect(const QString& text, QString* selectList, QString* tableToken,
                        QString* table, QString* rest) {
    static const QRegularExpression simple(
        QStringLiteral(
            "^\\s*select\\s+(\\*|[A-Za-z_][A-Za-z0-9_]*(?:\\s*,\\s*[A-Za-z_][A-Za-z0-9_]*)*)\\s+"
            "from\\s+(\"[^\"]+\"|[A-Za-z_][A-Za-z0-9_]*)(\\s.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression other(
        QStringLiteral("\\b(join|union|intersect|except|group\\s+by|distinct|rowid)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = simple.match(text);
    if (!m.hasMatch() || other.match(m.captured(3)).hasMatch() ||
        m.captured(3).trimmed().startsWith(',') ||
        m.captured(1).contains(QLatin1String("rowid"), Qt::CaseInsensitive))
        return false;
    *selectList = m.captured(1);
    *tableToken = m.captured(2);
    *table = tableToken->startsWith('"') ? tableToken->mid(1, tableToken->size() - 2) : *tableToken;
    *rest = m.captured(3);
    return true;
}

void TQuery::DoOpen(std::vector<TColumnInfo>& columns) {
    TDatabase* db = CheckDatabase();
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
    QString selectList, tableToken, table, rest;
    if (!typesPending && LazySelect(SQL.join('\n'), &selectList, &tableToken, &table, &rest)) {
        // A select of plain columns from one table: the rows by their ids, in the query's order
        // and with its conditions; the records are read when they are needed.
        try {
            TStatement identities(TConnection::Handle(*db), "SELECT " + QuoteName(table) +
                                                                ".rowid FROM " + tableToken + rest);
            BindParams(identities);
            ReadRowIds(identities, selectList, table);
        } catch (const EDatabaseError& e) {
            throw EDatabaseError(DisplayName() + ": " + e.Message());
        }
    } else {
        ReadAll(stmt, columns, first, typesPending);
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

void TQuery::ReadAll(TStatement& stmt, std::vector<TColumnInfo>& columns, int first,
                     bool typesPending) {
    const int count = int(columns.size());
    try {
        while (stmt.Step()) {
            const std::int64_t rowId = RequestLive ? sqlite3_column_int64(stmt.Handle(), 0) : 0;
            if (typesPending) {
                // Expressions have no declared type: take the kind of the first value.
                typesPending = false;
                for (int i = 0; i < count; ++i) {
                    TColumnInfo& c = columns[std::size_t(i)];
                    if (c.DataType != TFieldType::ftUnknown)
                        continue;
                    switch (sqlite3_column_type(stmt.Handle(), first + i)) {
                    case SQLITE_INTEGER:
                        c.DataType = TFieldType::ftInteger;
                        break;
                    case SQLITE_FLOAT:
                        c.DataType = TFieldType::ftFloat;
                        break;
                    case SQLITE_NULL:
                        typesPending = true;
                        break;
                    default:
                        c.DataType = TFieldType::ftString;
                    }
                }
            }
            AddRow(TRecord::FromStatement(stmt.Handle(), first, count, rowId, NextSerial()));
        }
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(DisplayName() + ": " + e.Message());
    }
    for (TColumnInfo& c : columns)
        if (c.DataType == TFieldType::ftUnknown)
            c.DataType = TFieldType::ftString;
}

void TQuery::DoClose() {
    FSortColumn.clear();
    FSortKeys = {};
    FSortText = {};
    TSqlDataSet::DoClose();
}

bool TQuery::ReadSortKeys(const QString& column, const QString& selectHead) {
    QString selectList, tableToken, table, rest;
    if (!LazySelect(selectHead, &selectList, &tableToken, &table, &rest))
        return false;
    TDatabase* db = CheckDatabase();
    const auto stamp = db->ChangeStamp();
    if (FSortColumn.compare(column, Qt::CaseInsensitive) == 0 && FSortStamp == stamp)
        return true; // read before, and nothing changed since
    FSortColumn.clear();
    std::vector<std::pair<std::int64_t, std::uint32_t>> rows = RowIdentities();
    if (!std::is_sorted(rows.begin(), rows.end())) // in table order unless sorted since
        std::sort(rows.begin(), rows.end());
    std::uint32_t maxSerial = 0;
    for (const auto& row : rows)
        maxSerial = std::max(maxSerial, row.second);
    FSortKeys.assign(std::size_t(maxSerial) + 1, TSortKey{});
    FSortText.clear();
    TStatement keys(TConnection::Handle(*db), "SELECT " + QuoteName(table) + ".rowid, " +
                                                  QuoteName(column) + " FROM " + tableToken + rest);
    BindParams(keys);
    sqlite3_stmt* stmt = keys.Handle();
    std::size_t at = 0;
    for (int n = 1; keys.Step(); ++n) {
        const std::int64_t rowId = sqlite3_column_int64(stmt, 0);
        // The table is read in rowid order, as the identities are: the next one is the usual
        // match.
        if (at >= rows.size() || rows[at].first != rowId)
            at = std::size_t(std::lower_bound(rows.begin(), rows.end(), std::pair{rowId, 0u}) -
                             rows.begin());
        if (at == rows.size() || rows[at].first != rowId)
            continue;
        TSortKey& key = FSortKeys[rows[at++].second];
        sqlite3_value* value = sqlite3_column_value(stmt, 1);
        key.Type = std::uint8_t(sqlite3_value_type(value));
        switch (key.Type) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            key.Number = sqlite3_value_double(value);
            break;
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            key.Offset = std::uint32_t(FSortText.size());
            key.Size = std::uint32_t(sqlite3_value_bytes(value));
            FSortText.append(text, key.Size);
        }
        }
        if (n % 4096 == 0)
            Progress();
    }
    FSortColumn = column;
    FSortStamp = stamp;
    return true;
}

bool TQuery::Reorder(const QString& orderLine) {
    static const QRegularExpression orderBy(
        QStringLiteral("^\\s*order\\s+by\\s+([A-Za-z_][A-Za-z0-9_]*)(?:\\s+(asc|desc))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = orderBy.match(orderLine);
    if (!Active() || SQL.isEmpty() || !m.hasMatch() || State() != TDataSetState::dsBrowse)
        return false;
    const QString column = m.captured(1);
    const bool descending = m.captured(2).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
    bool known = false;
    for (const TColumnInfo& c : Columns())
        known = known || c.Name.compare(column, Qt::CaseInsensitive) == 0;
    QStringList head = SQL;
    head.removeLast();
    const std::vector<std::pair<std::int64_t, std::uint32_t>> rows = RowIdentities();
    if (!known || rows.empty() || LoadedRecordCount() == int(rows.size()) ||
        !ReadSortKeys(column, head.join('\n')))
        return false;

    // Sorted beside the event loop: the program repaints while it runs. Each row gets one
    // ordered number (texts by the rank of their bytes among the distinct texts, numbers by
    // their value); the rows are sorted on those with their list position as the last key,
    // which keeps equal rows in list order.
    struct TItem {
        std::uint8_t Class; // nulls, numbers, texts
        std::uint64_t Key;
        std::uint32_t Position;
    };
    std::vector<TItem> items(rows.size());
    const std::vector<TSortKey>& keys = FSortKeys;
    const std::string_view text(FSortText);
    auto sorted = std::async(std::launch::async, [&] {
        std::unordered_map<std::string_view, std::uint32_t> distinct;
        std::vector<std::string_view> texts;
        std::vector<std::uint32_t> textIds(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const TSortKey& key = keys[rows[i].second];
            TItem& item = items[i];
            item.Position = std::uint32_t(i);
            item.Key = 0;
            if (key.Type == SQLITE_NULL) {
                item.Class = 0;
            } else if (key.Type == SQLITE_INTEGER || key.Type == SQLITE_FLOAT) {
                item.Class = 1;
                const double number = key.Number == 0 ? 0.0 : key.Number; // -0 as 0
                std::uint64_t bits;
                std::memcpy(&bits, &number, sizeof bits);
                // Negative numbers with all bits turned, positive ones with the sign set.
                item.Key = (bits >> 63) ? ~bits : bits | (std::uint64_t(1) << 63);
            } else {
                item.Class = 2;
                const auto [it, added] = distinct.try_emplace(text.substr(key.Offset, key.Size),
                                                              std::uint32_t(texts.size()));
                if (added)
                    texts.push_back(it->first);
                textIds[i] = it->second;
            }
        }
        std::vector<std::uint32_t> order(texts.size());
        for (std::uint32_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return texts[a] < texts[b]; });
        std::vector<std::uint32_t> rank(texts.size());
        for (std::uint32_t i = 0; i < order.size(); ++i)
            rank[order[i]] = i;
        for (TItem& item : items)
            if (item.Class == 2)
                item.Key = rank[textIds[item.Position]];
        const auto before = [descending](const TItem& a, const TItem& b) {
            if (a.Class != b.Class)
                return descending ? a.Class > b.Class : a.Class < b.Class;
            if (a.Key != b.Key)
                return descending ? a.Key > b.Key : a.Key < b.Key;
            return a.Position < b.Position;
        };
        // Two halves side by side, then merged: no two rows are equal, so the result is the
        // one order.
        const auto middle = items.begin() + std::ptrdiff_t(items.size() / 2);
        auto firstHalf =
            std::async(std::launch::async, [&] { std::sort(items.begin(), middle, before); });
        std::sort(middle, items.end(), before);
        firstHalf.get();
        std::inplace_merge(items.begin(), middle, items.end(), before);
    });
    while (sorted.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        Progress();
    sorted.get();
    std::vector<std::uint32_t> serials;
    serials.reserve(rows.size());
    for (const TItem& item : items)
        serials.push_back(rows[item.Position].second);
    SQL.last() = orderLine;
    ReorderRows(serials);
    return true;
}

void TQuery::ExecSQL() {
    TDatabase* db = CheckDatabase();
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
        throw EDatabaseError(DisplayName() + ": " + e.Message());
    }
}
