#include "libs/payments/PaymentOrder.h"

namespace payments {

QString OrderReference(const TPaymentOrder& order) {
    return (order.Kind == TPaymentKind::pkBudget ? QStringLiteral("PLNAR-")
                                                 : QStringLiteral("KRPREV-")) +
           QString::number(order.ID);
}

QString OrderTitle(const TPaymentOrder& order) {
    return QStringLiteral("№ %1 (%2)")
        .arg(order.ID)
        .arg(order.Kind == TPaymentKind::pkBudget ? QStringLiteral("бюджетно нареждане")
                                                  : QStringLiteral("кредитен превод"));
}

} // namespace payments
