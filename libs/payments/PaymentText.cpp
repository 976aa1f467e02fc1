#include "libs/payments/PaymentText.h"

namespace payments {

namespace {

// Lower-case Cyrillic letters а to я (U+0430 to U+044F) in order, then ѝ.
const char* const LatinOf[] = {"a",  "b",  "v",  "g",   "d", "e", "zh", "z", "i",  "y", "k",
                               "l",  "m",  "n",  "o",   "p", "r", "s",  "t", "u",  "f", "h",
                               "ts", "ch", "sh", "sht", "a", "y", "y",  "e", "yu", "ya"};
// ы (U+044B) and э (U+044D) are not Bulgarian letters; they take their Russian readings.

bool IsCyrillicLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x0410 && u <= 0x044F) || u == 0x040D || u == 0x045D;
}

QString LatinLetters(QChar lower) {
    const char16_t u = lower.unicode();
    if (u == 0x045D) // ѝ
        return QStringLiteral("i");
    return QString::fromLatin1(LatinOf[u - 0x0430]);
}

bool EndsWord(const QString& text, qsizetype next) {
    return next >= text.size() || !text[next].isLetter();
}

} // namespace

QString Transliterate(const QString& text) {
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!IsCyrillicLetter(c)) {
            out += c;
            continue;
        }
        const bool upper = c.isUpper();
        const QChar lower = c.toLower();
        QString latin;
        // „ия“ closing a word is written „ia“.
        if (lower == QChar(0x0438) && i + 1 < text.size() &&
            text[i + 1].toLower() == QChar(0x044F) && EndsWord(text, i + 2)) {
            latin = QStringLiteral("ia");
            const bool secondUpper = text[i + 1].isUpper();
            ++i;
            out += upper ? (secondUpper ? QStringLiteral("IA") : QStringLiteral("Ia")) : latin;
            continue;
        }
        latin = LatinLetters(lower);
        if (upper) {
            const auto capital = [&](qsizetype at) {
                return at >= 0 && at < text.size() && text[at].isLetter() && text[at].isUpper();
            };
            const bool wordInCapitals = capital(i + 1) || capital(i - 1);
            latin = wordInCapitals ? latin.toUpper() : latin.left(1).toUpper() + latin.mid(1);
        }
        out += latin;
    }
    return out;
}

int FirstForeignCharacter(const QString& text, TCharacterSet set) {
    static const QString Marks = QStringLiteral("/-?:().,'+ ");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        const bool latin = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                           (u >= '0' && u <= '9') || Marks.contains(c);
        if (latin || (set == TCharacterSet::csCyrillic && IsCyrillicLetter(c)))
            continue;
        return int(i);
    }
    return -1;
}

TCutText CutAtWord(const QString& text, int limit, int keep) {
    if (text.size() <= limit)
        return {text, false};
    qsizetype end = limit;
    if (text[limit] != QLatin1Char(' ')) {
        const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), limit - 1);
        if (blank > keep)
            end = blank;
    }
    QString cut = text.left(end);
    while (cut.size() > keep && cut.endsWith(QLatin1Char(' ')))
        cut.chop(1);
    return {cut, true};
}

} // namespace payments
