#include <gtest/gtest.h>

#include "libs/bgbank/Currency.h"

namespace bgbank {
namespace {

struct TCurrencyCase {
    const char* Typed;
    const char* Code;     // stored when taken
    const char* Letter;   // the Cyrillic letter named, "" for none
    bool Passed, FromLev; //
    const char* Why;
};

const TCurrencyCase CurrencyCases[] = {
    {"EUR", "EUR", "", true, false, "a code of the list"},
    {"eur", "EUR", "", true, false, "upper-cased"},
    {" usd ", "USD", "", true, false, "blanks around ignored"},
    {"BGN", "BGN", "", true, false, "the lev's code stays for old orders"},
    {"", "", "", true, false, "blank stays blank"},
    {"лв", "BGN", "", true, true, "the lev's sign becomes its code"},
    {"лв.", "BGN", "", true, true, "with the point"},
    {"ЛВ", "BGN", "", true, true, "in capitals"},
    {"Лв.", "BGN", "", true, true, "mixed case"},
    {"ЕUR", "", "Е", false, false, "a Cyrillic Е that looks Latin"},
    {"EUР", "", "Р", false, false, "a Cyrillic Р at the end"},
    {"usс", "", "С", false, false, "a Cyrillic с, named in capitals"},
    {"лев", "", "Л", false, false, "the lev's name is no code"},
    {"XYZ", "", "", false, false, "three Latin letters of no currency"},
    {"EU", "", "", false, false, "too short"},
    {"EURO", "", "", false, false, "too long"},
    {"E1R", "", "", false, false, "a digit"},
};

TEST(Currency, TakesIso4217CodesOnly) {
    for (const TCurrencyCase& c : CurrencyCases) {
        const TCurrencyCheck check = CheckCurrency(QString::fromUtf8(c.Typed));
        EXPECT_EQ(check.Passed(), c.Passed) << c.Typed << ": " << c.Why;
        EXPECT_EQ(check.FromLev, c.FromLev) << c.Typed << ": " << c.Why;
        if (c.Passed) {
            EXPECT_EQ(check.Code, QString::fromUtf8(c.Code)) << c.Typed << ": " << c.Why;
            continue;
        }
        EXPECT_FALSE(check.Fault.isEmpty()) << c.Typed;
        EXPECT_TRUE(check.Fault.contains(QString::fromUtf8(c.Typed).trimmed())) << c.Typed;
        const QString letter = QString::fromUtf8(c.Letter);
        if (letter.isEmpty()) {
            EXPECT_TRUE(check.CyrillicLetter.isNull()) << c.Typed;
            EXPECT_TRUE(check.Fault.contains(QStringLiteral("ISO 4217"))) << c.Typed;
        } else {
            EXPECT_EQ(QString(check.CyrillicLetter), letter) << c.Typed << ": " << c.Why;
            EXPECT_TRUE(check.Fault.contains(QStringLiteral("„%1“").arg(letter)))
                << check.Fault.toStdString();
        }
    }
}

TEST(Currency, TheListHasTheCodesInUse) {
    for (const char* code : {"EUR", "BGN", "USD", "GBP", "CHF", "RON", "TRY", "JPY", "AED", "ZWL"})
        EXPECT_TRUE(IsIso4217Code(QString::fromLatin1(code))) << code;
    for (const char* code : {"eur", "EURO", "", "DEM", "AAA", "ZZZ"})
        EXPECT_FALSE(IsIso4217Code(QString::fromLatin1(code))) << code;
}

} // namespace
} // namespace bgbank
