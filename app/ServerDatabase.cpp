#include "app/ServerDatabase.h"
#include "libs/payments/PaymentFileRegistry.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

#include "app/OrderTables.h"
#include "platform/base/Error.h"
#include "platform/base/IniFile.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/os/AppFolder.h"

namespace {

// Whether a connection string or URI carries a password (password=..., or user:secret@host).
bool CarriesPassword(const QString& url) {
    static const QRegularExpression keyword(QStringLiteral("(^|\\s|[?&])password\\s*="),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression userinfo(QStringLiteral("^postgres(ql)?://[^/@?]*:[^/@?]*@"),
                                             QRegularExpression::CaseInsensitiveOption);
    return keyword.match(url).hasMatch() || userinfo.match(url).hasMatch();
}

int RowCount(TDatabase& database, const QString& table) {
    TQuery count;
    count.Database = &database;
    count.SQL = QStringList{"select count(*) as N from " + table};
    count.Open();
    return int(count.FieldByName(QStringLiteral("N"))->AsInteger());
}

} // namespace

QString OrderDatabaseUrl() {
    QString url = qEnvironmentVariable("ZOREL_DATABASE").trimmed();
    if (url.isEmpty()) {
        for (const char* name : {"/zorel.ini", "/ZOREL.ini"}) {
            const TIniFile ini(ConfigFolder() + QLatin1String(name));
            url = ini.ReadString(QStringLiteral("Database"), QStringLiteral("Url"), QString())
                      .trimmed();
            if (!url.isEmpty())
                break;
        }
    }
    if (!url.isEmpty() && CarriesPassword(url))
        throw EError(QStringLiteral(
            "Адресът на базата данни съдържа парола. ЗОРЕЛ не пази пароли: махнете паролата от "
            "адреса и я запишете в ~/.pgpass (или в service файл на PostgreSQL, или в "
            "PGPASSWORD)."));
    return url;
}

QString SetupOrderTables(TDatabase& database) {
    QStringList done;
    for (const TOrderKindInfo& info : OrderKinds()) {
        TTable table;
        DefineEditTable(table, info.Kind, &database);
        if (!table.Exists()) {
            table.CreateTable();
            done << QStringLiteral("създадена таблица %1").arg(table.TableName);
        }
    }
    if (!PlNarDataHasCurrentFields(database)) {
        AddPlNarDataFields(database);
        done << QStringLiteral("таблица PlNarData обновена с полетата F24 до F27");
    }
    CreateOrderIndexes(database);
    payments::TPaymentFileRegistry(database).Prepare();
    if (database.IsServer())
        for (const TOrderKindInfo& info : OrderKinds())
            database.NoticeChanges(QString::fromLatin1(OrderTableName(info.Kind)));
    done << QStringLiteral("индексите и известията за промени са налице");
    return done.join('\n');
}

int CopyOrders(TDatabase& source, TDatabase& target, bool add,
               const std::function<void(const QString&)>& progress) {
    for (const TOrderKindInfo& info : OrderKinds()) {
        const QString name = QString::fromLatin1(OrderTableName(info.Kind));
        if (!target.TableExists(name))
            throw EError(QStringLiteral("На %1 няма таблица %2: първо изпълнете „zorel "
                                        "--setup-database“ с този адрес.")
                             .arg(target.ServerName(), name));
    }
    TTransaction transaction(target);
    if (!add)
        for (const TOrderKindInfo& info : OrderKinds()) {
            const QString name = QString::fromLatin1(OrderTableName(info.Kind));
            if (const int count = RowCount(target, name); count > 0)
                throw EError(QStringLiteral("Таблицата %1 на %2 вече съдържа %3 нареждания: "
                                            "нищо не е копирано. За добавяне към тях дайте и "
                                            "--add.")
                                 .arg(name, target.ServerName())
                                 .arg(count));
        }
    int copied = 0;
    for (const TOrderKindInfo& info : OrderKinds()) {
        const QString name = QString::fromLatin1(OrderTableName(info.Kind));
        if (!source.TableExists(name))
            continue;
        TQuery rows;
        rows.Database = &source;
        rows.SQL = QStringList{"select * from " + name};
        rows.Open();
        // The columns both tables have; adding leaves the numbers to the target.
        const QStringList targetColumns = target.ColumnNames(name);
        std::vector<TField*> fields;
        QStringList names;
        for (const auto& field : rows.Fields()) {
            if (add && field->FieldName().compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
                continue;
            if (targetColumns.contains(field->FieldName(), Qt::CaseInsensitive)) {
                fields.push_back(field.get());
                names << field->FieldName();
            }
        }
        const int batch = std::max(1, 8000 / std::max<int>(1, int(fields.size())));
        std::vector<QVariant> values;
        QStringList tuples;
        const auto flush = [&] {
            if (tuples.isEmpty())
                return;
            target.Execute("INSERT INTO " + name + " (" + names.join(", ") + ") VALUES " +
                               tuples.join(", "),
                           values);
            values.clear();
            tuples.clear();
        };
        int n = 0;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            QStringList marks;
            for (TField* field : fields) {
                values.push_back(field->Value());
                marks << '?' + QString::number(values.size());
            }
            tuples << '(' + marks.join(", ") + ')';
            if (tuples.size() >= batch)
                flush();
            if (++n % 10000 == 0 && progress)
                progress(QStringLiteral("%1: %2 от %3").arg(name).arg(n).arg(rows.RecordCount()));
        }
        flush();
        copied += n;
        if (!add && target.IsServer())
            // The next order the server numbers comes after the copied ones.
            target.Execute(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, 'ID'), "
                                          "(SELECT COALESCE(MAX(ID), 0) + 1 FROM %1), false)")
                               .arg(name),
                           {QVariant('"' + name + '"')});
        if (progress)
            progress(QStringLiteral("%1: %2 нареждания").arg(name).arg(n));
    }
    transaction.Commit();
    return copied;
}

QString ConflictMessage(const EDatabaseConflict& conflict, const TDataSet& dataSet) {
    if (conflict.Deleted)
        return QStringLiteral("Нареждането е изтрито от друг оператор в %1; вашите промени са "
                              "запазени във формата")
            .arg(conflict.ChangedAt);
    QString text = QStringLiteral("Нареждането е променено от друг оператор в %1; вашите промени "
                                  "са запазени във формата")
                       .arg(conflict.ChangedAt);
    QStringList differences;
    for (const auto& [column, stored] : conflict.Stored) {
        const TField* field = dataSet.FindField(column);
        if (!field || field->FieldName().compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            continue;
        const QVariant typed = field->Value();
        bool same = false;
        QString shown;
        switch (field->DataType()) {
        case TFieldType::ftDate: {
            const QDate date = QDate::fromString(stored.toString(), Qt::ISODate);
            same = date == typed.toDate() || (stored.isNull() && typed.isNull());
            shown = date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
            break;
        }
        case TFieldType::ftFloat:
        case TFieldType::ftInteger:
        case TFieldType::ftBoolean:
            same = stored.isNull() == typed.isNull() &&
                   (stored.isNull() || stored.toDouble() == typed.toDouble());
            shown = stored.isNull()
                        ? QString()
                        : QString::number(stored.toDouble(), 'f',
                                          field->DataType() == TFieldType::ftFloat ? 2 : 0)
                              .replace('.', ',');
            break;
        default:
            shown = stored.toString();
            same = shown == (typed.isNull() ? QString() : typed.toString());
        }
        if (!same)
            differences << QStringLiteral("%1: %2").arg(
                field->DisplayLabel(), shown.isEmpty() ? QStringLiteral("(празно)") : shown);
    }
    if (!differences.isEmpty())
        text += QStringLiteral(".\n\nДругият оператор е записал:\n") + differences.join('\n');
    text += QStringLiteral("\n\nС „Запис“ вашите стойности заместват неговите; с „Отказ“ "
                           "формата се затваря без тях.");
    return text;
}
