#include "libs/bgbank/IbanCheck.h"

namespace {

// Step 1: the first four characters move to the end; four characters or fewer stay as they are.
QString Rearranged(const QString& value) {
    if (value.size() <= 4)
        return value;
    return value.mid(4) + value.left(4);
}

// Step 2: every capital Latin letter becomes its number (A is 10, Z is 35); the rest is copied.
QString Expanded(const QString& value) {
    QString digits;
    digits.reserve(value.size() * 2);
    for (QChar c : value) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            digits += QString::number(c.unicode() - 55);
        else
            digits += c;
    }
    return digits;
}

} // namespace

bool CheckIBAN(const QString& value) {
    const QString digits = Expanded(Rearranged(value));
    // Step 3: the remainder modulo 97, digit by digit; a non-digit fails the value.
    int remainder = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        remainder = (remainder * 10 + (c.unicode() - '0')) % 97;
    }
    // Step 4.
    return remainder == 1;
}
