#pragma once
// The digits of an amount as the forms print it, from the same exact cents as its words
// (AmountInWords.h): whole units, a decimal comma and two decimals, never an exponent, e.g.
// 123457 cents give "1234,57". A stored amount (a double) is first read as the shortest decimal
// that gives it back (ExactAmountText: 1234.565 stays 1234.565, not 1234.56499...), then rounded
// half up to the cent, so that the digits and the words always name the same cents.
#include <QString>
#include <optional>

namespace bgbank {

// "1234,57" for 123457, "0,05" for 5, "-0,05" for -5; every qint64 has its text (the magnitude is
// taken without negating).
QString AmountDigits(qint64 cents);

// The cents of a stored amount: nothing for NaN, an infinity or more than 16 digits of whole
// units.
std::optional<qint64> StoredAmountCents(double amount);

// The printed digits of a stored amount: AmountDigits of its cents; an amount without cents
// (StoredAmountCents) in plain decimal digits with a comma, so that it is never shorter than it
// reads.
QString StoredAmountDigits(double amount);

// True when the amount text (blanks ignored, a comma or a point before the decimals) has a digit
// other than 0 after its second decimal: "1234,565" and "0,001" have, "1,50" and "1,500" not.
bool HasMoreThanTwoDecimals(const QString& text);

// What an edit form says when such an amount is typed.
QString MoreThanTwoDecimalsMessage();

} // namespace bgbank
