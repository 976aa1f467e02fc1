#pragma once
// What an order must be before it goes into a payment file, and the texts it gives there: the
// parties' names and accounts, the amount in cents, the remittance, the category.
#include <QDate>
#include <QString>
#include <vector>

#include "libs/payments/PaymentOrder.h"
#include "libs/payments/PaymentText.h"

namespace bgbank {
class TBankCodes;
}

namespace payments {

// One reason an order cannot go to the bank.
struct TPaymentFault {
    int OrderID = 0;
    TPaymentKind Kind = TPaymentKind::pkCreditTransfer;
    QString Field; // the box's label, e.g. „IBAN получател“; empty for the order as a whole
    QString Text;             // what is wrong, a Bulgarian phrase
    bool CurrencyBGN = false; // the fault is a BGN amount: the euro conversion mends it
    // "№ 12 (кредитен превод), „IBAN получател“: …"
    QString Describe() const;
};

// The largest amount a SEPA credit transfer carries: 999 999 999,99 in cents.
constexpr qint64 MaxAmountCents = 99999999999;

// An order as it is written: texts in the chosen set, the amount in cents.
struct TPreparedPayment {
    TPaymentOrder Order;
    QString DebtorName, DebtorIban, DebtorBic; // the BIC from the bank table when left empty
    QString CreditorName, CreditorIban, CreditorBic;
    qint64 Cents = 0;
    QString Remittance; // at most 140 characters
    bool RemittanceCut = false;
    QString CategoryPurpose; // "GOVT" for budget payments, else empty
    QString PaymentTypeCode; // budget payments to 84 accounts only
    QDate ExecutionDate;
};

struct TCheckOptions {
    TCharacterSet Set = TCharacterSet::csCyrillic;
    QDate Today;                               // execution dates before it are faults
    const bgbank::TBankCodes* Banks = nullptr; // fills an empty debtor BIC; may be null
};

// Checks one order and prepares its texts; every fault found is appended to `faults`.
TPreparedPayment PreparePayment(const TPaymentOrder& order, const TCheckOptions& options,
                                std::vector<TPaymentFault>& faults);

// Exact cents of a stored amount; empty when it has more than two decimals.
std::optional<qint64> AmountCents(double amount);

// TARGET's closing days (1 January, Good Friday, Easter Monday, 1 May, 25 and 26 December) and
// weekends are no business days.
bool IsBusinessDay(const QDate& date);
// The first business day after `date`.
QDate NextBusinessDay(const QDate& date);
// `date` itself when it is a business day, else the next one.
QDate BusinessDayFrom(const QDate& date);

} // namespace payments
