#include "platform/db/Query.h"

#include <QRegularExpression>
#include <sqlite3.h>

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
