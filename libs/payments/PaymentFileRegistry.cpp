#include "libs/payments/PaymentFileRegistry.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <unordered_map>

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

namespace payments {

QString OrderFingerprint(const QStringList& values) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& value : values) {
        hash.addData(value.toUtf8());
        hash.addData(QByteArrayView("\x1f", 1));
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString TSentFile::Describe() const {
    return QStringLiteral("%1 от %2")
        .arg(QFileInfo(FileName).fileName(), Created.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

namespace {

constexpr const char* TimeFormat = "yyyy-MM-ddTHH:mm:ss";

void DefineFiles(TTable& table, TDatabase* db) {
    using enum TFieldType;
    table.Database = db;
    table.TableName = QString::fromLatin1(TPaymentFileRegistry::FilesTable);
    table.FieldDefs = {{"ID", ftAutoInc, 0},      {"FILENAME", ftString, 255},
                       {"CREATED", ftString, 19}, {"MSGID", ftString, 35},
                       {"ORDERS", ftInteger, 0},  {"CTRLSUM", ftString, 16}};
    table.IndexDefs = {TIndexDef{"Index1", "ID", true, true}};
}

void DefineOrders(TTable& table, TDatabase* db) {
    using enum TFieldType;
    table.Database = db;
    table.TableName = QString::fromLatin1(TPaymentFileRegistry::OrdersTable);
    table.FieldDefs = {{"ID", ftAutoInc, 0},
                       {"FILEID", ftInteger, 0},
                       {"KIND", ftString, 10},
                       {"ORDERID", ftInteger, 0},
                       {"PRINT", ftString, 40}};
    table.IndexDefs = {TIndexDef{"Index1", "ID", true, true},
                       TIndexDef{"Order", "KIND;ORDERID", false, false}};
}

TSentFile FileOf(const TQuery& query) {
    return {query.FieldByName(QStringLiteral("FILENAME"))->AsString(),
            QDateTime::fromString(query.FieldByName(QStringLiteral("CREATED"))->AsString(),
                                  QString::fromLatin1(TimeFormat)),
            query.FieldByName(QStringLiteral("MSGID"))->AsString()};
}

// The sent rows of a table's orders, joined with their files, oldest first.
void OpenSent(TQuery& query, TDatabase& db, const QString& table, int orderID) {
    query.Database = &db;
    query.SQL = QStringList{
        QStringLiteral("select o.ORDERID, o.PRINT, f.FILENAME, f.CREATED, f.MSGID"),
        QStringLiteral("from PaymentFileOrders o join PaymentFiles f on f.ID = o.FILEID"),
        orderID > 0 ? QStringLiteral("where o.KIND = :Kind and o.ORDERID = :OrderID")
                    : QStringLiteral("where o.KIND = :Kind"),
        QStringLiteral("order by f.ID")};
    query.ParamByName(QStringLiteral("Kind")).SetAsString(table);
    if (orderID > 0)
        query.ParamByName(QStringLiteral("OrderID")).SetAsInteger(orderID);
    query.Open();
}

} // namespace

void TPaymentFileRegistry::Prepare() {
    TTable files, orders;
    DefineFiles(files, &FDatabase);
    DefineOrders(orders, &FDatabase);
    for (TTable* table : {&files, &orders})
        if (!table->Exists())
            table->CreateTable();
}

bool TPaymentFileRegistry::Prepared() {
    TTable files, orders;
    DefineFiles(files, &FDatabase);
    DefineOrders(orders, &FDatabase);
    return files.Exists() && orders.Exists();
}

void TPaymentFileRegistry::Record(const TSentFile& file, const QString& table,
                                  const std::vector<TSentOrder>& orders, qint64 cents) {
    TTransaction transaction(FDatabase);
    TTable files;
    DefineFiles(files, &FDatabase);
    files.Open();
    files.Append();
    files.FieldByName(QStringLiteral("FILENAME"))->SetAsString(file.FileName);
    files.FieldByName(QStringLiteral("CREATED"))
        ->SetAsString(file.Created.toString(QString::fromLatin1(TimeFormat)));
    files.FieldByName(QStringLiteral("MSGID"))->SetAsString(file.MsgId);
    files.FieldByName(QStringLiteral("ORDERS"))->SetAsInteger(qint64(orders.size()));
    files.FieldByName(QStringLiteral("CTRLSUM"))
        ->SetAsString(QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QChar('0')));
    files.Post();
    const qint64 fileID = files.FieldByName(QStringLiteral("ID"))->AsInteger();
    files.Close();
    for (const TSentOrder& order : orders)
        FDatabase.Execute(QStringLiteral("insert into PaymentFileOrders (FILEID, KIND, ORDERID, "
                                         "PRINT) values (?, ?, ?, ?)"),
                          {QVariant(fileID), QVariant(table), QVariant(order.OrderID),
                           QVariant(order.Fingerprint)});
    transaction.Commit();
}

std::map<int, std::vector<TSentFile>>
TPaymentFileRegistry::SentFiles(const QString& table, const std::vector<TSentOrder>& orders) {
    std::map<int, std::vector<TSentFile>> result;
    if (orders.empty() || !FDatabase.TableExists(QString::fromLatin1(OrdersTable)))
        return result;
    std::unordered_map<int, QString> now;
    for (const TSentOrder& order : orders)
        now[order.OrderID] = order.Fingerprint;
    TQuery query;
    OpenSent(query, FDatabase, table, orders.size() == 1 ? orders.front().OrderID : 0);
    for (query.First(); !query.Eof(); query.Next()) {
        const int id = int(query.FieldByName(QStringLiteral("ORDERID"))->AsInteger());
        const auto found = now.find(id);
        if (found != now.end() &&
            found->second == query.FieldByName(QStringLiteral("PRINT"))->AsString())
            result[id].push_back(FileOf(query));
    }
    return result;
}

TSentFile TPaymentFileRegistry::LastFile(const QString& table, const TSentOrder& order) {
    const auto sent = SentFiles(table, {order});
    return sent.empty() ? TSentFile{} : sent.begin()->second.back();
}

} // namespace payments
