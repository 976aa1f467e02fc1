#include <gtest/gtest.h>

#include "app/IbanCheck.h"

namespace {

struct TIbanCase {
    const char* Value; // UTF-8
    bool Passes;
    const char* Reason;
};

const TIbanCase kIbanCases[] = {
    {"BG80BNBG96611020345678", true, "a valid Bulgarian IBAN"},
    {"BG80BNBG96611020345679", false, "the last digit changed"},
    {"BG18RZBB91550123456789", true, "another valid Bulgarian IBAN"},
    {"GB82WEST12345698765432", true, "no country rule: a British IBAN passes"},
    {"DE89370400440532013000", true, "no length rule: a 22-character German IBAN passes"},
    {"bg80bnbg96611020345678", false, "lower case is not changed to capitals"},
    {"BG80 BNBG 9661 1020 3456 78", false, "blanks are not removed"},
    {" BG80BNBG96611020345678", false, "a leading blank is not trimmed"},
    {"BG80BNBG96611020345678 ", false, "a trailing blank is not trimmed"},
    {"", false, "empty: the remainder stays 0"},
    {"1", true, "one character is used unchanged and leaves remainder 1"},
    {"97", false, "97 leaves remainder 0"},
    {"98", true, "98 leaves remainder 1"},
    {"0001", true, "four characters are used unchanged"},
    {"00001", false, "five characters are rearranged to 10000"},
    {"BNBG96611020345678BG80", false, "already rearranged: moved once more it fails"},
    {"A", false, "a letter counts as its number: A is 10"},
    {"\xD0\x92G80BNBG96611020345678", false, "a Cyrillic capital is not a Latin letter"},
    {"BG80BNBG9661102034567\xEF\xBC\x98", false, "a full-width digit is not a decimal digit"},
};

class IbanCheckTest : public ::testing::TestWithParam<TIbanCase> {};

TEST_P(IbanCheckTest, FollowsTheCheckDigitsRule) {
    const TIbanCase& c = GetParam();
    EXPECT_EQ(CheckIBAN(QString::fromUtf8(c.Value)), c.Passes)
        << c.Reason << ": \"" << c.Value << '"';
}

INSTANTIATE_TEST_SUITE_P(Values, IbanCheckTest, ::testing::ValuesIn(kIbanCases));

} // namespace
