#include <gtest/gtest.h>
#include <limits>

#include "libs/bgbank/AmountInWords.h"
#include "libs/bgbank/AmountText.h"

namespace bgbank {
namespace {

// Stored amounts as the edit form's box parses them; the digits and the words by hand.
struct TStoredCase {
    const char* Typed;
    double Stored;
    const char* Digits;
    const char* Words; // EUR
};

const TStoredCase kStored[] = {
    {"0,005", 0.005, "0,01", "нула евро и 01 евроцент"},
    {"1,005", 1.005, "1,01", "едно евро и 01 евроцент"},
    {"2,675", 2.675, "2,68", "две евро и 68 евроцента"},
    {"1234,565", 1234.565, "1234,57", "хиляда двеста тридесет и четири евро и 57 евроцента"},
    {"1e-7", 1e-7, "0,00", "нула евро"},
    {"9999999999,99", 9999999999.99, "9999999999,99",
     "девет милиарда деветстотин деветдесет и девет милиона деветстотин деветдесет и девет "
     "хиляди деветстотин деветдесет и девет евро и 99 евроцента"},
    {"1234,5", 1234.5, "1234,50", "хиляда двеста тридесет и четири евро и 50 евроцента"},
    {"0,1+0,2", 0.1 + 0.2, "0,30", "нула евро и 30 евроцента"},
};

TEST(AmountText, DigitsAndWordsOfAStoredAmountNameTheSameCents) {
    for (const TStoredCase& c : kStored) {
        const QString digits = StoredAmountDigits(c.Stored);
        EXPECT_EQ(digits, QString::fromUtf8(c.Digits)) << c.Typed;
        const std::optional<qint64> cents = StoredAmountCents(c.Stored);
        ASSERT_TRUE(cents.has_value()) << c.Typed;
        EXPECT_EQ(AmountInWords(*cents, "EUR"), QString::fromUtf8(c.Words)) << c.Typed;
        // The printed digits read back to the same cents, so the printed words agree with them.
        EXPECT_EQ(AmountCents(digits), cents) << c.Typed;
        EXPECT_EQ(AmountInWords(digits, "EUR"), QString::fromUtf8(c.Words)) << c.Typed;
        EXPECT_FALSE(digits.contains(QLatin1Char('e'), Qt::CaseInsensitive)) << c.Typed;
    }
}

TEST(AmountText, DigitsOfCents) {
    const struct {
        qint64 Cents;
        const char* Digits;
    } cases[] = {
        {0, "0,00"},
        {5, "0,05"},
        {-5, "-0,05"},
        {100, "1,00"},
        {123457, "1234,57"},
        {999999999999, "9999999999,99"},
        {std::numeric_limits<qint64>::max(), "92233720368547758,07"},
        {std::numeric_limits<qint64>::min(), "-92233720368547758,08"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AmountDigits(c.Cents), QString::fromUtf8(c.Digits)) << c.Cents;
}

TEST(AmountText, AmountsWithoutCentsKeepTheirPlainDigits) {
    EXPECT_EQ(StoredAmountCents(std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_EQ(StoredAmountCents(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    const QString huge = StoredAmountDigits(1e20);
    EXPECT_EQ(huge, QString("100000000000000000000")) << "no exponent, never shorter";
}

TEST(AmountText, TheLeastCentsAreNotNegatedInWords) {
    EXPECT_EQ(AmountInWords(std::numeric_limits<qint64>::min(), "EUR"),
              QString::fromUtf8("минус 92233720368547758 евро и 08 евроцента"));
    EXPECT_EQ(AmountInWords(std::numeric_limits<qint64>::max(), "BGN"),
              QString::fromUtf8("92233720368547758 лева и 07 стотинки"));
}

TEST(AmountText, MoreThanTwoDecimals) {
    const struct {
        const char* Text;
        bool More;
    } cases[] = {
        {"1234,565", true}, {"1234.565", true},  {"0,001", true},  {"0,0000001", true},
        {"1,5", false},     {"1,50", false},     {"1,500", false}, {"12", false},
        {"", false},        {"1 234,56", false}, {"1,23 4", true}, {"abc", false},
        {"1,2x5", false},   {",123", true},      {"-0,125", true}, {"1,000000", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasMoreThanTwoDecimals(QString::fromUtf8(c.Text)), c.More) << c.Text;
    EXPECT_EQ(
        MoreThanTwoDecimalsMessage(),
        QString::fromUtf8("Сумата може да има най-много два знака след десетичната запетая."));
}

} // namespace
} // namespace bgbank
