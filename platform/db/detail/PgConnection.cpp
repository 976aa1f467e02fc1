#include "platform/db/detail/PgConnection.h"

#include <QDate>
#include <cstring>
#include <libpq-fe.h>
#include <utility>

#include "platform/db/DatabaseError.h"

namespace {

// Type oids of the server's built-in types.
enum : Oid {
    OidBool = 16,
    OidName = 19,
    OidInt8 = 20,
    OidInt2 = 21,
    OidInt4 = 23,
    OidText = 25,
    OidOid = 26,
    OidFloat4 = 700,
    OidFloat8 = 701,
    OidMoney = 790,
    OidBpchar = 1042,
    OidVarchar = 1043,
    OidDate = 1082,
    OidNumeric = 1700,
};

TFieldType TypeOfOid(Oid type, int modifier, int* size) {
    *size = 0;
    switch (type) {
    case OidBool:
        return TFieldType::ftBoolean;
    case OidInt2:
    case OidInt4:
    case OidInt8:
    case OidOid:
        return TFieldType::ftInteger;
    case OidFloat4:
    case OidFloat8:
    case OidNumeric:
    case OidMoney:
        return TFieldType::ftFloat;
    case OidDate:
        return TFieldType::ftDate;
    case OidVarchar:
    case OidBpchar:
        *size = modifier > 4 ? modifier - 4 : 0;
        return TFieldType::ftString;
    case OidText:
        return TFieldType::ftMemo;
    default:
        return TFieldType::ftString;
    }
}

// The keywords of the local SQL that are never names of tables or columns.
bool IsKeyword(const QString& lower) {
    static const QStringList words = {
        "select",   "from",    "where",  "and",     "or",       "not",     "null",      "is",
        "in",       "like",    "order",  "by",      "asc",      "desc",    "union",     "all",
        "distinct", "as",      "on",     "join",    "left",     "right",   "inner",     "outer",
        "group",    "having",  "limit",  "offset",  "case",     "when",    "then",      "else",
        "end",      "between", "exists", "insert",  "into",     "values",  "update",    "set",
        "delete",   "create",  "table",  "alter",   "add",      "column",  "index",     "if",
        "primary",  "key",     "unique", "default", "true",     "false",   "drop",      "count",
        "sum",      "min",     "max",    "avg",     "coalesce", "ifnull",  "lower",     "upper",
        "date",     "varchar", "char",   "integer", "int",      "float",   "boolean",   "text",
        "cast",     "escape",  "nulls",  "first",   "last",     "collate", "intersect", "except"};
    return words.contains(lower);
}

} // namespace

TPgResult& TPgResult::operator=(TPgResult&& other) noexcept {
    if (this != &other) {
        PQclear(FResult);
        FResult = other.FResult;
        other.FResult = nullptr;
    }
    return *this;
}

TPgResult::~TPgResult() {
    PQclear(FResult);
}

int TPgResult::Rows() const {
    return FResult ? PQntuples(FResult) : 0;
}
int TPgResult::Columns() const {
    return FResult ? PQnfields(FResult) : 0;
}
bool TPgResult::IsNull(int row, int column) const {
    return PQgetisnull(FResult, row, column) != 0;
}
const char* TPgResult::Value(int row, int column) const {
    return PQgetvalue(FResult, row, column);
}
int TPgResult::Length(int row, int column) const {
    return PQgetlength(FResult, row, column);
}
QString TPgResult::Text(int row, int column) const {
    return QString::fromUtf8(Value(row, column), Length(row, column));
}
qint64 TPgResult::Integer(int row, int column) const {
    return std::strtoll(Value(row, column), nullptr, 10);
}
qint64 TPgResult::BinaryInteger(int row, int column) const {
    const auto* p = reinterpret_cast<const unsigned char*>(Value(row, column));
    const int n = Length(row, column);
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    if (n == 4)
        return qint64(std::int32_t(std::uint32_t(v)));
    if (n == 2)
        return qint64(std::int16_t(std::uint16_t(v)));
    return qint64(v);
}
int TPgResult::Affected() const {
    return std::atoi(PQcmdTuples(FResult));
}
unsigned int TPgResult::Type(int column) const {
    return PQftype(FResult, column);
}
int TPgResult::TypeModifier(int column) const {
    return PQfmod(FResult, column);
}
unsigned int TPgResult::SourceTable(int column) const {
    return PQftable(FResult, column);
}
int TPgResult::SourceColumn(int column) const {
    return PQftablecol(FResult, column);
}
QString TPgResult::ColumnName(int column) const {
    return QString::fromUtf8(PQfname(FResult, column));
}

QString TPgConnection::ServerNameOf(const QString& conninfo) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    PQfreemem(error);
    QString host, port, dbname;
    if (options) {
        for (PQconninfoOption* o = options; o->keyword; ++o) {
            if (!o->val)
                continue;
            if (std::strcmp(o->keyword, "host") == 0 && host.isEmpty())
                host = QString::fromUtf8(o->val);
            else if (std::strcmp(o->keyword, "hostaddr") == 0)
                host = QString::fromUtf8(o->val);
            else if (std::strcmp(o->keyword, "port") == 0)
                port = QString::fromUtf8(o->val);
            else if (std::strcmp(o->keyword, "dbname") == 0)
                dbname = QString::fromUtf8(o->val);
            else if (std::strcmp(o->keyword, "service") == 0 && dbname.isEmpty())
                dbname = QStringLiteral("service ") + QString::fromUtf8(o->val);
        }
        PQconninfoFree(options);
    }
    if (host.isEmpty())
        host = qEnvironmentVariable("PGHOST", QStringLiteral("localhost"));
    if (port.isEmpty())
        port = qEnvironmentVariable("PGPORT");
    if (dbname.isEmpty())
        dbname = qEnvironmentVariable("PGDATABASE");
    return host + (port.isEmpty() ? QString() : ':' + port) +
           (dbname.isEmpty() ? QString() : '/' + dbname);
}

TPgConnection::TPgConnection(const QString& conninfo) {
    FServerName = ServerNameOf(conninfo);
    const QByteArray info = conninfo.toUtf8();
    char* parseError = nullptr;
    PQconninfoOption* options = PQconninfoParse(info.constData(), &parseError);
    if (!options) {
        const QString why = parseError ? QString::fromUtf8(parseError).trimmed() : QString();
        PQfreemem(parseError);
        throw EDatabaseError(
            QStringLiteral("Настройката за базата данни не е правилен адрес на PostgreSQL: %1")
                .arg(why));
    }
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (std::strcmp(o->keyword, "password") == 0 && o->val)
            FPassword = o->val;
    PQconninfoFree(options);
    // Defaults before the string (it overrides them), the text encoding after it.
    const char* keywords[] = {"connect_timeout", "application_name", "dbname", "client_encoding",
                              nullptr};
    const char* values[] = {"10", "zorel", info.constData(), "UTF8", nullptr};
    FConn = PQconnectdbParams(keywords, values, 1);
    if (!FConn)
        throw EDatabaseError(
            QStringLiteral("Няма памет за връзка със сървъра %1.").arg(FServerName));
    if (PQstatus(FConn) != CONNECTION_OK) {
        QString why = QString::fromUtf8(PQerrorMessage(FConn)).trimmed();
        if (!FPassword.isEmpty())
            why.replace(QString::fromUtf8(FPassword), QStringLiteral("***"));
        PQfinish(FConn);
        FConn = nullptr;
        throw EDatabaseConnectionLost(
            QStringLiteral("Няма връзка със сървъра на базата данни %1: %2").arg(FServerName, why));
    }
    // The server's notices (a table that was not there to drop, ...) are not for the operator.
    PQsetNoticeProcessor(
        FConn, [](void*, const char*) {}, nullptr);
    FServerName = QString::fromUtf8(PQhost(FConn)) + ':' + QString::fromUtf8(PQport(FConn)) + '/' +
                  QString::fromUtf8(PQdb(FConn));
    PQclear(PQexec(FConn, "SET DateStyle TO ISO"));
    TPgResult schema = Exec(QStringLiteral("SELECT current_schema()"));
    FSchema = schema.Rows() > 0 && !schema.IsNull(0, 0) ? schema.Text(0, 0) : QString();
}

TPgConnection::~TPgConnection() {
    PQfinish(FConn);
}

bool TPgConnection::HasTemporaryTables() {
    const TPgResult r = Exec(
        QStringLiteral("SELECT 1 FROM pg_class WHERE relnamespace = pg_my_temp_schema() LIMIT 1"));
    return r.Rows() > 0;
}

bool TPgConnection::Broken() const {
    return !FConn || PQstatus(FConn) != CONNECTION_OK;
}

int TPgConnection::Socket() const {
    return FConn ? PQsocket(FConn) : -1;
}

void TPgConnection::Quiet(const char* sql) {
    if (FConn)
        PQclear(PQexec(FConn, sql));
}

void TPgConnection::Fail(const QString& sql, PGresult* result) {
    QString why =
        QString::fromUtf8(result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr);
    if (why.isEmpty())
        why = QString::fromUtf8(PQerrorMessage(FConn)).trimmed();
    const QString detail =
        QString::fromUtf8(result ? PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL) : nullptr);
    const QString state =
        QString::fromLatin1(result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr);
    PQclear(result);
    if (!FPassword.isEmpty())
        why.replace(QString::fromUtf8(FPassword), QStringLiteral("***"));
    if (Broken())
        throw EDatabaseConnectionLost(
            QStringLiteral("Връзката със сървъра на базата данни %1 е прекъсната (%2). Действието "
                           "не е извършено; програмата ще се свърже отново, когато сървърът "
                           "отговори.")
                .arg(FServerName, why));
    if (state == QLatin1String("42501"))
        throw EDatabaseError(
            QStringLiteral("Сървърът %1 не разрешава това действие на ролята на програмата: %2. "
                           "Администраторът на базата данни да изпълни „zorel --setup-database“ "
                           "или да даде правата.")
                .arg(FServerName, why));
    if (state == QLatin1String("22001"))
        throw EDatabaseError(QStringLiteral("Стойността е по-дълга от полето: %1").arg(why));
    throw EDatabaseError(
        QStringLiteral("Грешка в SQL израза: %1%2\n%3")
            .arg(why, detail.isEmpty() ? QString() : " (" + detail + ")", sql.trimmed()));
}

TPgResult TPgConnection::Exec(const QString& sql, const std::vector<QVariant>& params,
                              bool binary) {
    if (Broken())
        throw EDatabaseConnectionLost(
            QStringLiteral("Няма връзка със сървъра на базата данни %1. Програмата ще се свърже "
                           "отново, когато сървърът отговори.")
                .arg(FServerName));
    std::vector<QByteArray> texts;
    texts.reserve(params.size());
    for (const QVariant& value : params)
        texts.push_back(PgParameterText(value));
    std::vector<const char*> values;
    values.reserve(params.size());
    for (std::size_t i = 0; i < params.size(); ++i)
        values.push_back(params[i].isNull() ? nullptr : texts[i].constData());
    const QByteArray text = sql.toUtf8();
    PGresult* result = PQexecParams(FConn, text.constData(), int(values.size()), nullptr,
                                    values.data(), nullptr, nullptr, binary ? 1 : 0);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        Fail(sql, result);
    const char* command = PQcmdStatus(result);
    for (const char* write : {"INSERT", "UPDATE", "DELETE", "COPY", "TRUNCATE"})
        if (std::strncmp(command, write, std::strlen(write)) == 0)
            ++FWrites;
    for (const char* definition : {"CREATE", "ALTER", "DROP"})
        if (std::strncmp(command, definition, std::strlen(definition)) == 0) {
            ++FWrites;
            FCatalogRead = false;
        }
    return TPgResult(result);
}

TPgResult TPgConnection::Describe(const QString& sql, int parameters) {
    if (Broken())
        Exec(QString()); // tells that the connection is gone
    const QByteArray text = sql.toUtf8();
    PGresult* prepared = PQprepare(FConn, "", text.constData(), parameters, nullptr);
    if (!prepared || PQresultStatus(prepared) != PGRES_COMMAND_OK)
        Fail(sql, prepared);
    PQclear(prepared);
    PGresult* described = PQdescribePrepared(FConn, "");
    if (!described || PQresultStatus(described) != PGRES_COMMAND_OK)
        Fail(sql, described);
    return TPgResult(described);
}

bool TPgConnection::IsTextColumn(const QString& name) {
    ReadCatalog();
    for (const auto& entry : FTables)
        for (const TPgColumn& column : entry.second.Columns)
            if (column.Name.compare(name, Qt::CaseInsensitive) == 0)
                return column.DataType == TFieldType::ftString ||
                       column.DataType == TFieldType::ftMemo;
    return false;
}

void TPgConnection::ReadCatalog() {
    if (FCatalogRead)
        return;
    TPgResult r = Exec(QStringLiteral(
        "SELECT c.oid, c.relname, a.attnum, a.attname, a.atttypid, a.atttypmod, "
        "(a.attidentity <> '' OR COALESCE(pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%', "
        "false)) AS assigned, "
        "EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = c.oid AND i.indisprimary AND "
        "i.indnatts = 1 AND i.indkey[0] = a.attnum) AS primary "
        "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
        "LEFT JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum "
        "WHERE (n.nspname = current_schema() OR n.oid = pg_my_temp_schema()) AND "
        "c.relkind IN ('r', 'p', 'v') "
        "ORDER BY n.oid = pg_my_temp_schema(), c.oid, a.attnum"));
    FTables.clear();
    FNames.clear();
    FOids.clear();
    for (int row = 0; row < r.Rows(); ++row) {
        const QString name = r.Text(row, 1);
        const QString lower = name.toLower();
        TPgTable& table = FTables[lower];
        if (table.Oid != 0 && table.Oid != Oid(r.Integer(row, 0)))
            table = TPgTable{}; // a temporary table hides the stored one of its name
        if (table.Name.isEmpty()) {
            table.Name = name;
            table.Oid = Oid(r.Integer(row, 0));
            FOids[table.Oid] = lower;
            FNames[lower] = name;
        }
        TPgColumn column;
        column.Name = r.Text(row, 3);
        const int number = int(r.Integer(row, 2));
        column.DataType = TypeOfOid(Oid(r.Integer(row, 4)), int(r.Integer(row, 5)), &column.Size);
        const bool integer = column.DataType == TFieldType::ftInteger;
        column.Identity = integer && r.Text(row, 6) == QLatin1String("t");
        if (column.Identity)
            column.DataType = TFieldType::ftAutoInc;
        const bool primary = integer && r.Text(row, 7) == QLatin1String("t");
        if (column.Identity || (primary && table.Key.isEmpty()))
            table.Key = column.Name;
        table.Columns.resize(std::max<std::size_t>(table.Columns.size(), std::size_t(number)));
        table.Columns[std::size_t(number - 1)] = column;
        FNames.emplace(column.Name.toLower(), column.Name);
    }
    // Dropped columns leave gaps in the numbering: kept as unnamed places for the result columns.
    FCatalogRead = true;
}

const TPgTable* TPgConnection::FindTable(const QString& name) {
    ReadCatalog();
    const auto it = FTables.find(name.toLower());
    return it == FTables.end() ? nullptr : &it->second;
}

QStringList TPgConnection::TableNames() {
    ReadCatalog();
    QStringList names;
    for (const auto& entry : FTables)
        names << entry.second.Name;
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString TPgConnection::CatalogName(const QString& word) {
    const QString lower = word.toLower();
    if (IsKeyword(lower))
        return QString();
    ReadCatalog();
    const auto it = FNames.find(lower);
    return it == FNames.end() ? QString() : it->second;
}

std::vector<TColumnInfo> TPgConnection::ResultColumns(const TPgResult& result, int first) {
    std::vector<TColumnInfo> columns;
    for (int i = first; i < result.Columns(); ++i) {
        TColumnInfo column;
        column.Name = result.ColumnName(i);
        column.DataType = TypeOfOid(result.Type(i), result.TypeModifier(i), &column.Size);
        if (const Oid table = result.SourceTable(i); table != 0) {
            ReadCatalog();
            const auto it = FOids.find(table);
            const int number = result.SourceColumn(i);
            if (it != FOids.end()) {
                const TPgTable& t = FTables[it->second];
                if (number > 0 && number <= int(t.Columns.size()) &&
                    t.Columns[std::size_t(number - 1)].Identity)
                    column.DataType = TFieldType::ftAutoInc;
            }
        }
        columns.push_back(column);
    }
    return columns;
}

QDateTime TPgConnection::LastChange(const QString& table) const {
    const auto it = FLastChange.find(table.toLower());
    return it == FLastChange.end() ? QDateTime() : it->second;
}

void TPgConnection::Listen() {
    if (FListening)
        return;
    Exec(QStringLiteral("LISTEN ") + QLatin1String(Channel));
    FListening = true;
}

int TPgConnection::Poll(const std::function<void(const QString&)>& handler) {
    if (!FListening)
        return 0;
    if (Broken() || !PQconsumeInput(FConn) || Broken())
        return -1;
    int count = 0;
    const int own = PQbackendPID(FConn);
    while (PGnotify* notify = PQnotifies(FConn)) {
        const QString payload = QString::fromUtf8(notify->extra);
        const bool mine = notify->be_pid == own;
        PQfreemem(notify);
        const int dot = payload.indexOf('.');
        if (mine || dot < 0 || payload.left(dot) != FSchema)
            continue;
        ++count;
        ++FNotifications;
        const QString table = payload.mid(dot + 1);
        FLastChange[table.toLower()] = QDateTime::currentDateTime();
        if (!FUnheard.contains(table))
            FUnheard << table;
    }
    // Changes heard by a poll without a handler wait for the next one with a handler.
    if (handler) {
        const QStringList tables = std::exchange(FUnheard, {});
        for (const QString& table : tables)
            handler(table);
    }
    return count;
}

QString PgColumnType(TFieldType type, int size) {
    switch (type) {
    case TFieldType::ftString:
        return QStringLiteral("varchar(%1)").arg(size > 0 ? size : 255);
    case TFieldType::ftDate:
        return QStringLiteral("date");
    case TFieldType::ftFloat:
        return QStringLiteral("double precision");
    case TFieldType::ftInteger:
        return QStringLiteral("bigint");
    case TFieldType::ftAutoInc:
        return QStringLiteral("bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    case TFieldType::ftMemo:
        return QStringLiteral("text");
    case TFieldType::ftBoolean:
        return QStringLiteral("boolean");
    case TFieldType::ftUnknown:
        break;
    }
    return QString();
}

QByteArray PgParameterText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::Bool:
        return value.toBool() ? "true" : "false";
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(value.toDouble(), 'g', 17);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QByteArray::number(value.toLongLong());
    default:
        return value.toString().toUtf8();
    }
}

QVariant PgCellValue(const TPgResult& result, int row, int column) {
    if (result.IsNull(row, column))
        return QVariant();
    const char* text = result.Value(row, column);
    switch (result.Type(column)) {
    case OidBool:
        return QVariant(qint64(text[0] == 't' ? 1 : 0));
    case OidInt2:
    case OidInt4:
    case OidInt8:
    case OidOid:
        return QVariant(qint64(std::strtoll(text, nullptr, 10)));
    case OidFloat4:
    case OidFloat8:
    case OidNumeric:
        // Read as the server writes it, whatever the program's locale.
        return QVariant(QByteArray::fromRawData(text, result.Length(row, column)).toDouble());
    default:
        return QVariant(QString::fromUtf8(text, result.Length(row, column)));
    }
}

TPgValueKind PgValueKind(unsigned int type) {
    switch (type) {
    case OidBool:
    case OidInt2:
    case OidInt4:
    case OidInt8:
    case OidOid:
    case OidFloat4:
    case OidFloat8:
        return TPgValueKind::Number;
    case OidDate:
        return TPgValueKind::Date;
    default:
        return TPgValueKind::Text;
    }
}

bool PgIsIntegerType(unsigned int type) {
    return type == OidBool || type == OidInt2 || type == OidInt4 || type == OidInt8 ||
           type == OidOid;
}

double PgBinaryNumber(const TPgResult& result, int row, int column) {
    switch (result.Type(column)) {
    case OidBool:
        return result.Value(row, column)[0] ? 1.0 : 0.0;
    case OidFloat4: {
        const auto bits = std::uint32_t(result.BinaryInteger(row, column));
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    case OidFloat8: {
        const auto bits = std::uint64_t(result.BinaryInteger(row, column));
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    default:
        return double(result.BinaryInteger(row, column));
    }
}
