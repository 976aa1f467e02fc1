#include "platform/db/Formats.h"

#include "platform/base/Windows1251.h"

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

// The Windows-1251 byte of a character at or above U+0080, 0 when the code page lacks it.
unsigned char Windows1251Byte(QChar c) {
    return cp1251::FromUnicode(c.unicode());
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
        const char16_t c = cp1251::ToUnicode(b);
        text += QChar(c == 0 && b != 0 ? char16_t(0xFFFD) : c);
    }
    return text;
}

} // namespace dbformat
