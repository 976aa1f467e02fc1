#include "libs/bgbank/AmountInWords.h"

#include <QStringList>
#include <array>

namespace bgbank {

namespace {

enum class TGender { gMasculine, gFeminine, gNeuter };

struct TCurrency {
    TGender Gender;
    QString One, Many;       // the unit after 1 and after any other number
    QString SubOne, SubMany; // the hundredth after 01 and after any other fraction
    bool Known;
};

TCurrency CurrencyOf(const QString& code) {
    const QString c = code.trimmed().toUpper();
    if (c == QLatin1String("BGN"))
        return {TGender::gMasculine, "лев", "лева", "стотинка", "стотинки", true};
    if (c == QLatin1String("EUR"))
        return {TGender::gNeuter, "евро", "евро", "евроцент", "евроцента", true};
    return {TGender::gNeuter, c, c, QString(), QString(), false};
}

const std::array<const char*, 20> Units = {
    "нула",       "един",        "два",          "три",         "четири",
    "пет",        "шест",        "седем",        "осем",        "девет",
    "десет",      "единадесет",  "дванадесет",   "тринадесет",  "четиринадесет",
    "петнадесет", "шестнадесет", "седемнадесет", "осемнадесет", "деветнадесет"};
const std::array<const char*, 10> Tens = {
    "",         "",          "двадесет",   "тридесет",  "четиридесет",
    "петдесет", "шестдесет", "седемдесет", "осемдесет", "деветдесет"};
const std::array<const char*, 10> Hundreds = {
    "",          "сто",        "двеста",      "триста",     "четиристотин",
    "петстотин", "шестстотин", "седемстотин", "осемстотин", "деветстотин"};

QString UnitWord(int n, TGender gender) {
    if (n == 1)
        return gender == TGender::gMasculine  ? "един"
               : gender == TGender::gFeminine ? "една"
                                              : "едно";
    if (n == 2)
        return gender == TGender::gMasculine ? "два" : "две";
    return QString::fromUtf8(Units[std::size_t(n)]);
}

// The elements of a number from 1 to 999: hundreds, tens, units (11 to 19 is one element).
QStringList GroupElements(int n, TGender gender) {
    QStringList elements;
    if (n >= 100)
        elements << QString::fromUtf8(Hundreds[std::size_t(n / 100)]);
    const int rest = n % 100;
    if (rest >= 20) {
        elements << QString::fromUtf8(Tens[std::size_t(rest / 10)]);
        if (rest % 10)
            elements << UnitWord(rest % 10, gender);
    } else if (rest > 0) {
        elements << UnitWord(rest, gender);
    }
    return elements;
}

// A group's elements joined, "и" before the last one.
QString JoinGroup(const QStringList& elements) {
    if (elements.size() < 2)
        return elements.join(' ');
    return elements.mid(0, elements.size() - 1).join(' ') + " и " + elements.last();
}

// One scale of groups of three digits: its word after 1 and after more, and its gender.
struct TScale {
    const char* One;
    const char* Many;
    TGender Gender;
};
const TScale Scales[] = {{"трилион", "трилиона", TGender::gMasculine},
                         {"милиард", "милиарда", TGender::gMasculine},
                         {"милион", "милиона", TGender::gMasculine},
                         {"хиляда", "хиляди", TGender::gFeminine}};

// The words of a whole number from 0 to 10^15 - 1, the units in the given gender.
QString NumberWords(qint64 number, TGender gender) {
    if (number == 0)
        return QString::fromUtf8(Units[0]);
    struct TPart {
        QString Text;
        bool SingleElement;
    };
    std::vector<TPart> parts;
    qint64 divisor = 1000000000000LL;
    for (const TScale& scale : Scales) {
        const int group = int(number / divisor % 1000);
        divisor /= 1000;
        if (group == 0)
            continue;
        if (group == 1 && scale.Gender == TGender::gFeminine) {
            parts.push_back({QString::fromUtf8(scale.One), true}); // "хиляда", not "една хиляда"
            continue;
        }
        const QStringList elements = GroupElements(group, scale.Gender);
        parts.push_back(
            {JoinGroup(elements) + ' ' + QString::fromUtf8(group == 1 ? scale.One : scale.Many),
             elements.size() == 1});
    }
    const int units = int(number % 1000);
    if (units) {
        const QStringList elements = GroupElements(units, gender);
        parts.push_back({JoinGroup(elements), elements.size() == 1});
    }
    QString words;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            words += i + 1 == parts.size() && parts[i].SingleElement ? " и " : " ";
        words += parts[i].Text;
    }
    return words;
}

constexpr qint64 WordsLimit = 1000000000000000LL; // whole units from here on go in digits

} // namespace

std::optional<qint64> AmountCents(const QString& text) {
    QString t = text;
    t.remove(' ');
    bool negative = false;
    if (t.startsWith('-') || t.startsWith('+')) {
        negative = t.startsWith('-');
        t.remove(0, 1);
    }
    const qsizetype sep = std::max(t.indexOf(','), t.indexOf('.'));
    const QString whole = sep < 0 ? t : t.left(sep);
    const QString fraction = sep < 0 ? QString() : t.mid(sep + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    for (const QString& part : {whole, fraction})
        for (QChar c : part)
            if (c < '0' || c > '9')
                return std::nullopt;
    if (whole.size() > 16)
        return std::nullopt;
    qint64 cents = whole.isEmpty() ? 0 : whole.toLongLong() * 100;
    const QString hundredths = (fraction + "00").left(2);
    cents += hundredths.toInt();
    if (fraction.size() > 2 && fraction[2] >= '5')
        ++cents;
    return negative ? -cents : cents;
}

QString AmountInWords(qint64 cents, const QString& currency) {
    const TCurrency c = CurrencyOf(currency);
    const bool negative = cents < 0;
    // 0 - x in unsigned arithmetic is the magnitude of every qint64, the least one included.
    const quint64 magnitude = negative ? 0 - quint64(cents) : quint64(cents);
    const quint64 whole = magnitude / 100;
    const int fraction = int(magnitude % 100);

    QString words = negative ? QStringLiteral("минус ") : QString();
    words +=
        whole < quint64(WordsLimit) ? NumberWords(qint64(whole), c.Gender) : QString::number(whole);
    const QString unit = whole == 1 ? c.One : c.Many;
    if (!unit.isEmpty())
        words += ' ' + unit;
    if (fraction) {
        const QString digits = QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
        if (c.Known)
            words += " и " + digits + ' ' + (fraction == 1 ? c.SubOne : c.SubMany);
        else
            words += " и " + digits + "/100";
    }
    return words;
}

QString AmountInWords(const QString& amountText, const QString& currency) {
    const std::optional<qint64> cents = AmountCents(amountText);
    return cents ? AmountInWords(*cents, currency) : QString();
}

} // namespace bgbank
