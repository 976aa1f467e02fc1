#pragma once
// A connection to a PostgreSQL server through libpq, for the data layer's own units: statements
// with bound parameters, results, the names of the schema's tables and columns, and the
// notifications of other connections' changes. Passwords come only through libpq's own means
// (~/.pgpass, a service file, PGPASSWORD); the connection string is never shown: messages name
// the server by host, port and database.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/db/DataSet.h"

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

// A result of a statement, cleared when it goes out of scope.
class TPgResult {
public:
    explicit TPgResult(PGresult* result = nullptr) : FResult(result) {}
    TPgResult(TPgResult&& other) noexcept : FResult(other.FResult) { other.FResult = nullptr; }
    TPgResult& operator=(TPgResult&& other) noexcept;
    TPgResult(const TPgResult&) = delete;
    TPgResult& operator=(const TPgResult&) = delete;
    ~TPgResult();

    int Rows() const;
    int Columns() const;
    bool IsNull(int row, int column) const;
    const char* Value(int row, int column) const;
    int Length(int row, int column) const;
    QString Text(int row, int column) const;
    qint64 Integer(int row, int column) const;
    // A value read in binary format: a big-endian 64-bit or 32-bit integer.
    qint64 BinaryInteger(int row, int column) const;
    int Affected() const; // rows changed by an INSERT, UPDATE or DELETE
    unsigned int Type(int column) const;
    int TypeModifier(int column) const;
    unsigned int SourceTable(int column) const;
    int SourceColumn(int column) const;
    QString ColumnName(int column) const;

private:
    PGresult* FResult;
};

// What the data layer knows of one column of a table of the schema.
struct TPgColumn {
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0;
    bool Identity = false; // assigned by the server: an identity column or a serial
};

struct TPgTable {
    QString Name;
    unsigned int Oid = 0;
    std::vector<TPgColumn> Columns;
    QString Key; // the integer column that tells the rows apart, empty when there is none
};

class TPgConnection {
public:
    // Connects; EDatabaseError naming the server (never the password) when it cannot.
    explicit TPgConnection(const QString& conninfo);
    TPgConnection(const TPgConnection&) = delete;
    TPgConnection& operator=(const TPgConnection&) = delete;
    ~TPgConnection();

    // The server for messages: host, port and database, never the password.
    QString ServerName() const { return FServerName; }
    static QString ServerNameOf(const QString& conninfo);

    // Runs one statement with parameters ($1, $2, ... in the text), as text or, with binary,
    // with binary results. EDatabaseError with the server's message; EDatabaseConnectionLost when
    // the connection is gone (the connection is then broken and stays so).
    TPgResult Exec(const QString& sql, const std::vector<QVariant>& params = {},
                   bool binary = false);
    // The columns of a select without running it.
    TPgResult Describe(const QString& sql, int parameters);
    // Runs a statement without parameters, ignoring failure (settings, clean-up).
    void Quiet(const char* sql);
    bool Broken() const;
    // Temporary tables live on this connection only, and may hide the stored ones.
    bool HasTemporaryTables();
    // A write was done through this connection: the count grows with each.
    std::int64_t Writes() const { return FWrites; }

    // The tables of the schema in use, by name without regard to case; read again after a
    // change of definitions.
    const TPgTable* FindTable(const QString& name);
    QStringList TableNames();
    // The exact name of a table or column of the schema a word of the local SQL stands for;
    // empty when it stands for none.
    QString CatalogName(const QString& word);
    // Whether a column of that name in some table of the schema holds text.
    bool IsTextColumn(const QString& name);
    // The columns of a result, typed from the server's types and, for columns of a table, from
    // the table's definition.
    std::vector<TColumnInfo> ResultColumns(const TPgResult& result, int first);

    // Notifications: LISTEN on the channel, then Poll hands each one's payload (schema.table) of
    // the schema in use to the handler (once per table, also those a poll without a handler
    // heard). Returns how many arrived, -1 when the connection is gone.
    void Listen();
    int Poll(const std::function<void(const QString& table)>& handler);
    int Socket() const;
    std::int64_t Notifications() const { return FNotifications; }
    // When the last change of a table by another connection was heard of; null when none was.
    QDateTime LastChange(const QString& table) const;
    static constexpr const char* Channel = "zorel_changes";

private:
    [[noreturn]] void Fail(const QString& sql, PGresult* result);
    void ReadCatalog();
    PGconn* FConn = nullptr;
    QString FServerName;
    QString FSchema;
    QByteArray FPassword; // only to keep it out of messages
    std::int64_t FWrites = 0;
    std::int64_t FNotifications = 0;
    std::map<QString, QDateTime> FLastChange; // by lower-case table name
    QStringList FUnheard;                     // changed tables not handed to a handler yet
    bool FListening = false;
    bool FCatalogRead = false;
    std::map<QString, TPgTable> FTables;   // by lower-case name
    std::map<QString, QString> FNames;     // lower-case word -> exact table or column name
    std::map<unsigned int, QString> FOids; // table oid -> lower-case name
};

// The PostgreSQL type of a field of the layer, for CREATE TABLE and ALTER TABLE.
QString PgColumnType(TFieldType type, int size);
// A value as the text the server reads for a parameter; a null QVariant is SQL NULL.
QByteArray PgParameterText(const QVariant& value);
// How a binary result value sorts: a number, a date (a day number), or text bytes.
enum class TPgValueKind { Number, Date, Text };
TPgValueKind PgValueKind(unsigned int type);
// Whether a type is an integer (or a boolean, 0 or 1).
bool PgIsIntegerType(unsigned int type);
// A binary number cell (integer, float or boolean) as a double.
double PgBinaryNumber(const TPgResult& result, int row, int column);
// The value of a result cell as the data layer keeps it: qint64, double, QString (dates as ISO
// text, as SQLite keeps them) or null.
QVariant PgCellValue(const TPgResult& result, int row, int column);
