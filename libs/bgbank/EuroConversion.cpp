#include "libs/bgbank/EuroConversion.h"

#include <QLocale>
#include <cmath>

namespace bgbank {

namespace {

__extension__ typedef __int128 TWide;

// An amount as Units × 10^-Scale.
struct TDecimal {
    qint64 Units = 0;
    int Scale = 0;
};

constexpr int MaxDigits = 18;

std::optional<TDecimal> ParseDecimal(const QString& text) {
    QString s = text;
    s.remove(QLatin1Char(' '));
    bool negative = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negative = s.startsWith(QLatin1Char('-'));
        s.remove(0, 1);
    }
    TDecimal d;
    int digits = 0;
    bool point = false;
    for (QChar c : s) {
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (point)
                return std::nullopt;
            point = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        if (++digits > MaxDigits)
            return std::nullopt;
        d.Units = d.Units * 10 + (c.unicode() - '0');
        if (point)
            ++d.Scale;
    }
    if (digits == 0)
        return std::nullopt;
    if (negative)
        d.Units = -d.Units;
    return d;
}

TWide Power10(int n) {
    TWide p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

QString ExactAmountText(double amount) {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    return c.toString(amount, 'f', QLocale::FloatingPointShortest);
}

std::optional<qint64> EuroCentsOfLev(const QString& levAmount) {
    const std::optional<TDecimal> d = ParseDecimal(levAmount);
    if (!d)
        return std::nullopt;
    // cents = Units × 10^-Scale × 100 / 1.95583 = Units × 10^7 / (10^Scale × 195583).
    const TWide numerator = TWide(d->Units < 0 ? -d->Units : d->Units) * Power10(7);
    const TWide denominator = Power10(d->Scale) * LevPerEuroHundredThousandths;
    TWide cents = numerator / denominator;
    if ((numerator % denominator) * 2 >= denominator)
        ++cents;
    return qint64(d->Units < 0 ? -cents : cents);
}

std::optional<qint64> EuroCentsOfLev(double levAmount) {
    if (!std::isfinite(levAmount))
        return std::nullopt;
    return EuroCentsOfLev(ExactAmountText(levAmount));
}

} // namespace bgbank
