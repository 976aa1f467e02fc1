#include "libs/bgbank/Currency.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace bgbank {

namespace {

// Sorted, for the binary search.
constexpr const char* Iso4217Codes[] = {
    "AED", "AFN", "ALL", "AMD", "ANG", "AOA", "ARS", "AUD", "AWG", "AZN", "BAM", "BBD", "BDT",
    "BGN", "BHD", "BIF", "BMD", "BND", "BOB", "BOV", "BRL", "BSD", "BTN", "BWP", "BYN", "BZD",
    "CAD", "CDF", "CHE", "CHF", "CHW", "CLF", "CLP", "CNY", "COP", "COU", "CRC", "CUC", "CUP",
    "CVE", "CZK", "DJF", "DKK", "DOP", "DZD", "EGP", "ERN", "ETB", "EUR", "FJD", "FKP", "GBP",
    "GEL", "GHS", "GIP", "GMD", "GNF", "GTQ", "GYD", "HKD", "HNL", "HRK", "HTG", "HUF", "IDR",
    "ILS", "INR", "IQD", "IRR", "ISK", "JMD", "JOD", "JPY", "KES", "KGS", "KHR", "KMF", "KPW",
    "KRW", "KWD", "KYD", "KZT", "LAK", "LBP", "LKR", "LRD", "LSL", "LYD", "MAD", "MDL", "MGA",
    "MKD", "MMK", "MNT", "MOP", "MRU", "MUR", "MVR", "MWK", "MXN", "MXV", "MYR", "MZN", "NAD",
    "NGN", "NIO", "NOK", "NPR", "NZD", "OMR", "PAB", "PEN", "PGK", "PHP", "PKR", "PLN", "PYG",
    "QAR", "RON", "RSD", "RUB", "RWF", "SAR", "SBD", "SCR", "SDG", "SEK", "SGD", "SHP", "SLE",
    "SLL", "SOS", "SRD", "SSP", "STN", "SVC", "SYP", "SZL", "THB", "TJS", "TMT", "TND", "TOP",
    "TRY", "TTD", "TWD", "TZS", "UAH", "UGX", "USD", "USN", "UYI", "UYU", "UYW", "UZS", "VED",
    "VES", "VND", "VUV", "WST", "XAF", "XAG", "XAU", "XBA", "XBB", "XBC", "XBD", "XCD", "XDR",
    "XOF", "XPD", "XPF", "XPT", "XSU", "XTS", "XUA", "XXX", "YER", "ZAR", "ZMW", "ZWL",
};

bool IsCyrillic(QChar c) {
    return c.script() == QChar::Script_Cyrillic;
}

} // namespace

bool IsIso4217Code(const QString& code) {
    if (code.size() != 3)
        return false;
    for (QChar c : code)
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return false;
    const QByteArray latin = code.toLatin1();
    return std::binary_search(std::begin(Iso4217Codes), std::end(Iso4217Codes), latin.constData(),
                              [](const char* a, const char* b) { return qstrcmp(a, b) < 0; });
}

TCurrencyCheck CheckCurrency(const QString& text) {
    TCurrencyCheck check;
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return check;
    const QString upper = typed.toUpper();
    if (upper == QStringLiteral("ЛВ") || upper == QStringLiteral("ЛВ.")) {
        check.Code = QStringLiteral("BGN");
        check.FromLev = true;
        return check;
    }
    if (IsIso4217Code(upper)) {
        check.Code = upper;
        return check;
    }
    const auto cyrillic = std::find_if(upper.begin(), upper.end(), IsCyrillic);
    if (cyrillic != upper.end()) {
        check.CyrillicLetter = *cyrillic;
        check.Fault = QStringLiteral("буквата „%1“ в „%2“ е кирилска, а кодът на валутата се "
                                     "пише с латински букви (ISO 4217, напр. EUR)")
                          .arg(*cyrillic)
                          .arg(typed);
        return check;
    }
    check.Fault =
        QStringLiteral("„%1“ не е код на валута по ISO 4217 (три латински букви, напр. EUR)")
            .arg(typed);
    return check;
}

} // namespace bgbank
