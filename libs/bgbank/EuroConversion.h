#pragma once
// Amounts in leva converted to euro at the fixed rate, 1 EUR = 1.95583 BGN, rounded half up to
// the cent. The division is done on the amount's decimal digits in integers, never in binary
// floating point, so that 1,95583 лв. gives exactly 1,00 EUR and 0,01 лв. 0,01 EUR.
#include <QString>
#include <optional>

namespace bgbank {

// The rate as the law fixes it: leva for one euro, in hundred-thousandths.
inline constexpr qint64 LevPerEuroHundredThousandths = 195583;

// The decimal an amount field holds: the shortest text that reads back as the same double, in
// plain digits (no exponent), with a point, e.g. 1234.5 or 0.30000000000000004.
QString ExactAmountText(double amount);

// Cents of euro for an amount of leva written in decimal (an optional sign, digits, a point or a
// comma before the decimals, blanks ignored): amount / 1.95583, the half cent rounded away from
// zero. Nothing for text that is not such a number or has more than 18 digits.
std::optional<qint64> EuroCentsOfLev(const QString& levAmount);

// The same for a stored amount (ExactAmountText of it).
std::optional<qint64> EuroCentsOfLev(double levAmount);

} // namespace bgbank
