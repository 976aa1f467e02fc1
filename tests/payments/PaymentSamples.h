#pragma once
// Orders for the payment file tests: valid ones to change one thing at a time.
#include <QString>

#include "libs/payments/PaymentOrder.h"

namespace payments::test {

// A Bulgarian IBAN with its check digits from bank code, branch, account type and account.
inline QString BgIban(const QString& bank, const QString& type, const QString& account) {
    const QString bban = bank + QStringLiteral("9661") + type + account;
    int remainder = 0;
    for (const QChar c : bban + QStringLiteral("BG00")) {
        const QString digits = c.isLetter() ? QString::number(c.unicode() - 55) : QString(c);
        for (const QChar d : digits)
            remainder = (remainder * 10 + d.digitValue()) % 97;
    }
    return QStringLiteral("BG%1").arg(98 - remainder, 2, 10, QLatin1Char('0')) + bban;
}

inline const QDate SampleToday{2026, 12, 21};

inline TPaymentOrder CreditTransfer(int id) {
    TPaymentOrder o;
    o.Kind = TPaymentKind::pkCreditTransfer;
    o.ID = id;
    o.DebtorName = QStringLiteral("Зорница ООД");
    o.DebtorIban = QStringLiteral("BG80BNBG96611020345678");
    o.DebtorBic = QStringLiteral("BNBGBGSD");
    o.CreditorName = QStringLiteral("Иван Петров");
    o.CreditorIban =
        BgIban(QStringLiteral("UNCR"), QStringLiteral("10"), QStringLiteral("00000012"));
    o.CreditorBic = QStringLiteral("UNCRBGSF");
    o.Currency = QStringLiteral("EUR");
    o.Amount = 1234.5;
    o.Reason = QStringLiteral("Фактура 12");
    o.Details = QStringLiteral("от 01.12.2026");
    o.ExecutionDate = QDate(2026, 12, 22);
    return o;
}

// A tax to the revenue agency, the liable person by ЕИК.
inline TPaymentOrder BudgetOrder(int id) {
    TPaymentOrder o = CreditTransfer(id);
    o.Kind = TPaymentKind::pkBudget;
    o.CreditorName = QStringLiteral("ТД на НАП София");
    o.CreditorIban = QStringLiteral("BG88BNBG96618000195001");
    o.CreditorBic = QStringLiteral("BNBGBGSD");
    o.Reason = QStringLiteral("ДДС за 11.2026");
    o.Details.clear();
    o.LiableEIK = QStringLiteral("121212121");
    return o;
}

} // namespace payments::test
