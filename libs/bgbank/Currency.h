#pragma once
// The currency of an order: an alphabetic code of ISO 4217. The list is the one Debian's
// iso-codes 4.15.0 publishes (/usr/share/iso-codes/json/iso_4217.json, the codes in use).
#include <QChar>
#include <QString>

namespace bgbank {

// True for a code of the list: three Latin capitals, exactly.
bool IsIso4217Code(const QString& code);

// What the currency box's text stands for.
struct TCurrencyCheck {
    QString Code;  // what to store: the code in capitals, "BGN" for „лв“; empty for blank
    QString Fault; // empty when the text is taken; else a Bulgarian phrase
    QChar CyrillicLetter; // the first Cyrillic letter of a refused text, null when none
    bool FromLev = false; // the text was „лв“ or „лв.“ (any case) and became BGN
    bool Passed() const { return Fault.isEmpty(); }
};

// The text with blanks around it ignored and its letters in capitals: blank stays blank,
// „лв“/„лв.“ is BGN, a code of the list is itself; anything else is refused: a Cyrillic letter
// (a look-alike such as „Е“ in „ЕUR“) is named, other text is told that it is no ISO 4217 code.
TCurrencyCheck CheckCurrency(const QString& text);

} // namespace bgbank
