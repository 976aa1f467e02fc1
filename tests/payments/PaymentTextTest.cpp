#include <gtest/gtest.h>

#include "libs/payments/PaymentChecks.h"
#include "libs/payments/PaymentText.h"

namespace payments {
namespace {

TEST(Transliteration, FollowsTheTransliterationAct) {
    const struct {
        const char *Cyrillic, *Latin, *Why;
    } cases[] = {
        {"Щастлив Жечо", "Shtastliv Zhecho", "щ sht, ъ a, ж zh, ч ch"},
        {"ЩИТ", "SHTIT", "a word in capitals stays in capitals"},
        {"Цветан Юлиев Янков", "Tsvetan Yuliev Yankov", "ц ts, ю yu, я ya"},
        {"Мария, Ия", "Maria, Ia", "ия closing a word: ia"},
        {"България", "Balgaria", "ъ a, also in the country's name"},
        {"София, ул. Шипка 6", "Sofia, ul. Shipka 6", "punctuation and digits kept"},
        {"Илиян", "Iliyan", "ия inside a word: iya"},
        {"ГЕОРГИЯ", "GEORGIA", "ИЯ closing a word in capitals"},
        {"Пейо Яворов, Хр. Ботев", "Peyo Yavorov, Hr. Botev", "й y, х h"},
        {"Мальовица", "Malyovitsa", "ь y"},
        {"ЕТ Гъдев - ДДС", "ET Gadev - DDS", "capitals of single letters"},
        {"Invoice 7", "Invoice 7", "Latin text unchanged"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Transliterate(QString::fromUtf8(c.Cyrillic)), QString::fromUtf8(c.Latin))
            << c.Why;
}

TEST(CharacterSets, RefuseWhatTheBankDoesNotTake) {
    using enum TCharacterSet;
    const struct {
        const char* Text;
        int Cyrillic, Latin;
        const char* Why;
    } cases[] = {
        {"Фактура 12/2026 (аванс) - 50%", 28, 0, "the per cent sign is in neither set"},
        {"Ivan Petrov, ul. Shipka 6", -1, -1, "the SEPA Latin set"},
        {"ЕТ Гъдев", -1, 0, "Cyrillic only with the Cyrillic set"},
        {"„Зорница“ ООД", 0, 0, "Bulgarian quotation marks are refused"},
        {"A&B", 1, 1, "the ampersand"},
        {"Straße", 4, 4, "Latin letters with marks"},
        {"tab\there", 3, 3, "control characters"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        EXPECT_EQ(FirstForeignCharacter(text, csCyrillic), c.Cyrillic) << c.Why;
        EXPECT_EQ(FirstForeignCharacter(text, csLatin), c.Latin) << c.Why;
    }
}

TEST(Remittance, CutAtAWordWithinTheLimit) {
    const QString word = QStringLiteral("дума ");       // five characters with its blank
    const QString exact = word.repeated(28).chopped(1); // 139 characters
    const struct {
        QString Text;
        int Keep;
        QString Expected;
        bool Cut;
        const char* Why;
    } cases[] = {
        {exact, 0, exact, false, "139 characters stay"},
        {exact + "я", 0, exact + "я", false, "exactly 140 stay"},
        {exact + "яя", 0, word.repeated(27).chopped(1), true, "141: the last word goes"},
        {word.repeated(30), 0, word.repeated(28).chopped(1), true, "the cut ends at a word"},
        {QString(150, 'x'), 0, QString(140, 'x'), true, "one long word: cut at the limit"},
        {QString(13, '1') + QString(150, 'x'), 13, QString(13, '1') + QString(127, 'x'), true,
         "the kept positions stay whole"},
    };
    for (const auto& c : cases) {
        const TCutText cut = CutAtWord(c.Text, RemittanceLimit, c.Keep);
        EXPECT_EQ(cut.Text, c.Expected) << c.Why;
        EXPECT_LE(cut.Text.size(), RemittanceLimit) << c.Why;
        EXPECT_EQ(cut.Cut, c.Cut) << c.Why;
    }
}

TEST(Amounts, ExactToTheCent) {
    const struct {
        double Amount;
        std::optional<qint64> Cents;
        const char* Why;
    } cases[] = {
        {0.01, 1, "the smallest"},
        {1234.5, 123450, "one decimal"},
        {999999999.99, 99999999999, "the largest SEPA amount"},
        {0.1 + 0.2, 30, "binary fractions round to their cent"},
        {1.005, std::nullopt, "three decimals"},
        {12.3456, std::nullopt, "four decimals"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AmountCents(c.Amount), c.Cents) << c.Why;
}

TEST(BusinessDays, WeekendsAndTargetHolidays) {
    const struct {
        QDate From, Next;
        const char* Why;
    } cases[] = {
        {{2026, 12, 21}, {2026, 12, 22}, "Monday to Tuesday"},
        {{2026, 12, 24}, {2026, 12, 28}, "Christmas, Boxing Day and the weekend"},
        {{2026, 12, 31}, {2027, 1, 4}, "New Year and the weekend"},
        {{2027, 3, 25}, {2027, 3, 30}, "Good Friday 26 March and Easter Monday 29 March 2027"},
        {{2027, 4, 30}, {2027, 5, 3}, "1 May on a Saturday"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextBusinessDay(c.From), c.Next) << c.Why;
    EXPECT_EQ(BusinessDayFrom(QDate(2026, 12, 21)), QDate(2026, 12, 21));
}

} // namespace
} // namespace payments
