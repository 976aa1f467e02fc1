#include <gtest/gtest.h>

#include "libs/bgbank/AmountInWords.h"

namespace bgbank {
namespace {

struct TWordsCase {
    qint64 Cents;
    const char* Currency;
    const char* Words; // written out by hand
};

// The expected words are written by hand, not produced by the code under test.
const TWordsCase kWords[] = {
    {0, "BGN", "нула лева"},
    {100, "BGN", "един лев"},
    {200, "BGN", "два лева"},
    {201, "BGN", "два лева и 01 стотинка"},
    {1, "BGN", "нула лева и 01 стотинка"},
    {99, "BGN", "нула лева и 99 стотинки"},
    {1100, "BGN", "единадесет лева"},
    {1200, "BGN", "дванадесет лева"},
    {1900, "BGN", "деветнадесет лева"},
    {2000, "BGN", "двадесет лева"},
    {2100, "BGN", "двадесет и един лева"},
    {2221, "BGN", "двадесет и два лева и 21 стотинки"},
    {10000, "BGN", "сто лева"},
    {10100, "BGN", "сто и един лева"},
    {11100, "BGN", "сто и единадесет лева"},
    {12000, "BGN", "сто и двадесет лева"},
    {12500, "BGN", "сто двадесет и пет лева"},
    {20000, "BGN", "двеста лева"},
    {30000, "BGN", "триста лева"},
    {40000, "EUR", "четиристотин евро"},
    {50000, "BGN", "петстотин лева"},
    {60000, "EUR", "шестстотин евро"},
    {70000, "BGN", "седемстотин лева"},
    {80000, "EUR", "осемстотин евро"},
    {90000, "BGN", "деветстотин лева"},
    {100000, "BGN", "хиляда лева"},
    {100100, "BGN", "хиляда и един лева"},
    {110000, "BGN", "хиляда и сто лева"},
    {112000, "BGN", "хиляда сто и двадесет лева"},
    {120000, "BGN", "хиляда и двеста лева"},
    {200000, "BGN", "две хиляди лева"},
    {202000, "BGN", "две хиляди и двадесет лева"},
    {2100000, "BGN", "двадесет и една хиляди лева"},
    {10100000, "EUR", "сто и една хиляди евро"},
    {100000000, "BGN", "един милион лева"},
    {100020000, "BGN", "един милион и двеста лева"},
    {120000000, "BGN", "един милион и двеста хиляди лева"},
    {125000000, "BGN", "един милион двеста и петдесет хиляди лева"},
    {200000000, "BGN", "два милиона лева"},
    {99999999999, "BGN",
     "деветстотин деветдесет и девет милиона деветстотин деветдесет и девет хиляди деветстотин "
     "деветдесет и девет лева и 99 стотинки"},
    {123450, "EUR", "хиляда двеста тридесет и четири евро и 50 евроцента"},
    {100, "EUR", "едно евро"},
    {200, "EUR", "две евро"},
    {99, "EUR", "нула евро и 99 евроцента"},
    {1, "EUR", "нула евро и 01 евроцент"},
    {1200, "EUR", "дванадесет евро"},
    {2100, "EUR", "двадесет и едно евро"},
    {2200, "EUR", "двадесет и две евро"},
    {100000100, "EUR", "един милион и едно евро"},
    {200200200, "EUR", "два милиона две хиляди и две евро"},
    {123456789, "EUR",
     "един милион двеста тридесет и четири хиляди петстотин шестдесет и седем евро и 89 "
     "евроцента"},
    {100000000000, "EUR", "един милиард евро"},
    {250000000000, "BGN", "два милиарда и петстотин милиона лева"},
    {99999999999999999, "EUR",
     "деветстотин деветдесет и девет трилиона деветстотин деветдесет и девет милиарда "
     "деветстотин деветдесет и девет милиона деветстотин деветдесет и девет хиляди деветстотин "
     "деветдесет и девет евро и 99 евроцента"},
    {100000000000000000, "EUR", "1000000000000000 евро"},
    {-500, "EUR", "минус пет евро"},
    {123400, "eur ", "хиляда двеста тридесет и четири евро"},
    {1500, "USD", "петнадесет USD"},
    {150, "USD", "едно USD и 50/100"},
    {500, "", "пет"},
};

TEST(AmountInWords, WritesTheWholeUnitsInWordsAndTheFractionInDigits) {
    for (const TWordsCase& c : kWords)
        EXPECT_EQ(AmountInWords(c.Cents, QString::fromUtf8(c.Currency)), QString::fromUtf8(c.Words))
            << c.Cents << " " << c.Currency;
}

TEST(AmountInWords, ReadsAnAmountAsTypedOrPrinted) {
    const struct {
        const char* Text;
        std::optional<qint64> Cents;
        const char* Why;
    } cases[] = {
        {"1234,5", 123450, "the Bulgarian decimal comma"},
        {"1234.5", 123450, "a decimal point"},
        {" 1 234,50 ", 123450, "blanks ignored"},
        {"12,", 1200, "no decimals after the comma"},
        {",5", 50, "no whole units"},
        {"0,005", 1, "half a hundredth rounds up"},
        {"0,0049", 0, "less than half rounds down"},
        {"-3,2", -320, "negative"},
        {"+7", 700, "explicit plus"},
        {"", std::nullopt, "empty"},
        {"-", std::nullopt, "a sign alone"},
        {"abc", std::nullopt, "letters"},
        {"1e5", std::nullopt, "an exponent"},
        {"1,2,3", std::nullopt, "two separators"},
        {"1.234,5", std::nullopt, "a grouping point"},
        {"12345678901234567", std::nullopt, "more whole digits than an amount has"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AmountCents(QString::fromUtf8(c.Text)), c.Cents) << c.Why;
    EXPECT_EQ(AmountInWords(QStringLiteral("2,01"), QStringLiteral("BGN")),
              QStringLiteral("два лева и 01 стотинка"));
    EXPECT_EQ(AmountInWords(QStringLiteral("x"), QStringLiteral("BGN")), QString());
}

} // namespace
} // namespace bgbank
