#include "platform/db/detail/Statement.h"

#include <QRegularExpression>

#include "platform/db/DatabaseError.h"
#include "platform/db/detail/ValueCompare.h"

QString SqliteErrorMessage(sqlite3* db, const QString& plain) {
    if (!db)
        return plain;
    const char* name = sqlite3_db_filename(db, "main");
    const QString file = name && *name ? QString::fromUtf8(name) : QStringLiteral("(в паметта)");
    const QString sqlite = QString::fromUtf8(sqlite3_errmsg(db));
    QString what;
    switch (sqlite3_extended_errcode(db) & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        what =
            QStringLiteral("Файлът с данни %1 е повреден или не е база данни. Файлът не е "
                           "променян. Затворете програмата и заменете файла с резервното му "
                           "копие (или го преместете другаде, за да бъде създаден нов, празен).");
        break;
    case SQLITE_READONLY:
        what = QStringLiteral("Файлът с данни %1 или папката му е само за четене: промените не "
                              "могат да бъдат записани. Разрешете записа и опитайте отново.");
        break;
    case SQLITE_FULL:
        what = QStringLiteral("Дискът с файла с данни %1 е пълен: промените не могат да бъдат "
                              "записани. Освободете място и опитайте отново.");
        break;
    case SQLITE_BUSY:
        what = QStringLiteral("Файлът с нарежданията %1 е зает от друга програма, която го "
                              "държи заключен за запис. Затворете другата програма или "
                              "изчакайте и опитайте отново.");
        break;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        what = QStringLiteral("Файлът с данни %1 не може да бъде прочетен или записан. Проверете "
                              "диска и правата над папката и опитайте отново.");
        break;
    default:
        return plain;
    }
    return what.arg(file) + QStringLiteral("\n(SQLite: %1)").arg(sqlite);
}

EDatabaseError SqliteError(sqlite3* db, const QString& plain) {
    const bool busy = db && (sqlite3_extended_errcode(db) & 0xFF) == SQLITE_BUSY;
    return EDatabaseError(SqliteErrorMessage(db, plain), busy);
}

TStatement::TStatement(sqlite3* db, const QString& sql) : FDb(db) {
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &FStmt, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(FStmt);
        FStmt = nullptr;
        throw SqliteError(
            db, QStringLiteral("Грешка в SQL израза: %1\n%2").arg(message, sql.trimmed()));
    }
    if (!FStmt)
        throw EDatabaseError(QStringLiteral("Празен SQL израз."));
}

TStatement::~TStatement() {
    sqlite3_finalize(FStmt);
}

void TStatement::Bind(int index, const QVariant& value) {
    int rc = SQLITE_OK;
    switch (dbvalue::StorageKindOf(value)) {
    case dbvalue::TStorageKind::skNull:
        rc = sqlite3_bind_null(FStmt, index);
        break;
    case dbvalue::TStorageKind::skInteger:
        rc = sqlite3_bind_int64(FStmt, index, value.toLongLong());
        break;
    case dbvalue::TStorageKind::skReal:
        rc = sqlite3_bind_double(FStmt, index, value.toDouble());
        break;
    case dbvalue::TStorageKind::skDate:
    case dbvalue::TStorageKind::skText: {
        // Dates as ISO text, so that they compare and sort in SQL.
        const QByteArray utf8 =
            (value.typeId() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate)
                                                : value.toString())
                .toUtf8();
        rc = sqlite3_bind_text(FStmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    }
    if (rc != SQLITE_OK)
        throw EDatabaseError(QStringLiteral("Параметър %1 не може да бъде зададен: %2")
                                 .arg(index)
                                 .arg(QString::fromUtf8(sqlite3_errmsg(FDb))));
}

QString TStatement::ParameterName(int index) const {
    const char* name = sqlite3_bind_parameter_name(FStmt, index);
    return name ? QString::fromUtf8(name + 1) : QString();
}

bool TStatement::Step() {
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw SqliteError(FDb, QString::fromUtf8(sqlite3_errmsg(FDb)));
}

TFieldType TypeOfDeclaration(const QString& declared, int* size) {
    static const QRegularExpression sized(QStringLiteral("\\(\\s*(\\d+)"));
    const QString type = declared.trimmed().toUpper();
    *size = 0;
    if (type.isEmpty())
        return TFieldType::ftUnknown;
    if (type.contains("CHAR")) {
        const auto m = sized.match(type);
        *size = m.hasMatch() ? m.captured(1).toInt() : 0;
        return TFieldType::ftString;
    }
    if (type.startsWith("DATE"))
        return TFieldType::ftDate;
    if (type.startsWith("BOOL") || type.startsWith("LOGICAL"))
        return TFieldType::ftBoolean;
    if (type.contains("INT"))
        return TFieldType::ftInteger;
    if (type.contains("REAL") || type.contains("FLOA") || type.contains("DOUB") ||
        type.contains("NUMERIC") || type.contains("DECIMAL") || type.contains("MONEY"))
        return TFieldType::ftFloat;
    if (type.contains("TEXT") || type.contains("MEMO") || type.contains("BLOB") ||
        type.contains("CLOB"))
        return TFieldType::ftMemo;
    return TFieldType::ftString;
}

std::vector<TColumnInfo> ReadColumns(sqlite3* db, sqlite3_stmt* stmt, int first) {
    std::vector<TColumnInfo> columns;
    const int count = sqlite3_column_count(stmt);
    for (int i = first; i < count; ++i) {
        TColumnInfo column;
        column.Name = QString::fromUtf8(sqlite3_column_name(stmt, i));
        const char* declared = sqlite3_column_decltype(stmt, i);
        column.DataType =
            TypeOfDeclaration(QString::fromUtf8(declared ? declared : ""), &column.Size);
        const char* table = sqlite3_column_table_name(stmt, i);
        const char* origin = sqlite3_column_origin_name(stmt, i);
        if (table && origin && column.DataType == TFieldType::ftInteger) {
            int notNull = 0, primary = 0, autoinc = 0;
            if (sqlite3_table_column_metadata(db, sqlite3_column_database_name(stmt, i), table,
                                              origin, nullptr, nullptr, &notNull, &primary,
                                              &autoinc) == SQLITE_OK &&
                autoinc)
                column.DataType = TFieldType::ftAutoInc;
        }
        columns.push_back(column);
    }
    return columns;
}
