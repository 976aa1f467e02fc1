#include "platform/db/detail/SqlTranslate.h"

#include <QRegularExpression>

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/detail/TableWriter.h"

namespace sqltranslate {

namespace {

// One column definition with the local type names mapped to SQLite's.
QString TranslateColumn(const QString& definition, bool* autoinc) {
    static const QRegularExpression re(QStringLiteral("^\\s*(\"[^\"]+\"|\\S+)\\s+(.*)$"),
                                       QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(definition);
    if (!m.hasMatch())
        return definition.trimmed();
    const QString name = QuoteName(Unquote(m.captured(1)));
    QString type = m.captured(2).trimmed();
    static const QRegularExpression typeName(QStringLiteral("^(\\w+)\\s*(\\([^)]*\\))?(.*)$"),
                                             QRegularExpression::DotMatchesEverythingOption);
    const auto t = typeName.match(type);
    if (!t.hasMatch())
        return name + ' ' + type;
    const QString word = t.captured(1).toLower();
    const QString args = t.captured(2);
    const QString rest = t.captured(3);
    QString mapped;
    if (word == "autoinc") {
        mapped = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        if (autoinc)
            *autoinc = true;
    } else if (word == "int" || word == "integer" || word == "smallint" || word == "longint") {
        mapped = QStringLiteral("INTEGER");
    } else if (word == "char" || word == "varchar" || word == "character") {
        mapped = "VARCHAR" + args;
    } else if (word == "blob" || word == "memo" || word == "text") {
        mapped = QStringLiteral("TEXT");
    } else if (word == "date") {
        mapped = QStringLiteral("DATE");
    } else if (word == "float" || word == "real" || word == "double" || word == "numeric" ||
               word == "money") {
        mapped = QStringLiteral("FLOAT");
    } else if (word == "boolean" || word == "bool" || word == "logical") {
        mapped = QStringLiteral("BOOLEAN");
    } else {
        mapped = t.captured(1) + args;
    }
    const QString tail = rest.trimmed();
    return name + ' ' + mapped + (tail.isEmpty() ? QString() : ' ' + tail);
}

QStringList TranslateAlter(const QString& table, const QString& clauses) {
    QStringList statements;
    for (const QString& clause : SplitTopLevel(clauses)) {
        static const QRegularExpression add(QStringLiteral("^\\s*add\\s+(column\\s+)?(.+)$"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
        const auto m = add.match(clause);
        if (!m.hasMatch())
            throw EDatabaseError(QStringLiteral("Неподдържана промяна на таблица %1: %2")
                                     .arg(table, clause.trimmed()));
        statements << "ALTER TABLE " + QuoteName(TDatabase::BareTableName(Unquote(table))) +
                          " ADD COLUMN " + TranslateColumn(m.captured(2), nullptr);
    }
    return statements;
}

QString TranslateCreate(const QString& table, const QString& body) {
    QStringList columns;
    QStringList keys;
    bool autoinc = false;
    QString autoincName;
    for (const QString& part : SplitTopLevel(body)) {
        static const QRegularExpression primary(
            QStringLiteral("^\\s*primary\\s+key\\s*\\((.*)\\)\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
        const auto p = primary.match(part);
        if (p.hasMatch()) {
            keys = SplitTopLevel(p.captured(1));
            continue;
        }
        bool isAuto = false;
        columns << TranslateColumn(part, &isAuto);
        if (isAuto) {
            autoinc = true;
            autoincName = Unquote(part.trimmed().section(QRegularExpression("\\s+"), 0, 0));
        }
    }
    const bool keyIsAutoinc =
        keys.size() == 1 && Unquote(keys.front()).compare(autoincName, Qt::CaseInsensitive) == 0;
    if (!keys.isEmpty() && !(autoinc && keyIsAutoinc)) {
        QStringList quoted;
        for (const QString& key : keys)
            quoted << QuoteName(Unquote(key));
        columns << "PRIMARY KEY (" + quoted.join(", ") + ")";
    }
    return "CREATE TABLE " + QuoteName(TDatabase::BareTableName(Unquote(table))) + " (" +
           columns.join(", ") + ")";
}

} // namespace

QString Unquote(QString name) {
    name = name.trimmed();
    if (name.size() >= 2 && ((name.startsWith('"') && name.endsWith('"')) ||
                             (name.startsWith('[') && name.endsWith(']')) ||
                             (name.startsWith('`') && name.endsWith('`'))))
        name = name.mid(1, name.size() - 2);
    return name;
}

QStringList SplitTopLevel(const QString& text, QChar separator) {
    QStringList parts;
    QString current;
    int depth = 0;
    QChar quote;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == separator && depth == 0) {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        parts << current;
    return parts;
}

QStringList Translate(const QString& sql) {
    const QString text = sql.trimmed();
    static const QRegularExpression alter(
        QStringLiteral("^alter\\s+table\\s+(\"[^\"]+\"|\\S+)\\s+(add\\s.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression create(
        QStringLiteral("^create\\s+table\\s+(\"[^\"]+\"|\\S+)\\s*\\((.*)\\)\\s*;?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (const auto m = alter.match(text); m.hasMatch())
        return TranslateAlter(m.captured(1), m.captured(2));
    if (const auto m = create.match(text); m.hasMatch())
        return {TranslateCreate(m.captured(1), m.captured(2))};
    return {sql};
}

} // namespace sqltranslate
