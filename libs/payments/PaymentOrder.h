#pragma once
// One order as the payment file sees it, whichever table it came from.
#include <QDate>
#include <QString>
#include <optional>

namespace payments {

enum class TPaymentKind { pkCreditTransfer, pkBudget };

struct TPaymentOrder {
    TPaymentKind Kind = TPaymentKind::pkCreditTransfer;
    int ID = 0; // the order's ID in its table
    QString DebtorName, DebtorIban, DebtorBic;
    QString CreditorName, CreditorIban, CreditorBic;
    QString Currency;
    std::optional<double> Amount; // as stored; empty when the box is empty
    QString Reason;               // „Основание …“
    QString Details;              // „Още пояснения“
    QDate ExecutionDate;          // null when empty
    // Budget orders only: the liable person's numbers and the payment type code.
    QString LiableEIK, LiableEGN, LiableLNCh;
    QString PaymentTypeCode;
};

// "KRPREV-12" or "PLNAR-12": how the file names an order, unique across both tables.
QString OrderReference(const TPaymentOrder& order);
// "№ 12 (кредитен превод)" for messages.
QString OrderTitle(const TPaymentOrder& order);

} // namespace payments
