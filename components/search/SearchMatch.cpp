#include "components/search/SearchMatch.h"

#include <array>
#include <cstdint>

#include "components/search/FindFirstNextAdv.h"

namespace {

// For each UTF-16 unit: its capital where upper-casing a string gives one unit for it, and
// whether it is a blank that trimming removes.
struct TLetterTable {
    enum : std::uint8_t { Special = 1, Blank = 2 };
    std::array<char16_t, 65536> Upper;
    std::array<std::uint8_t, 65536> Flags;

    TLetterTable() {
        for (std::uint32_t c = 0; c < 65536; ++c) {
            const QChar letter{char16_t(c)};
            Flags[c] = letter.isSpace() ? Blank : 0;
            Upper[c] = char16_t(c);
            if (letter.isSurrogate() || (c >= 0xFDD0 && c <= 0xFDEF) || c >= 0xFFFE) {
                Flags[c] |= Special;
                continue;
            }
            const QString upper = QString(letter).toUpper();
            if (upper.size() == 1)
                Upper[c] = upper[0].unicode();
            else
                Flags[c] |= Special;
        }
    }
};

const TLetterTable& Letters() {
    static const TLetterTable table;
    return table;
}

} // namespace

TSearchMatch::TSearchMatch(QString searchText, TStringKindFind method, bool caseSensitive)
    : FText(std::move(searchText)), FMethod(method), FCaseSensitive(caseSensitive) {
    Letters();
}

bool TSearchMatch::Matches(QString candidate) const {
    return TFindFirstNextAdv::Matches(std::move(candidate), FText, FMethod, FCaseSensitive);
}

bool TSearchMatch::Compare(QStringView candidate) const {
    switch (FMethod) {
    case skfContain:
        return candidate.indexOf(FText) >= 0;
    case skfWhole:
        return candidate == FText;
    case skfBegin:
        return candidate.startsWith(FText);
    case skfFinish: {
        const qsizetype at = candidate.indexOf(FText);
        return at >= 0 && at + FText.size() == candidate.size();
    }
    }
    return false;
}

bool TSearchMatch::MatchesUtf8(std::string_view candidate, std::u16string& buffer) const {
    const TLetterTable& letters = Letters();
    buffer.resize(candidate.size());
    const auto* in = reinterpret_cast<const unsigned char*>(candidate.data());
    const auto* end = in + candidate.size();
    std::size_t out = 0;
    bool exact = true; // every letter decoded by the plain rules and with a one-unit capital
    // A byte-order mark at the start is left to the string's own decoding.
    if (candidate.size() >= 3 && in[0] == 0xEF && in[1] == 0xBB && in[2] == 0xBF)
        exact = false;
    while (exact && in < end) {
        std::uint32_t c = *in;
        if (c < 0x80) {
            ++in;
        } else if (c >= 0xC2 && c <= 0xDF && end - in >= 2 && (in[1] & 0xC0) == 0x80) {
            c = ((c & 0x1F) << 6) | (in[1] & 0x3F);
            in += 2;
        } else if (c >= 0xE0 && c <= 0xEF && end - in >= 3 && (in[1] & 0xC0) == 0x80 &&
                   (in[2] & 0xC0) == 0x80 && (c != 0xE0 || in[1] >= 0xA0) &&
                   (c != 0xED || in[1] < 0xA0)) {
            c = ((c & 0x0F) << 12) | (std::uint32_t(in[1] & 0x3F) << 6) | (in[2] & 0x3F);
            in += 3;
        } else {
            exact = false; // four bytes or not UTF-8
            break;
        }
        if (letters.Flags[c] & TLetterTable::Special) {
            exact = false;
            break;
        }
        buffer[out++] = FCaseSensitive ? char16_t(c) : letters.Upper[c];
    }
    if (!exact)
        return Matches(QString::fromUtf8(candidate.data(), qsizetype(candidate.size())));
    std::size_t first = 0, last = out;
    while (first < last && (letters.Flags[buffer[first]] & TLetterTable::Blank))
        ++first;
    while (last > first && (letters.Flags[buffer[last - 1]] & TLetterTable::Blank))
        --last;
    return Compare(QStringView(buffer.data() + first, qsizetype(last - first)));
}
