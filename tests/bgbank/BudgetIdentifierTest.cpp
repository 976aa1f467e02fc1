#include <gtest/gtest.h>

#include "libs/bgbank/BudgetIdentifier.h"
#include "tests/payments/PaymentSamples.h"

namespace bgbank {
namespace {

using enum TLiableIdKind;

// A Bulgarian IBAN of the bank code and account type, the same branch and account.
QString Iban(const char* bank, const char* type) {
    return payments::test::BgIban(QLatin1String(bank), QLatin1String(type), "00195001");
}

// The identifier's thirteen positions, then the free text.
TEST(BudgetIdentifier, StandsInThePositionsOneToThirteen) {
    const QString tax = Iban("BNBG", "80"); // the revenue agency's tax account type
    const struct {
        const char *Eik, *Egn, *Lnch, *Text;
        TLiableIdKind Kind;
        const char* Reason;
        bool Fault;
        const char* Why;
    } cases[] = {
        {"121212121", "", "", "ДДС 11.2026", likEIK, "121212121    ДДС 11.2026", false,
         "nine-digit ЕИК padded to 13"},
        {"8310545661237", "", "", "такса", likEIK, "8310545661237такса", false,
         "thirteen-digit ЕИК fills the positions"},
        {"", "7501010010", "", "данък", likEGN, "7501010010   данък", false,
         "ЕГН, positions 11 to 13 blank"},
        {"", "", "1234567893", "глоба", likLNCh, "LNC1234567893глоба", false, "LNC and the ЛНЧ"},
        {" 121212121 ", "7501010010", "", "x", likEIK, "121212121    x", false,
         "the ЕИК comes first, blanks around it go"},
        {"", "", "", "наем", likNone, "наем", true, "an 8x account needs an identifier"},
        {"121212122", "", "", "x", likEIK, "121212122    x", true, "ЕИК with a wrong check digit"},
        {"", "7501010011", "", "x", likEGN, "7501010011   x", true, "ЕГН with a wrong check digit"},
    };
    for (const auto& c : cases) {
        const TLiableIdentifier id = ChooseLiableIdentifier(
            QString::fromUtf8(c.Eik), QString::fromUtf8(c.Egn), QString::fromUtf8(c.Lnch));
        EXPECT_EQ(id.Kind, c.Kind) << c.Why;
        const TBudgetReason reason = BudgetReason(tax, id, QString::fromUtf8(c.Text));
        EXPECT_EQ(reason.Text, QString::fromUtf8(c.Reason)) << c.Why;
        EXPECT_EQ(!reason.Fault.isEmpty(), c.Fault) << c.Why << ": " << reason.Fault.toStdString();
    }
}

TEST(BudgetIdentifier, AccountTypes) {
    const struct {
        QString Iban;
        bool Receivables, Code;
        const char* Why;
    } cases[] = {
        {Iban("BNBG", "80"), true, false, "revenue agency: 80"},
        {Iban("UNCR", "84"), true, true, "a municipality's receivables: 84"},
        {Iban("BNBG", "31"), false, false, "a budget spender's account: 31"},
        {QStringLiteral("BG80BNBG96611020345678"), false, false, "an ordinary account"},
        {QStringLiteral("DE89370400440532013000"), false, false, "not Bulgarian"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPublicReceivablesAccount(c.Iban), c.Receivables) << c.Why;
        EXPECT_EQ(TakesPaymentTypeCode(c.Iban), c.Code) << c.Why;
    }
    // Without an identifier a payment to another budget account is free text alone.
    const TBudgetReason spender = BudgetReason(Iban("BNBG", "31"), {}, QStringLiteral(" заплати "));
    EXPECT_EQ(spender.Text, QStringLiteral("заплати"));
    EXPECT_TRUE(spender.Fault.isEmpty());
}

} // namespace
} // namespace bgbank
