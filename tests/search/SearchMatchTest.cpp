// A cell's text given as UTF-8 bytes matches exactly as the same text given as a string: every
// letter of the basic plane, letters whose capitals are two letters, blanks of every kind, bytes
// that are not UTF-8, letters beyond the basic plane; each method, with and without case.
#include <gtest/gtest.h>

#include "components/search/SearchMatch.h"

namespace {

// The search text as the bar prepares it.
QString Prepared(const QString& typed, bool caseSensitive) {
    return (caseSensitive ? typed : typed.toUpper()).trimmed();
}

void ExpectSame(const QByteArray& candidate, const QString& typed, TStringKindFind method,
                bool caseSensitive, std::u16string& buffer) {
    const TSearchMatch match(Prepared(typed, caseSensitive), method, caseSensitive);
    const bool expected = TFindFirstNextAdv::Matches(
        QString::fromUtf8(candidate), Prepared(typed, caseSensitive), method, caseSensitive);
    EXPECT_EQ(match.MatchesUtf8(std::string_view(candidate.constData(), candidate.size()), buffer),
              expected)
        << candidate.toHex().constData() << " / " << typed.toStdString() << " method "
        << int(method) << (caseSensitive ? " case" : "");
}

TEST(SearchMatch, EveryLetterOfTheBasicPlaneAsAString) {
    std::u16string buffer;
    for (std::uint32_t c = 0; c < 0x10000; ++c) {
        const QChar letter{char16_t(c)};
        if (letter.isSurrogate())
            continue;
        const QString cell = QStringLiteral(" а") + letter + QStringLiteral("Б ");
        const QByteArray bytes = cell.toUtf8();
        // Found by itself and in its lower and upper forms; not by a neighbour.
        for (const QString& typed : {cell, QString(letter.toLower()), QString(letter.toUpper()),
                                     QString(QChar(char16_t(c ^ 1)))}) {
            ExpectSame(bytes, typed, skfContain, false, buffer);
            if (c % 61 == 0) {
                ExpectSame(bytes, typed, skfContain, true, buffer);
                ExpectSame(bytes, typed, skfWhole, false, buffer);
            }
        }
        if (HasFailure())
            return;
    }
}

TEST(SearchMatch, OddCellsAsTheirStrings) {
    const QByteArray cells[] = {
        "Straße",
        "STRASSE",
        "ﬁnal ﬀ",
        "ΐ Ǉ ǈ ǉ ŉ",
        "\xF0\x9F\x98\x80 smile \xF0\x90\x90\xA8",
        "\xC3\x28 broken",
        "\xE0\x80\xAF overlong",
        "\xED\xA0\x80 surrogate",
        "\xEF\xBB\xBF"
        "bom",
        "cut \xD0",
        "\xC2\xA0 no-break \xE2\x80\x83",
        "\t\n tabs \r\v",
        "",
        "   ",
        "ИВАН ГЕОРГИЕВ",
        "  Иван Петров  ",
        "ъёщ ЪЁЩ",
    };
    const QString texts[] = {
        "ss",    "STRASSE",    "straße", "fi",       "FF",  "ǈ",        "ǉ",
        "smile", "\U0001F600", "broken", "overlong", "bom", "no-break", "tabs",
        "иван",  "петров",     "ЪЁЩ",    "Б",        "",    "a",
    };
    std::u16string buffer;
    for (const QByteArray& cell : cells)
        for (const QString& text : texts)
            for (TStringKindFind method : {skfContain, skfWhole, skfBegin, skfFinish})
                for (bool caseSensitive : {false, true})
                    ExpectSame(cell, text, method, caseSensitive, buffer);
}

} // namespace
