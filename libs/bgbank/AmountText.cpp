#include "libs/bgbank/AmountText.h"

#include <algorithm>
#include <cmath>

#include "libs/bgbank/AmountInWords.h"
#include "libs/bgbank/EuroConversion.h"

namespace bgbank {

QString AmountDigits(qint64 cents) {
    const bool negative = cents < 0;
    // 0 - x in unsigned arithmetic is the magnitude of every qint64, the least one included.
    const quint64 magnitude = negative ? 0 - quint64(cents) : quint64(cents);
    return QStringLiteral("%1%2,%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(uint(magnitude % 100), 2, 10, QLatin1Char('0'));
}

std::optional<qint64> StoredAmountCents(double amount) {
    if (!std::isfinite(amount))
        return std::nullopt;
    return AmountCents(ExactAmountText(amount));
}

QString StoredAmountDigits(double amount) {
    if (const std::optional<qint64> cents = StoredAmountCents(amount))
        return AmountDigits(*cents);
    return ExactAmountText(amount).replace(QLatin1Char('.'), QLatin1Char(','));
}

bool HasMoreThanTwoDecimals(const QString& text) {
    const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
    const qsizetype point = text.lastIndexOf(QLatin1Char('.'));
    const qsizetype separator = std::max(comma, point);
    if (separator < 0)
        return false;
    int decimals = 0;
    for (qsizetype i = separator + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(' '))
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false; // not an amount: the field's own check refuses it
        if (++decimals > 2 && c != QLatin1Char('0'))
            return true;
    }
    return false;
}

QString MoreThanTwoDecimalsMessage() {
    return QStringLiteral("Сумата може да има най-много два знака след десетичната запетая.");
}

} // namespace bgbank
