#pragma once
// The ISO 20022 Customer Credit Transfer Initiation (pain.001) of prepared orders: one PmtInf per
// debtor account, execution date and category, SEPA service level, charges shared (SLEV).
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

#include "libs/payments/PaymentChecks.h"

namespace payments {

enum class TPainVersion { pv03, pv09 };

// "pain.001.001.03" or "pain.001.001.09".
QString PainName(TPainVersion version);

struct TPainHeader {
    TPainVersion Version = TPainVersion::pv03;
    QString MsgId;     // at most 35 characters, unique per file
    QDateTime Created; // CreDtTm, local time
    QString Initiator; // InitgPty; the first debtor's name when empty
};

// The document, UTF-8. The payments are written in their order within their groups, the groups
// in the order of their first payment. PmtInfId is MsgId + "-" + the group's number, EndToEndId
// the order's reference (OrderReference).
QByteArray WritePain001(const std::vector<TPreparedPayment>& payments, const TPainHeader& header);

// "1234.50": cents as an ISO 20022 amount.
QString AmountText(qint64 cents);

} // namespace payments
