#include "libs/merdol/ReportDecimal.h"

namespace {

// More digits than these are not a number a report adds.
constexpr int MaxDigits = 30;
constexpr int MaxPlaces = 12;

} // namespace

void TDecimalSum::Rescale(int places) {
    for (; FPlaces < places; ++FPlaces)
        FUnits *= 10;
}

bool TDecimalSum::Add(const QString& shown) {
    const QString text = shown.trimmed();
    if (text.isEmpty())
        return true;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        negative = text[0] == QLatin1Char('-');
        ++i;
    }
    TWide units = 0;
    int digits = 0, places = -1;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            units = units * 10 + (c.unicode() - u'0');
            if (++digits > MaxDigits)
                return false;
            if (places >= 0 && ++places > MaxPlaces)
                return false;
        } else if ((c == QLatin1Char(',') || c == QLatin1Char('.')) && places < 0) {
            places = 0;
        } else if ((c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F)) &&
                   places < 0 && digits > 0) {
            continue;
        } else {
            return false;
        }
    }
    if (digits == 0)
        return false;
    places = std::max(places, 0);
    Rescale(places);
    for (int p = places; p < FPlaces; ++p)
        units *= 10;
    FUnits += negative ? -units : units;
    FAny = true;
    return true;
}

QString TDecimalSum::Text() const {
    TWide magnitude = FUnits < 0 ? -FUnits : FUnits;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    if (digits.size() <= FPlaces)
        digits = digits.rightJustified(FPlaces + 1, QLatin1Char('0'));
    if (FPlaces > 0)
        digits.insert(digits.size() - FPlaces, QLatin1Char(','));
    return FUnits < 0 ? QLatin1Char('-') + digits : digits;
}
