#pragma once
// The orders of the credit transfer and budget tables as the payment file takes them: which box
// gives which part (one table per kind), the orders' fingerprints for the record of files sent,
// the settings, and the texts the window and the command line share.
#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "app/OrderTables.h"
#include "libs/payments/PaymentFile.h"
#include "libs/payments/PaymentFileRegistry.h"

class TDataSet;

// The kinds that go into payment files: credit transfers and budget orders. "krprev", "plnar".
struct TPaymentFileKind {
    TOrderKind Kind;
    payments::TPaymentKind PaymentKind;
    const char* CommandName;
};
// Empty for the direct debits, which are not sent in files.
std::optional<TPaymentFileKind> PaymentFileKind(TOrderKind kind);
std::optional<TPaymentFileKind> PaymentFileKindByName(const QString& commandName);

// Orders read from a list, with the fingerprint of each as it is stored.
struct TPaymentBatch {
    TOrderKind Kind = TOrderKind::KrPrevData;
    std::vector<payments::TPaymentOrder> Orders;
    std::vector<payments::TSentOrder> Fingerprints; // in the order of Orders

    QString TableName() const { return QString::fromLatin1(OrderTableName(Kind)); }
    // Appends the dataset's current record (fields as DeclareOrderFields names them).
    void Add(const TDataSet& list);
    // The orders whose execution date is empty or before `today`.
    std::vector<int> DatesToMove(const QDate& today) const;
    void MoveDates(const std::vector<int>& indexes, const QDate& date);
};

// The fingerprint of a list's current record: every field's value in field order.
QString RecordFingerprint(const TDataSet& list);

// The payment file settings, in PaymentFile.ini of the configuration folder:
//   [PaymentFile] Version=03|09, Latin=0|1 (transliterated names and remittance), Folder=...
struct TPaymentFileOptions {
    payments::TPaymentFileSettings Settings;
    QString Folder; // where the window writes the files; empty until the operator picks one
    static TPaymentFileOptions Load();
    void SaveFolder() const;
    static QString IniPath();
};

// The messages both the window and the command line give. With `offerEuro`, orders in leva end
// the message with the question whether to run „Преизчисляване в евро“ on them; without, it is
// named.
QString FaultsMessage(const std::vector<payments::TPaymentFault>& faults, bool offerEuro);
QString DatesQuestion(const TPaymentBatch& batch, const std::vector<int>& indexes,
                      const QDate& date);
QString SentBeforeMessage(const TPaymentBatch& batch,
                          const std::map<int, std::vector<payments::TSentFile>>& sent);
QString SchemaFaultMessage(const payments::TPaymentFileResult& result,
                           const payments::TPaymentFileSettings& settings);
QString WrittenMessage(const payments::TPaymentFileResult& result, const QString& path);
