#pragma once
// What the account of a budget payment's recipient allows: the account type (characters 13 and
// 14 of a Bulgarian IBAN) tells the accounts of the administrators of public receivables
// (type 8x), which need the liable person's identifier, and those of type 84, the only ones on
// which a payment type code may be given.
#include <QString>

namespace bgbank {

// The account type of a Bulgarian IBAN of the right structure; else empty.
QString IbanAccountType(const QString& iban);

// An account of an administrator of public receivables: its account type begins with 8.
bool IsPublicReceivablesAccount(const QString& iban);

// The account type on which a payment type code may be given.
inline constexpr const char* PaymentTypeAccountType = "84";

// Empty when a payment type code is blank or six digits; else what is wrong with it.
QString PaymentTypeFault(const QString& code);

} // namespace bgbank
