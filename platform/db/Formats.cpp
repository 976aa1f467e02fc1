#include "platform/db/Formats.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace dbformat {

namespace {

const QLocale& Bulgarian() {
    static const QLocale locale = [] {
        QLocale l(QLocale::Bulgarian, QLocale::Bulgaria);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return locale;
}

// Unicode of the bytes 0x80 to 0xFF of Windows-1251 (0x98 is unassigned).
const char16_t UpperHalf[128] = {
    0x0402,
    0x0403,
    0x201A,
    0x0453,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x20AC,
    0x2030,
    0x0409,
    0x2039,
    0x040A,
    0x040C,
    0x040B,
    0x040F,
    0x0452,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0xFFFD,
    0x2122,
    0x0459,
    0x203A,
    0x045A,
    0x045C,
    0x045B,
    0x045F,
    0x00A0,
    0x040E,
    0x045E,
    0x0408,
    0x00A4,
    0x0490,
    0x00A6,
    0x00A7,
    0x0401,
    0x00A9,
    0x0404,
    0x00AB,
    0x00AC,
    0x00AD,
    0x00AE,
    0x0407,
    0x00B0,
    0x00B1,
    0x0406,
    0x0456,
    0x0491,
    0x00B5,
    0x00B6,
    0x00B7,
    0x0451,
    0x2116,
    0x0454,
    0x00BB,
    0x0458,
    0x0405,
    0x0455,
    0x0457,
    // 0xC0..0xFF: А..я
    0x0410,
    0x0411,
    0x0412,
    0x0413,
    0x0414,
    0x0415,
    0x0416,
    0x0417,
    0x0418,
    0x0419,
    0x041A,
    0x041B,
    0x041C,
    0x041D,
    0x041E,
    0x041F,
    0x0420,
    0x0421,
    0x0422,
    0x0423,
    0x0424,
    0x0425,
    0x0426,
    0x0427,
    0x0428,
    0x0429,
    0x042A,
    0x042B,
    0x042C,
    0x042D,
    0x042E,
    0x042F,
    0x0430,
    0x0431,
    0x0432,
    0x0433,
    0x0434,
    0x0435,
    0x0436,
    0x0437,
    0x0438,
    0x0439,
    0x043A,
    0x043B,
    0x043C,
    0x043D,
    0x043E,
    0x043F,
    0x0440,
    0x0441,
    0x0442,
    0x0443,
    0x0444,
    0x0445,
    0x0446,
    0x0447,
    0x0448,
    0x0449,
    0x044A,
    0x044B,
    0x044C,
    0x044D,
    0x044E,
    0x044F,
};

// The Windows-1251 byte of a character at or above U+0080, 0 when the code page lacks it.
unsigned char Windows1251Byte(QChar c) {
    if (c.unicode() >= 0x0410 && c.unicode() <= 0x044F)
        return static_cast<unsigned char>(c.unicode() - 0x0410 + 0xC0);
    for (int i = 0; i < 64; ++i)
        if (UpperHalf[i] == c.unicode() && c.unicode() != 0xFFFD)
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}

int RunLength(const QString& format, int i) {
    const QChar c = format[i].toLower();
    int n = 1;
    while (i + n < format.size() && format[i + n].toLower() == c)
        ++n;
    return n;
}

} // namespace

QChar DecimalSeparator() {
    return Bulgarian().decimalPoint().at(0);
}

QString FormatDate(const QString& format, const QDate& date) {
    if (!date.isValid())
        return QString();
    const QLocale& bg = Bulgarian();
    QString out;
    for (int i = 0; i < format.size();) {
        const QChar c = format[i];
        const QChar lc = c.toLower();
        if (c == '"' || c == '\'') {
            const int end = format.indexOf(c, i + 1);
            const int stop = end < 0 ? format.size() : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (lc != 'd' && lc != 'm' && lc != 'y') {
            out += c;
            ++i;
            continue;
        }
        const int n = RunLength(format, i);
        if (lc == 'd') {
            if (n == 1)
                out += QString::number(date.day());
            else if (n == 2)
                out += QString::number(date.day()).rightJustified(2, '0');
            else if (n == 3)
                out += bg.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else
                out += bg.dayName(date.dayOfWeek(), QLocale::LongFormat);
        } else if (lc == 'm') {
            if (n == 1)
                out += QString::number(date.month());
            else if (n == 2)
                out += QString::number(date.month()).rightJustified(2, '0');
            else if (n == 3)
                out += bg.standaloneMonthName(date.month(), QLocale::ShortFormat);
            else
                out += bg.standaloneMonthName(date.month(), QLocale::LongFormat);
        } else {
            if (n <= 2)
                out += QString::number(date.year() % 100).rightJustified(2, '0');
            else
                out += QString::number(date.year()).rightJustified(4, '0');
        }
        i += n;
    }
    return out;
}

QString GeneralFloat(double value) {
    if (std::isnan(value) || std::isinf(value))
        return QString::number(value);
    QString text = QString::number(value, 'g', 15);
    if (text.contains('e')) {
        // Prefer plain notation while it stays within 15 significant digits.
        const double magnitude = std::fabs(value);
        if (magnitude >= 1e-5 && magnitude < 1e15) {
            text = QString::number(value, 'f', 15);
            while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
                text.chop(1);
        } else {
            text = text.toUpper();
        }
    }
    text.replace('.', DecimalSeparator());
    return text;
}

QString FormatFloat(const QString& format, double value) {
    if (format.isEmpty())
        return GeneralFloat(value);
    const int dot = format.indexOf('.');
    const QString intPart = dot < 0 ? format : format.left(dot);
    const QString fracPart = dot < 0 ? QString() : format.mid(dot + 1);
    const int minDecimals = int(fracPart.count('0'));
    const int maxDecimals = int(fracPart.count('0') + fracPart.count('#'));
    const int minIntDigits = int(intPart.count('0'));
    const bool grouping = intPart.contains(',');

    QString digits = QString::number(std::fabs(value), 'f', maxDecimals);
    QString intDigits = digits.section('.', 0, 0);
    QString fracDigits = digits.section('.', 1, 1);
    while (fracDigits.size() > minDecimals && fracDigits.endsWith('0'))
        fracDigits.chop(1);
    if (intDigits == "0" && minIntDigits == 0)
        intDigits.clear();
    if (intDigits.size() < minIntDigits)
        intDigits = intDigits.rightJustified(minIntDigits, '0');
    if (grouping) {
        for (int i = int(intDigits.size()) - 3; i > 0; i -= 3)
            intDigits.insert(i, ' ');
    }
    QString text = intDigits;
    if (!fracDigits.isEmpty())
        text += DecimalSeparator() + fracDigits;
    const bool negative = value < 0 && text.contains(QRegularExpression("[1-9]"));
    return negative ? "-" + text : text;
}

bool FitsWindows1251(const QString& text, QChar* firstBad) {
    const qsizetype bad = FirstOutsideWindows1251(text);
    if (bad >= 0 && firstBad)
        *firstBad = text[bad];
    return bad < 0;
}

qsizetype FirstOutsideWindows1251(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i].unicode() >= 0x80 && Windows1251Byte(text[i]) == 0)
            return i;
    return -1;
}

QByteArray ToWindows1251(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            bytes += char(c.unicode());
        } else {
            const unsigned char b = Windows1251Byte(c);
            bytes += b ? char(b) : '?';
        }
    }
    return bytes;
}

QString FromWindows1251(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (char ch : bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        text += b < 0x80 ? QChar(b) : QChar(UpperHalf[b - 0x80]);
    }
    return text;
}

} // namespace dbformat
