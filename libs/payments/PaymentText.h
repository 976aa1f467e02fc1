#pragma once
// The text of names and remittance in a payment file: the official Bulgarian transliteration,
// the character sets the banks take and the 140-character cut of the remittance.
#include <QString>

namespace payments {

// Latin letters by the Transliteration Act: а a, б b, … ж zh, … х h, ц ts, ч ch, ш sh,
// щ sht, ъ a, ь y, ю yu, я ya, and „ия“ at the end of a word ia. A capital that stands for
// several letters is written with one capital (Щ sht → Sht) unless a letter beside it is a
// capital too (ЩИТ → SHTIT). Other characters are kept.
QString Transliterate(const QString& text);

enum class TCharacterSet {
    csCyrillic, // the SEPA Latin set and the Bulgarian Cyrillic letters, in UTF-8
    csLatin     // the SEPA Latin set: a-z A-Z 0-9 / - ? : ( ) . , ' + and the blank
};

// The position of the first character outside the set, -1 when there is none.
int FirstForeignCharacter(const QString& text, TCharacterSet set);

constexpr int RemittanceLimit = 140;

struct TCutText {
    QString Text;
    bool Cut = false;
};

// At most `limit` characters: a longer text is cut at the last blank within the limit (after
// `keep` characters that must stay whole), else at the limit itself; blanks at the end go.
TCutText CutAtWord(const QString& text, int limit = RemittanceLimit, int keep = 0);

} // namespace payments
