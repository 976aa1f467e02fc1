// Fuzz target: amount texts as typed or found in a job file, stored amounts (a double) and cents
// (any qint64): the cents read from a text, the digits printed for them and the words must name
// the same amount, never in exponent notation, and no value may overflow on the way.
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "libs/bgbank/AmountInWords.h"
#include "libs/bgbank/AmountText.h"

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

const char* const Currencies[] = {"EUR", "BGN", "USD", ""};

void CheckCents(qint64 cents, const QString& currency) {
    const QString digits = bgbank::AmountDigits(cents);
    Require(!digits.contains(QLatin1Char('e'), Qt::CaseInsensitive));
    Require(digits.size() >= 4 && digits[digits.size() - 3] == QLatin1Char(','));
    Require(!bgbank::AmountInWords(cents, currency).isEmpty());
    Require(!bgbank::HasMoreThanTwoDecimals(digits));
    // Up to 16 digits of whole units the digits read back to the same cents and words.
    if (cents > -100000000000000000LL && cents < 100000000000000000LL) {
        Require(bgbank::AmountCents(digits) == cents);
        Require(bgbank::AmountInWords(digits, currency) == bgbank::AmountInWords(cents, currency));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QString currency = QString::fromLatin1(Currencies[data[0] % 4]);
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    const std::optional<qint64> cents = bgbank::AmountCents(text);
    Require(bgbank::AmountInWords(text, currency) ==
            (cents ? bgbank::AmountInWords(*cents, currency) : QString()));
    if (cents)
        CheckCents(*cents, currency);
    (void)bgbank::HasMoreThanTwoDecimals(text);

    // The same bytes as a stored amount and as cents.
    if (size >= 1 + sizeof(double)) {
        double stored = 0;
        std::memcpy(&stored, data + 1, sizeof stored);
        qint64 raw = 0;
        std::memcpy(&raw, data + 1, sizeof raw);
        CheckCents(raw, currency);
        const QString digits = bgbank::StoredAmountDigits(stored);
        if (std::isfinite(stored)) {
            Require(!digits.contains(QLatin1Char('e'), Qt::CaseInsensitive));
            if (const std::optional<qint64> storedCents = bgbank::StoredAmountCents(stored)) {
                Require(digits == bgbank::AmountDigits(*storedCents));
                Require(bgbank::AmountCents(digits) == storedCents);
            }
        }
    }
    return 0;
}
