#include <functional>
#include <gtest/gtest.h>

#include "libs/bgbank/PersonalNumbers.h"

namespace bgbank {
namespace {

using enum TNumberFault;

struct TNumberCase {
    const char* Number;
    TNumberFault Fault;
    const char* Why;
};

void RunCases(const char* kind, const std::function<TNumberCheck(const QString&)>& check,
              std::initializer_list<TNumberCase> cases) {
    for (const TNumberCase& c : cases) {
        const TNumberCheck result = check(QString::fromUtf8(c.Number));
        EXPECT_EQ(result.Fault, c.Fault) << kind << " " << c.Number << ": " << c.Why;
        EXPECT_EQ(result.Reason.isEmpty(), c.Fault == nfNone) << kind << " " << c.Number;
    }
}

// Check digits computed by hand from the weights.
TEST(PersonalNumbers, EGN) {
    RunCases("ЕГН", CheckEGN,
             {
                 {"7501010010", nfNone, "1 January 1975"},
                 {"8002291234", nfNone, "29 February of the leap year 1980"},
                 {"6012319994", nfNone, "31 December 1960"},
                 {"7532010016", nfNone, "month + 20: 1 December 1875"},
                 {"0052300106", nfNone, "month + 40: 30 December 2000"},
                 {"0042290016", nfNone, "29 February 2000, a leap year"},
                 {"4512311236", nfNone, "check sum 6"},
                 {"7501010011", nfCheckDigit, "last digit changed"},
                 {"7501010001", nfCheckDigit, "two digits swapped"},
                 {"8102291238", nfBirthDate, "29 February 1981"},
                 {"7513010016", nfBirthDate, "month 13"},
                 {"0002300012", nfBirthDate, "30 February 1900"},
                 {"0022290011", nfBirthDate, "29 February 1800, not a leap year"},
                 {"4240151232", nfBirthDate, "month 40 is none of the three centuries"},
                 {"750101001", nfLength, "nine digits"},
                 {"75010100100", nfLength, "eleven digits"},
                 {"750101001O", nfNotDigits, "a letter O for the zero"},
                 {"75010 0010", nfNotDigits, "a blank inside"},
             });
}

TEST(PersonalNumbers, LNCh) {
    RunCases("ЛНЧ", CheckLNCh,
             {
                 {"1000000012", nfNone, "check sum 21 + 1 = 22, modulo 10"},
                 {"1234567893", nfNone, "check digit 3"},
                 {"9876543217", nfNone, "check digit 7"},
                 {"1234567890", nfCheckDigit, "wrong check digit"},
                 {"123456789", nfLength, "nine digits"},
                 {"12345678A3", nfNotDigits, "a letter"},
             });
}

TEST(PersonalNumbers, EIK) {
    RunCases("ЕИК", CheckEIK,
             {
                 {"121212121", nfNone, "first sum 1"},
                 {"831054566", nfNone, "first sum 6"},
                 {"131000009", nfNone, "first sum 10, second weights give 9"},
                 {"100002170", nfNone, "both sums 10: the check digit is 0"},
                 {"831054567", nfCheckDigit, "wrong ninth digit"},
                 {"131000000", nfCheckDigit, "the first sum's 10 taken as 0"},
                 {"8310545661237", nfNone, "thirteen digits, second check 7"},
                 {"1212121210002", nfNone, "thirteen digits, second check 2"},
                 {"1212121210062", nfNone, "second check on 10, then weights 4, 9, 5, 7"},
                 {"1212121211090", nfNone, "second check 10 twice: 0"},
                 {"8310545661238", nfCheckDigit, "wrong thirteenth digit"},
                 {"8310545671237", nfCheckDigit, "the nine-digit part fails"},
                 {"83105456", nfLength, "eight digits"},
                 {"8310545661", nfLength, "ten digits"},
                 {"83105456612", nfLength, "eleven digits"},
                 {"BG831054566", nfLength, "with the country prefix"},
                 {"83105456X", nfNotDigits, "a letter"},
             });
}

} // namespace
} // namespace bgbank
