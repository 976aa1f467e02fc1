#pragma once
// Display formats of fields and the number and date texts built from them.
#include <QDate>
#include <QString>

namespace dbformat {

// A date in a display format of the pattern letters d, dd, ddd, dddd, m, mm, mmm, mmmm, yy, yyyy
// (case-insensitive, so "dd MMMM yyyy" and "ddmmyy" both work); month and day names are the
// Bulgarian ones. Text in double or single quotes is copied; other characters are literal.
QString FormatDate(const QString& format, const QDate& date);

// A number in a display format of digits placeholders: "0" always shows a digit, "#" an optional
// one, "." the place of the decimal separator, "," thousands grouping. The decimal separator is
// the Bulgarian one (a comma). An empty format gives the general form.
QString FormatFloat(const QString& format, double value);

// The general number form: the fewest digits that give the value back (up to 15 significant),
// the Bulgarian decimal separator, no grouping.
QString GeneralFloat(double value);

// The Bulgarian decimal separator.
QChar DecimalSeparator();

// True when every character can be written in the Windows-1251 code page.
bool FitsWindows1251(const QString& text, QChar* firstBad = nullptr);
// The index of the first character Windows-1251 lacks (a surrogate pair's first half for a
// character beyond U+FFFF), -1 when every one fits.
qsizetype FirstOutsideWindows1251(const QString& text);

// Text in Windows-1251 bytes; characters outside the code page become '?'.
QByteArray ToWindows1251(const QString& text);
QString FromWindows1251(const QByteArray& bytes);

} // namespace dbformat
