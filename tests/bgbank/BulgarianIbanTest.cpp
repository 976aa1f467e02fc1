#include <gtest/gtest.h>

#include "libs/bgbank/BulgarianIban.h"

namespace bgbank {
namespace {

// Check digits computed by hand so that each value passes the MOD 97 test: only the structure
// is wrong where a fault is expected.
TEST(BulgarianIban, NamesThePartThatBreaksTheStructure) {
    const struct {
        const char* Iban;
        const char* FaultStart; // empty: the structure holds
        const char* BankCode;
    } cases[] = {
        {"BG80BNBG96611020345678", "", "BNBG"},
        {"BG91UNCR70001520123456", "", "UNCR"},
        {"BG28UNCR700015X0123456", "", "UNCR"}, // the account may hold letters
        {"BG20UNCR7000152012345", "трябва да има 22 знака, а има 21", ""},
        {"BG201NCR70001520123456", "кодът на банката", ""},
        {"BG90UNCR70A01520123456", "кодът на клона", ""},
        {"BG91UNCR70001A20123456", "видът на сметката", ""},
    };
    for (const auto& c : cases) {
        const QString iban = QString::fromLatin1(c.Iban);
        EXPECT_TRUE(IsBulgarianIban(iban));
        const QString fault = BulgarianIbanFault(iban);
        if (*c.FaultStart == 0) {
            EXPECT_TRUE(fault.isEmpty()) << c.Iban << ": " << fault.toStdString();
        } else
            EXPECT_TRUE(fault.startsWith(QString::fromUtf8(c.FaultStart)))
                << c.Iban << ": " << fault.toStdString();
        EXPECT_EQ(BulgarianBankCode(iban), QString::fromLatin1(c.BankCode)) << c.Iban;
    }
    EXPECT_FALSE(IsBulgarianIban("GB82WEST12345698765432"));
    EXPECT_FALSE(IsBulgarianIban("bg80BNBG96611020345678"));
    EXPECT_EQ(BulgarianBankCode("GB82WEST12345698765432"), QString());
}

} // namespace
} // namespace bgbank
