#include <gtest/gtest.h>

#include "libs/bgbank/EuroConversion.h"

namespace bgbank {
namespace {

// Expected values computed with Python's decimal module: (Decimal(lev) / Decimal("1.95583"))
// quantized to 0.01 with ROUND_HALF_UP.
struct TLevCase {
    const char* Lev;
    qint64 EuroCents;
    const char* Why;
};

const TLevCase LevCases[] = {
    {"0", 0, "nothing stays nothing"},
    {"0.01", 1, "one stotinka is half a cent and more"},
    {"0.02", 1, "two stotinki are one cent"},
    {"1", 51, "one lev"},
    {"1.95583", 100, "the rate itself is one euro"},
    {"1.955825", 100, "just under the rate still rounds to one euro"},
    {"1,95", 100, "a comma before the decimals"},
    {"2.675", 137, "three decimals as an old order holds them"},
    {"100", 5113, "a round amount"},
    {"100.5", 5138, "one decimal"},
    {"999.99", 51129, "below a thousand"},
    {"1000", 51129, "a thousand"},
    {"1234.56", 63122, "the README's amount"},
    {"97791.5", 5000000, "exactly fifty thousand euro"},
    {"195583", 10000000, "exactly a hundred thousand euro"},
    {"999999999.99", 51129188119, "the widest amount a form prints"},
    {"0.00977915", 1, "exactly half a cent rounds up"},
    {"0.00977914", 0, "a hair below half a cent rounds down"},
    {"0.02933745", 2, "one and a half cents round up"},
    {"0.02933744", 1, "a hair below one and a half cents rounds down"},
    {"3.91166", 200, "twice the rate"},
    {"12.34567", 631, "five decimals"},
    {" 1 000,00 ", 51129, "blanks are ignored"},
};

TEST(EuroConversion, MatchesTheDecimalComputation) {
    for (const TLevCase& c : LevCases) {
        const std::optional<qint64> cents = EuroCentsOfLev(QString::fromUtf8(c.Lev));
        ASSERT_TRUE(cents.has_value()) << c.Lev << ": " << c.Why;
        EXPECT_EQ(*cents, c.EuroCents) << c.Lev << ": " << c.Why;
    }
}

// For every amount of leva in whole stotinki up to 20 000 лв. the euro amount is the nearest
// cent: |lev × 10^5 − cents × 195583| is at most half of 195583, and a tie goes up.
TEST(EuroConversion, EveryStotinkaGivesTheNearestCent) {
    for (qint64 lev = 0; lev <= 2000000; ++lev) {
        const QString text =
            QStringLiteral("%1.%2").arg(lev / 100).arg(lev % 100, 2, 10, QChar('0'));
        const std::optional<qint64> cents = EuroCentsOfLev(text);
        ASSERT_TRUE(cents.has_value()) << text.toStdString();
        const qint64 off = lev * 100000 - *cents * LevPerEuroHundredThousandths; // × 10^-7 EUR
        ASSERT_LE(2 * off, LevPerEuroHundredThousandths) << text.toStdString();
        ASSERT_GT(2 * off, -LevPerEuroHundredThousandths) << text.toStdString();
    }
}

TEST(EuroConversion, StoredAmountsAreTakenByTheirShortestDecimal) {
    const struct {
        double Lev;
        const char* Text;
        qint64 EuroCents;
    } cases[] = {
        {2.675, "2.675", 137}, // binary 2.67499999... would give the same, 2.675 is meant
        {0.1 + 0.2, "0.30000000000000004", 15},
        {1e6, "1000000", 51129188},
        {1234.5, "1234.5", 63119},
        {-1.95583, "-1.95583", -100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExactAmountText(c.Lev), QString::fromLatin1(c.Text));
        EXPECT_EQ(EuroCentsOfLev(c.Lev), c.EuroCents) << c.Text;
    }
}

TEST(EuroConversion, RefusesTextThatIsNoAmount) {
    for (const char* text : {"", "-", "1.2.3", "1e5", "12a", "1234567890123456789", "лв"})
        EXPECT_FALSE(EuroCentsOfLev(QString::fromUtf8(text)).has_value()) << text;
    EXPECT_FALSE(EuroCentsOfLev(std::numeric_limits<double>::quiet_NaN()).has_value());
    EXPECT_FALSE(EuroCentsOfLev(std::numeric_limits<double>::infinity()).has_value());
}

} // namespace
} // namespace bgbank
