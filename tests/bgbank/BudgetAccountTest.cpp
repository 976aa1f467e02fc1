#include <gtest/gtest.h>

#include "libs/bgbank/BudgetAccount.h"

namespace bgbank {
namespace {

TEST(BudgetAccount, TheAccountTypeIsCharacters13And14) {
    const struct {
        const char* Iban;
        const char* Type;
        bool PublicReceivables;
    } cases[] = {
        {"BG88BNBG96618000195001", "80", true},  // the NRA's taxes
        {"BG51BNBG96613100174901", "31", false}, // gambling fees: a budget account, not 8x
        {"BG14CECB97908447000000", "84", true},  // a municipality's local taxes and fees
        {"BG80BNBG96611020345678", "10", false},
        {"BG80BNBG9661102034567", "", false}, // one character short
        {"GB82WEST12345698765432", "", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IbanAccountType(QString::fromLatin1(c.Iban)), QString::fromLatin1(c.Type))
            << c.Iban;
        EXPECT_EQ(IsPublicReceivablesAccount(QString::fromLatin1(c.Iban)), c.PublicReceivables)
            << c.Iban;
    }
}

TEST(BudgetAccount, APaymentTypeCodeIsSixDigitsOrBlank) {
    for (const char* code : {"", "  ", "110000", "442100", " 448866 "})
        EXPECT_TRUE(PaymentTypeFault(QString::fromLatin1(code)).isEmpty()) << code;
    for (const char* code : {"11000", "1100000", "11000A", "11 000", "abcdef"}) {
        const QString fault = PaymentTypeFault(QString::fromLatin1(code));
        EXPECT_TRUE(fault.contains(QStringLiteral("шест цифри"))) << code;
        EXPECT_TRUE(fault.contains(QString::fromLatin1(code).trimmed())) << code;
    }
}

} // namespace
} // namespace bgbank
