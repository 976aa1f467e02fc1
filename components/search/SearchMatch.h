#pragma once
// The search bar's comparison of a cell's text with the search text: the candidate upper-cased
// unless the case counts, trimmed, then compared by the method. Also for cells given as UTF-8
// bytes, with the same results and without making strings.
#include <QString>
#include <string>
#include <string_view>

#include "components/search/FindFirstNextAdv.h"

class TSearchMatch {
public:
    // searchText as the bar prepares it: trimmed, upper-cased unless caseSensitive.
    TSearchMatch(QString searchText, TStringKindFind method, bool caseSensitive);

    bool Matches(QString candidate) const;
    // The candidate as UTF-8; buffer is the caller's room for its letters, kept between calls.
    bool MatchesUtf8(std::string_view candidate, std::u16string& buffer) const;

private:
    bool Compare(QStringView candidate) const;

    QString FText;
    TStringKindFind FMethod;
    bool FCaseSensitive;
};
