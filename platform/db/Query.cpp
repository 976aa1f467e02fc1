#include "platform/db/Query.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <string_view>
#include <unordered_map>

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/detail/Connection.h"
#include "platform/db/detail/ReadBeside.h"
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
    // An order by the place of a column counts the select list's columns.
    static const QRegularExpression byPlace(
        QStringLiteral("\\border\\s+by\\s+(?:.*,\\s*)?\\d+\\s*(?:asc|desc)?\\s*(?:,|$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = simple.match(text);
    if (!m.hasMatch() || other.match(m.captured(3)).hasMatch() ||
        byPlace.match(m.captured(3)).hasMatch() || m.captured(3).trimmed().startsWith(',') ||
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
    QString selectList, tableToken, table, rest;
    if (!typesPending && LazySelect(SQL.join('\n'), &selectList, &tableToken, &table, &rest)) {
        // A select of plain columns from one table: the rows by their ids, in the query's order
        // and with its conditions; the records are read when they are needed.
        try {
            // Without an order the rows come in the table's order, whichever index SQLite reads.
            static const QRegularExpression ordered(QStringLiteral("\\border\\s+by\\b"),
                                                    QRegularExpression::CaseInsensitiveOption);
            ReadRowIds(
                "SELECT " + QuoteName(table) + ".rowid FROM " + tableToken + rest,
                [this](TStatement& identities) { BindParams(identities); }, selectList, table,
                !ordered.match(rest).hasMatch());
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

// Expressions have no declared type: a column takes the kind of its first value that is not
// Null. True while some column has none yet.
bool TQuery::TakeTypes(sqlite3_stmt* stmt, std::vector<TColumnInfo>& columns, int first) {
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

void TQuery::DoClose() {
    FSortColumn.clear();
    FSortKeys = {};
    TSqlDataSet::DoClose();
}

// The values of one part of the rows by row id, read on one connection: numbers by their
// ordered bits, texts for now by their part and an id among the part's distinct texts.
struct TQuery::TKeyPart {
    struct THash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::size_t Begin = 0, End = 0;
    std::unordered_map<std::string, std::uint32_t, THash, std::equal_to<>> Texts;
};

void TQuery::TakeSortKey(sqlite3_stmt* stmt, const TRowIdentities& rows, TKeyPart& part,
                         std::uint32_t partIndex, std::size_t& at) {
    const std::int64_t rowId = sqlite3_column_int64(stmt, 0);
    // Tables are read in row id order, as the rows are kept here: the next row is the usual match.
    if (at >= part.End || rows[at].first != rowId)
        at = std::size_t(std::lower_bound(rows.begin() + std::ptrdiff_t(part.Begin),
                                          rows.begin() + std::ptrdiff_t(part.End),
                                          std::pair{rowId, 0u}) -
                         rows.begin());
    if (at == part.End || rows[at].first != rowId)
        return; // not in the list
    TSortKey& key = FSortKeys[rows[at++].second];
    sqlite3_value* value = sqlite3_column_value(stmt, 1);
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        key = TSortKey{0, 0};
        break;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const double number = sqlite3_value_double(value);
        std::uint64_t bits;
        std::memcpy(&bits, &number, sizeof bits);
        if (number == 0)
            bits = 0; // -0 as 0
        // Negative numbers with all bits turned, the others with the sign set: ordered as
        // unsigned integers.
        key = TSortKey{(bits >> 63) ? ~bits : bits | (std::uint64_t(1) << 63), 1};
        break;
    }
    default: {
        const std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                    std::size_t(sqlite3_value_bytes(value)));
        auto it = part.Texts.find(text);
        if (it == part.Texts.end())
            it = part.Texts.emplace(std::string(text), std::uint32_t(part.Texts.size())).first;
        key = TSortKey{(std::uint64_t(partIndex) << 32) | it->second, 2};
    }
    }
}

bool TQuery::ReadSortKeys(const QString& column, const QString& selectHead) {
    if (CheckDatabase()->IsServer())
        return ReadSortKeysOnServer(column, selectHead);
    QString selectList, tableToken, table, rest;
    if (!LazySelect(selectHead, &selectList, &tableToken, &table, &rest))
        return false;
    TDatabase* db = CheckDatabase();
    const auto stamp = db->ChangeStamp();
    if (FSortColumn.compare(column, Qt::CaseInsensitive) == 0 && FSortStamp == stamp)
        return true; // read before, and nothing changed since
    FSortColumn.clear();
    const auto progress = [this] { Progress(); };
    // 1. The rows by row id, to find the row of each value.
    TRowIdentities rows = RowIdentities();
    SortByRowId(
        rows, [](const auto& row) { return row.first; }, progress);
    std::uint32_t maxSerial = 0;
    for (const auto& row : rows)
        maxSerial = std::max(maxSerial, row.second);
    FSortKeys.assign(std::size_t(maxSerial) + 1, TSortKey{});
    // 2. The values: a list of most of its table reads the table in row id ranges side by side,
    // each on a connection of its own; another list reads its own rows by its conditions.
    std::vector<TKeyPart> parts;
    if (rows.size() >= 65536 &&
        std::int64_t(rows.size()) * 2 >= rows.back().first - rows.front().first)
        ReadSortKeyRanges(column, table, rows, parts);
    if (parts.empty()) {
        parts.resize(1);
        parts[0].End = rows.size();
        std::size_t at = 0;
        StepBeside(
            "SELECT " + QuoteName(table) + ".rowid, " + QuoteName(column) + " FROM " + tableToken +
                rest,
            [this](TStatement& keys) { BindParams(keys); },
            [&](sqlite3_stmt* stmt) { TakeSortKey(stmt, rows, parts[0], 0, at); });
    }
    // 3. Texts by their rank among all the distinct texts, in SQLite's binary order.
    std::vector<std::string_view> texts;
    for (const TKeyPart& part : parts)
        for (const auto& entry : part.Texts)
            texts.push_back(entry.first);
    SortBeside(texts.begin(), texts.end(), std::less<>{}, progress);
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    std::vector<std::vector<std::uint32_t>> ranks(parts.size());
    std::vector<std::function<void()>> works;
    for (std::size_t p = 0; p < parts.size(); ++p)
        works.push_back([&, p] {
            ranks[p].resize(parts[p].Texts.size());
            for (const auto& [text, id] : parts[p].Texts)
                ranks[p][id] = std::uint32_t(
                    std::lower_bound(texts.begin(), texts.end(), std::string_view(text)) -
                    texts.begin());
        });
    RunBeside(works, progress);
    for (TSortKey& key : FSortKeys)
        if (key.Class == 2)
            key.Key = ranks[std::size_t(key.Key >> 32)][std::size_t(key.Key & 0xFFFFFFFFu)];
    FSortColumn = column;
    FSortStamp = stamp;
    return true;
}

void TQuery::ReadSortKeyRanges(const QString& column, const QString& table,
                               const TRowIdentities& rows, std::vector<TKeyPart>& parts) {
    const int count = SideThreads();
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
    parts.resize(std::size_t(count));
    std::vector<std::function<void()>> works;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        TKeyPart& part = parts[p];
        part.Begin = rows.size() * p / parts.size();
        part.End = rows.size() * (p + 1) / parts.size();
        TStatement& stmt = *statements[p];
        stmt.Bind(1, qint64(rows[part.Begin].first));
        stmt.Bind(2, qint64(rows[part.End - 1].first));
        works.push_back([&, p] {
            std::size_t at = part.Begin;
            while (stmt.Step())
                TakeSortKey(stmt.Handle(), rows, part, std::uint32_t(p), at);
        });
    }
    RunBeside(works, [this] { Progress(); });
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
    const TRowIdentities rows = RowIdentities();
    if (!known || rows.empty() || LoadedRecordCount() == int(rows.size()) ||
        !ReadSortKeys(column, head.join('\n')))
        return false;

    // Sorted beside the event loop: the program repaints while it runs. The rows are sorted on
    // their keys with their list position as the last key, which keeps equal rows in list order.
    struct TItem {
        std::uint64_t Key;
        std::uint32_t Position;
        std::uint8_t Class; // nulls, numbers, texts
    };
    std::vector<TItem> items(rows.size());
    RunBeside({[&] {
                  for (std::size_t i = 0; i < rows.size(); ++i) {
                      const TSortKey& key = FSortKeys[rows[i].second];
                      items[i] = TItem{key.Key, std::uint32_t(i), key.Class};
                  }
              }},
              [this] { Progress(); });
    const auto before = [descending](const TItem& a, const TItem& b) {
        if (a.Class != b.Class)
            return descending ? a.Class > b.Class : a.Class < b.Class;
        if (a.Key != b.Key)
            return descending ? a.Key > b.Key : a.Key < b.Key;
        return a.Position < b.Position;
    };
    SortBeside(items.begin(), items.end(), before, [this] { Progress(); });
    std::vector<std::uint32_t> positions;
    positions.reserve(items.size());
    for (const TItem& item : items)
        positions.push_back(item.Position);
    SQL.last() = orderLine;
    ReorderRows(positions);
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
