#pragma once
// Which orders went into which payment file: the tables PaymentFiles (file name, time, message
// id, count and sum) and PaymentFileOrders (the file, the order's table and ID, and the
// fingerprint of the order as it was sent). An order whose fingerprint has changed since counts
// as not sent. The tables are made through the data layer like the order tables.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

class TDatabase;

namespace payments {

// A digest of an order's values, in field order; any change of a value changes it.
QString OrderFingerprint(const QStringList& values);

struct TSentOrder {
    int OrderID = 0;
    QString Fingerprint;
};

struct TSentFile {
    QString FileName; // as written, with its folder
    QDateTime Created;
    QString MsgId;
    // "ZOREL-плащания-2026-12-21-001.xml от 21.12.2026 10:15"
    QString Describe() const;
};

class TPaymentFileRegistry {
public:
    static constexpr const char* FilesTable = "PaymentFiles";
    static constexpr const char* OrdersTable = "PaymentFileOrders";

    explicit TPaymentFileRegistry(TDatabase& database) : FDatabase(database) {}

    // Creates the two tables when they are missing.
    void Prepare();
    // True when both tables are there.
    bool Prepared();
    // Records one file and its orders of one table (`table`: "KrPrevData", "PlNarData"), in
    // one transaction.
    void Record(const TSentFile& file, const QString& table, const std::vector<TSentOrder>& orders,
                qint64 cents);
    // The files that hold these orders as they are now (same fingerprint), by order ID, oldest
    // first. Orders never sent, or changed since, are not in the result.
    std::map<int, std::vector<TSentFile>> SentFiles(const QString& table,
                                                    const std::vector<TSentOrder>& orders);
    // The newest file that holds this order as it is now; an empty FileName when none does.
    TSentFile LastFile(const QString& table, const TSentOrder& order);

private:
    TDatabase& FDatabase;
};

} // namespace payments
