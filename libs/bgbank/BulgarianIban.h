#pragma once
// The structure of a Bulgarian IBAN: BGkk BBBB SSSS DD AAAAAAAA, 22 characters: the check
// digits, the bank code (4 Latin letters, the first four letters of the bank's BIC), the branch
// (4 digits), the account type (2 digits) and the account (8 Latin letters or digits).
#include <QString>

namespace bgbank {

// True when the value is meant as a Bulgarian IBAN: it begins with "BG".
bool IsBulgarianIban(const QString& iban);

// Empty when a "BG" IBAN has the structure above; else a Bulgarian phrase naming the first part
// that is wrong, e.g. "трябва да има 22 знака, а има 20". The check digits themselves are the
// MOD 97 test's business.
QString BulgarianIbanFault(const QString& iban);

// The bank code (characters 5 to 8) of a Bulgarian IBAN of the right structure; else empty.
QString BulgarianBankCode(const QString& iban);

} // namespace bgbank
