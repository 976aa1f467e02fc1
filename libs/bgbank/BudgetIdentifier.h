#pragma once
// The liable person's identifier at the head of a budget payment's „Основание за плащане“.
// Payments to the accounts of administrators of public receivables (account type 8x: the 13th
// character of the IBAN) must carry it in positions 1 to 13: the ЕИК (БУЛСТАТ) of 9 or 13 digits
// padded with blanks to 13, the ЕГН of 10 digits padded with blanks to 13, or „LNC“ and the ЛНЧ
// of 10 digits; free text follows from position 14.
#include <QString>

#include "libs/bgbank/BudgetAccount.h"

namespace bgbank {

constexpr int BudgetIdentifierWidth = 13;

enum class TLiableIdKind { likNone, likEIK, likEGN, likLNCh };

struct TLiableIdentifier {
    TLiableIdKind Kind = TLiableIdKind::likNone;
    QString Number; // as given, without surrounding blanks
    // The 13 positions; empty for likNone.
    QString Positions() const;
};

// The identifier an order gives: the first of ЕИК, ЕГН, ЛНЧ that is not blank.
TLiableIdentifier ChooseLiableIdentifier(const QString& eik, const QString& egn,
                                         const QString& lnch);

// True when the IBAN's account type is 84 (a municipality's receivables), the only accounts
// whose payments may carry a payment type code.
bool TakesPaymentTypeCode(const QString& iban);

struct TBudgetReason {
    QString Text;  // the identifier's 13 positions, then the free text; or the free text alone
    QString Fault; // empty, or a Bulgarian phrase: what keeps the order from the bank
};

// „Основание за плащане“ of a budget order to `creditorIban`: the identifier (when given) in
// positions 1 to 13, then `freeText` trimmed. A payment to an 8x account without an identifier,
// or with one whose check digits fail, has a fault.
TBudgetReason BudgetReason(const QString& creditorIban, const TLiableIdentifier& id,
                           const QString& freeText);

} // namespace bgbank
