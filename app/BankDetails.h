#pragma once
// What the Bulgarian banks expect of an order beyond the IBAN check digits: the structure of a
// Bulgarian IBAN, the BIC and bank looked up from its bank code, the identity numbers of the
// budget order's liable person, the payment type codes of a budget order, and the currency.
#include <QString>
#include <span>

#include "app/OrderTables.h"
#include "libs/bgbank/BankCodes.h"

class TDataSet;
class TField;

// The boxes that go with an IBAN field: the BIC of its bank and, where the order has one right
// below the IBAN, the bank's name (nullptr: none).
struct TIbanBoxes {
    const char* Iban;
    const char* Bic;
    const char* Bank;
};
std::span<const TIbanBoxes> IbanBoxes(TOrderKind kind);
// The boxes of an IBAN field (name compared without regard to case); nullptr for other fields.
const TIbanBoxes* FindIbanBoxes(TOrderKind kind, const QString& ibanField);

// The identity numbers of the liable person on the budget order.
enum class TIdentityKind { ikEIK, ikEGN, ikLNCh };
struct TIdentityField {
    const char* Field;
    TIdentityKind Kind;
};
std::span<const TIdentityField> IdentityFields(TOrderKind kind);

// The currency field of an order kind, and the currency a new blank order starts with.
const char* CurrencyField(TOrderKind kind);
inline constexpr const char* DefaultCurrency = "EUR";
// The amount field of an order kind.
const char* AmountField(TOrderKind kind);

// The budget order's payment type codes („Вид плащане“ beside the bank and at the bottom) and
// the recipient's IBAN, whose account type decides whether a code may be given.
std::span<const char* const> PaymentTypeFields(TOrderKind kind);
const char* RecipientIbanField(TOrderKind kind);

// The warning for payment type codes on a recipient account whose type is not 84, naming the
// codes and the account type; empty when no code is given, the IBAN is not a Bulgarian one of the
// right structure, or its type is 84.
QString PaymentTypeWarning(const TDataSet& row, TOrderKind kind);

// The question before saving a budget order to an account of an administrator of public
// receivables (type 8x) that names none of the liable person's ЕИК/БУЛСТАТ, ЕГН or ЛНЧ; empty
// when the account is of another type or an identifier is given.
QString MissingIdentifierQuestion(const TDataSet& row, TOrderKind kind);

// The bank table: the one that ships with the program and BankCodes.txt of the configuration
// folder over it.
QString BankCodesOverridePath();

// The warning for an identity number, naming the field by its label, e.g. "Некоректно ЕГН в
// полето „ЕГН задълж.лице“: грешна контролна цифра."; empty when the number passes or the field
// is blank. The number is taken without surrounding blanks.
QString IdentityWarning(const TField& field, TIdentityKind kind);

// For an IBAN that passed the check digits test: the warning when it begins with "BG" but is not
// of the Bulgarian structure, naming the field and what is wrong; empty otherwise.
QString BulgarianIbanWarning(const TField& iban);

// Fills the BIC and bank boxes of the IBAN's row that are blank, from the bank of the IBAN's
// bank code. Nothing happens for a value that is not a Bulgarian IBAN of the right structure or
// whose code the table does not know; a box that holds anything is kept; a BIC or name longer
// than its field, or with a character Windows-1251 lacks, is left out rather than cut or mangled.
void FillBankFromIban(const TField& iban, TDataSet& row, const TIbanBoxes& boxes,
                      const bgbank::TBankCodes& banks);
