#include "libs/bgbank/BudgetAccount.h"

#include "libs/bgbank/BulgarianIban.h"

namespace bgbank {

QString IbanAccountType(const QString& iban) {
    if (!IsBulgarianIban(iban) || !BulgarianIbanFault(iban).isEmpty())
        return QString();
    return iban.mid(12, 2);
}

bool IsPublicReceivablesAccount(const QString& iban) {
    return IbanAccountType(iban).startsWith(QLatin1Char('8'));
}

QString PaymentTypeFault(const QString& code) {
    const QString value = code.trimmed();
    if (value.isEmpty())
        return QString();
    bool digits = value.size() == 6;
    for (QChar c : value)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (digits)
        return QString();
    return QStringLiteral("кодът за вид плащане „%1“ трябва да е от шест цифри (или празен)")
        .arg(value);
}

} // namespace bgbank
