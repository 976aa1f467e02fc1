#pragma once
// The check digits of the Bulgarian identity numbers on a budget payment order: ЕГН (a citizen's
// personal number), ЛНЧ (a foreigner's personal number) and ЕИК / БУЛСТАТ (an organisation's
// code). A check returns the fault and a Bulgarian phrase for it, so that the caller can name
// the field in its message.
#include <QString>

namespace bgbank {

enum class TNumberFault {
    nfNone,       // the number passes
    nfLength,     // not the number of characters the kind has
    nfNotDigits,  // a character that is not a decimal digit
    nfCheckDigit, // the check digit does not match
    nfBirthDate   // ЕГН only: the first six digits are no real date
};

struct TNumberCheck {
    TNumberFault Fault = TNumberFault::nfNone;
    QString Reason; // empty when the number passes, else e.g. "грешна контролна цифра"
    bool Passed() const { return Fault == TNumberFault::nfNone; }
};

// ЕГН: 10 digits; the first six are the birth date YYMMDD with the month plus 20 for the 1800s
// and plus 40 for the 2000s; the tenth is the sum of the first nine weighted 2, 4, 8, 5, 10, 9,
// 7, 3, 6, modulo 11 (10 counts as 0).
TNumberCheck CheckEGN(const QString& number);

// ЛНЧ: 10 digits; the tenth is the sum of the first nine weighted 21, 19, 17, 13, 11, 9, 7, 3, 1,
// modulo 10.
TNumberCheck CheckLNCh(const QString& number);

// ЕИК (БУЛСТАТ): 9 digits, the ninth the sum of the first eight weighted 1 to 8 modulo 11, or on
// 10 weighted 3 to 10 modulo 11 (10 again counts as 0); or 13 digits, the first nine passing that
// test and the thirteenth the sum of digits 9 to 12 weighted 2, 7, 3, 5 modulo 11, or on 10
// weighted 4, 9, 5, 7 (10 again counts as 0).
TNumberCheck CheckEIK(const QString& number);

} // namespace bgbank
