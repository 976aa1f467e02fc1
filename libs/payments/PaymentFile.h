#pragma once
// One payment file from start to end: every order checked, the document written, checked
// against its schema, then written to a temporary file beside the target and renamed into place.
// Nothing is written while one order fails or the document fails its schema.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

#include "libs/payments/PainDocument.h"
#include "libs/payments/PaymentChecks.h"

namespace payments {

struct TPaymentFileSettings {
    TPainVersion Version = TPainVersion::pv03;
    TCharacterSet Set = TCharacterSet::csCyrillic;
};

struct TPaymentFileResult {
    std::vector<TPaymentFault> Faults; // the orders' faults: nothing written
    QString SchemaFault; // the document failed its schema (our fault): nothing written
    QString WriteError;  // the file could not be written: nothing left behind
    QStringList Cut;     // the orders whose remittance was cut to 140 characters
    QString MsgId;
    int Count = 0;
    qint64 Cents = 0;
    bool Written() const { return Faults.empty() && SchemaFault.isEmpty() && WriteError.isEmpty(); }
};

// "ZOREL-плащания-2026-12-21-001.xml": the first number of that day not taken in `folder`.
QString NextPaymentFileName(const QString& folder, const QDate& day);
// "ZOREL-20261221101500123": the message id of a file made at `now`.
QString MessageId(const QDateTime& now);

// Checks the orders, writes their document and puts it at `path`.
TPaymentFileResult WritePaymentFile(const std::vector<TPaymentOrder>& orders,
                                    const TPaymentFileSettings& settings,
                                    const TCheckOptions& checks, const QDateTime& now,
                                    const QString& path);

} // namespace payments
