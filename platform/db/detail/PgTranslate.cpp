#include "platform/db/detail/PgTranslate.h"

#include <QHash>
#include <QRegularExpression>

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/detail/PgConnection.h"
#include "platform/db/detail/SqlTranslate.h"
#include "platform/db/detail/TableWriter.h"

namespace pgtranslate {

namespace {

bool IsNameStart(QChar c) {
    return c.isLetter() || c == '_';
}
bool IsNamePart(QChar c) {
    return c.isLetterOrNumber() || c == '_';
}

// Parameters, names, functions and LIKE of a statement or expression, token by token.
class TTokens {
public:
    TTokens(TPgConnection& connection, QStringList& parameters)
        : FConnection(connection), FParameters(parameters) {}

    QString Translate(const QString& text) {
        QString out;
        out.reserve(text.size() + 16);
        const int n = int(text.size());
        for (int i = 0; i < n;) {
            const QChar c = text[i];
            if (c == '\'') { // a string, '' inside it
                int j = i + 1;
                while (j < n && !(text[j] == '\'' && (j + 1 >= n || text[j + 1] != '\'')))
                    j += text[j] == '\'' ? 2 : 1;
                out += text.mid(i, j + 1 - i);
                i = j + 1;
            } else if (c == '"' || c == '[' || c == '`') {
                const QChar close = c == '[' ? QChar(']') : c;
                const int j = text.indexOf(close, i + 1);
                const int end = j < 0 ? n : j + 1;
                out += Name(text.mid(i + 1, end - i - 2));
                i = end;
            } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
                const int j = text.indexOf('\n', i);
                const int end = j < 0 ? n : j;
                out += text.mid(i, end - i);
                i = end;
            } else if (c == ':' && i + 1 < n && IsNameStart(text[i + 1]) &&
                       (i == 0 || text[i - 1] != ':')) {
                int j = i + 1;
                while (j < n && IsNamePart(text[j]))
                    ++j;
                out += Parameter(text.mid(i + 1, j - i - 1));
                i = j;
            } else if (c == '?') {
                int j = i + 1;
                while (j < n && text[j].isDigit())
                    ++j;
                const QString number =
                    j > i + 1 ? text.mid(i + 1, j - i - 1) : QString::number(++FPositional);
                out += Parameter(number);
                i = j;
            } else if (IsNameStart(c)) {
                int j = i + 1;
                while (j < n && IsNamePart(text[j]))
                    ++j;
                const QString word = text.mid(i, j - i);
                int k = j;
                while (k < n && text[k].isSpace())
                    ++k;
                const bool function = k < n && text[k] == '(';
                out += Word(word, function);
                i = j;
            } else if (c.isDigit()) {
                int j = i + 1;
                while (j < n && (IsNamePart(text[j]) || text[j] == '.'))
                    ++j;
                out += text.mid(i, j - i);
                i = j;
            } else {
                out += c;
                ++i;
            }
        }
        return out;
    }

private:
    QString Name(const QString& name) {
        if (name.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("pg_temp");
        const QString exact = FConnection.CatalogName(name);
        return QuoteName(exact.isEmpty() ? name : exact);
    }
    QString Parameter(const QString& key) {
        auto it = FIndexes.find(key);
        if (it == FIndexes.end()) {
            FParameters << key;
            it = FIndexes.insert(key, int(FParameters.size()));
        }
        return '$' + QString::number(*it);
    }
    QString Word(const QString& word, bool function) {
        const QString lower = word.toLower();
        if (function && lower == QLatin1String("ifnull"))
            return QStringLiteral("COALESCE");
        if (lower == QLatin1String("like"))
            return QStringLiteral("ILIKE");
        if (lower == QLatin1String("temp"))
            return QStringLiteral("pg_temp");
        const QString exact = FConnection.CatalogName(word);
        return exact.isEmpty() ? word : QuoteName(exact);
    }

    TPgConnection& FConnection;
    QStringList& FParameters;
    QHash<QString, int> FIndexes; // parameter key -> its $n
    int FPositional = 0;
};

// One column definition with the local type names mapped to the server's.
QString TranslateColumn(const QString& definition, QString* autoincName) {
    static const QRegularExpression re(QStringLiteral("^\\s*(\"[^\"]+\"|\\S+)\\s+(.*)$"),
                                       QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(definition);
    if (!m.hasMatch())
        return definition.trimmed();
    const QString name = sqltranslate::Unquote(m.captured(1));
    static const QRegularExpression typeName(
        QStringLiteral("^(\\w+)\\s*(?:\\(\\s*(\\d+)[^)]*\\))?(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const auto t = typeName.match(m.captured(2).trimmed());
    if (!t.hasMatch())
        return QuoteName(name) + ' ' + m.captured(2);
    const QString word = t.captured(1).toLower();
    const int size = t.captured(2).toInt();
    TFieldType type = TFieldType::ftUnknown;
    if (word == "autoinc") {
        type = TFieldType::ftAutoInc;
        if (autoincName)
            *autoincName = name;
    } else if (word == "int" || word == "integer" || word == "smallint" || word == "longint" ||
               word == "bigint") {
        type = TFieldType::ftInteger;
    } else if (word == "char" || word == "varchar" || word == "character") {
        type = TFieldType::ftString;
    } else if (word == "blob" || word == "memo" || word == "text") {
        type = TFieldType::ftMemo;
    } else if (word == "date") {
        type = TFieldType::ftDate;
    } else if (word == "float" || word == "real" || word == "double" || word == "numeric" ||
               word == "money") {
        type = TFieldType::ftFloat;
    } else if (word == "boolean" || word == "bool" || word == "logical") {
        type = TFieldType::ftBoolean;
    }
    static const QRegularExpression primaryKey(
        QStringLiteral("^\\s*primary\\s+key(\\s+autoincrement)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    if (type == TFieldType::ftInteger && primaryKey.match(t.captured(3)).hasMatch()) {
        // SQLite assigns an integer primary key as it assigns row ids.
        if (autoincName)
            *autoincName = name;
        return QuoteName(name) + ' ' + PgColumnType(TFieldType::ftAutoInc, 0);
    }
    const QString mapped = type == TFieldType::ftUnknown ? m.captured(2).trimmed()
                                                         : PgColumnType(type, size) + t.captured(3);
    return QuoteName(name) + ' ' + mapped.trimmed();
}

QString TableOf(TPgConnection& connection, const QString& token) {
    const QString bare = TDatabase::BareTableName(sqltranslate::Unquote(token));
    const QString exact = connection.CatalogName(bare);
    return exact.isEmpty() ? bare : exact;
}

} // namespace

QString OrderItem(const QString& quotedColumn, bool text, bool descending) {
    return quotedColumn + (text ? QStringLiteral(" COLLATE \"C\"") : QString()) +
           (descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST"));
}

TPgText Translate(TPgConnection& connection, const QString& sql) {
    TPgText result;
    const QString text = sql.trimmed();
    static const QRegularExpression alter(
        QStringLiteral("^alter\\s+table\\s+(\"[^\"]+\"|\\S+)\\s+(add\\s.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression create(
        QStringLiteral(
            "^create\\s+(temp\\s+|temporary\\s+)?table\\s+(\"[^\"]+\"|\\S+)\\s*\\((.*)\\)\\s*;?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression index(
        QStringLiteral("^create\\s+(unique\\s+)?index\\s+(if\\s+not\\s+exists\\s+)?(\"[^\"]+\"|"
                       "\\S+)\\s+on\\s+(\"[^\"]+\"|\\S+)\\s*\\((.*)\\)\\s*;?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (const auto m = alter.match(text); m.hasMatch()) {
        QStringList clauses;
        for (const QString& clause : sqltranslate::SplitTopLevel(m.captured(2))) {
            static const QRegularExpression add(QStringLiteral("^\\s*add\\s+(column\\s+)?(.+)$"),
                                                QRegularExpression::CaseInsensitiveOption |
                                                    QRegularExpression::DotMatchesEverythingOption);
            const auto a = add.match(clause);
            if (!a.hasMatch())
                throw EDatabaseError(QStringLiteral("Неподдържана промяна на таблица %1: %2")
                                         .arg(m.captured(1), clause.trimmed()));
            clauses << "ADD COLUMN " + TranslateColumn(a.captured(2), nullptr);
        }
        result.Text = "ALTER TABLE " + QuoteName(TableOf(connection, m.captured(1))) + ' ' +
                      clauses.join(", ");
        return result;
    }
    if (const auto m = create.match(text); m.hasMatch()) {
        QStringList columns, keys;
        QString autoincName;
        for (const QString& part : sqltranslate::SplitTopLevel(m.captured(3))) {
            static const QRegularExpression primary(
                QStringLiteral("^\\s*primary\\s+key\\s*\\((.*)\\)\\s*$"),
                QRegularExpression::CaseInsensitiveOption);
            if (const auto p = primary.match(part); p.hasMatch()) {
                keys = sqltranslate::SplitTopLevel(p.captured(1));
                continue;
            }
            columns << TranslateColumn(part, &autoincName);
        }
        const bool keyIsAutoinc =
            keys.size() == 1 &&
            sqltranslate::Unquote(keys.front()).compare(autoincName, Qt::CaseInsensitive) == 0;
        if (!keys.isEmpty() && !keyIsAutoinc) {
            QStringList quoted;
            for (const QString& key : keys)
                quoted << QuoteName(sqltranslate::Unquote(key));
            columns << "PRIMARY KEY (" + quoted.join(", ") + ")";
        }
        result.Text =
            QStringLiteral("CREATE %1TABLE ").arg(m.captured(1).isEmpty() ? "" : "TEMP ") +
            QuoteName(TDatabase::BareTableName(sqltranslate::Unquote(m.captured(2)))) + " (" +
            columns.join(", ") + ")";
        return result;
    }
    TTokens tokens(connection, result.Parameters);
    if (const auto m = index.match(text); m.hasMatch()) {
        QStringList items;
        for (const QString& item : sqltranslate::SplitTopLevel(m.captured(5))) {
            static const QRegularExpression plain(
                QStringLiteral("^\\s*(\"[^\"]+\"|[A-Za-z_][A-Za-z0-9_]*)\\s*(asc|desc)?\\s*$"),
                QRegularExpression::CaseInsensitiveOption);
            if (plain.match(item).hasMatch())
                items << tokens.Translate(item.trimmed());
            else
                items << "(" + tokens.Translate(item.trimmed()) + ")";
        }
        result.Text = QStringLiteral("CREATE %1INDEX %2%3 ON %4 (%5)")
                          .arg(m.captured(1).isEmpty() ? "" : "UNIQUE ",
                               m.captured(2).isEmpty() ? "" : "IF NOT EXISTS ",
                               QuoteName(sqltranslate::Unquote(m.captured(3))),
                               QuoteName(TableOf(connection, m.captured(4))), items.join(", "));
        return result;
    }
    // A closing order by plain columns: nulls first, texts in code point order, as SQLite sorts.
    static const QRegularExpression order(
        QStringLiteral(
            "\\border\\s+by\\s+((?:\"[^\"]+\"|[A-Za-z_][A-Za-z0-9_]*|\\d+)(?:\\s+(?:asc|desc))?"
            "(?:\\s*,\\s*(?:\"[^\"]+\"|[A-Za-z_][A-Za-z0-9_]*|\\d+)(?:\\s+(?:asc|desc))?)*)"
            "\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto o = order.match(sql);
    if (!o.hasMatch() ||
        sql.left(o.capturedStart()).count('(') != sql.left(o.capturedStart()).count(')')) {
        result.Text = tokens.Translate(sql);
        return result;
    }
    QStringList items;
    for (const QString& item : o.captured(1).split(',')) {
        const QStringList words = item.trimmed().split(QRegularExpression(QStringLiteral("\\s+")));
        const QString column = sqltranslate::Unquote(words.front());
        const QString exact = connection.CatalogName(column);
        const bool descending =
            words.size() > 1 && words[1].compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
        if (column.front().isDigit()) // a column's place: its collation is the database's
            items << column + (descending ? QStringLiteral(" DESC NULLS LAST")
                                          : QStringLiteral(" NULLS FIRST"));
        else
            items << OrderItem(QuoteName(exact.isEmpty() ? column : exact),
                               connection.IsTextColumn(exact.isEmpty() ? column : exact),
                               descending);
    }
    result.Text = tokens.Translate(sql.left(o.capturedStart())) + "ORDER BY " + items.join(", ");
    return result;
}

} // namespace pgtranslate
