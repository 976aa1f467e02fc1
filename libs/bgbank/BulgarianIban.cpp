#include "libs/bgbank/BulgarianIban.h"

namespace bgbank {

namespace {

constexpr int IbanLength = 22;

bool IsLatinLetter(QChar c) {
    return c >= 'A' && c <= 'Z';
}
bool IsDigit(QChar c) {
    return c >= '0' && c <= '9';
}

// Characters first to last (1-based) all pass the test.
template <typename Test> bool AllOf(const QString& iban, int first, int last, Test test) {
    for (int i = first; i <= last; ++i)
        if (!test(iban[i - 1]))
            return false;
    return true;
}

} // namespace

bool IsBulgarianIban(const QString& iban) {
    return iban.startsWith(QLatin1String("BG"));
}

QString BulgarianIbanFault(const QString& iban) {
    if (iban.size() != IbanLength)
        return QStringLiteral("трябва да има %1 знака, а има %2").arg(IbanLength).arg(iban.size());
    if (!AllOf(iban, 3, 4, IsDigit))
        return QStringLiteral("контролното число (знаци 3 и 4) трябва да е от 2 цифри");
    if (!AllOf(iban, 5, 8, IsLatinLetter))
        return QStringLiteral("кодът на банката (знаци 5 до 8) трябва да е от 4 латински букви");
    if (!AllOf(iban, 9, 12, IsDigit))
        return QStringLiteral("кодът на клона (знаци 9 до 12) трябва да е от 4 цифри");
    if (!AllOf(iban, 13, 14, IsDigit))
        return QStringLiteral("видът на сметката (знаци 13 и 14) трябва да е от 2 цифри");
    if (!AllOf(iban, 15, 22, [](QChar c) { return IsDigit(c) || IsLatinLetter(c); }))
        return QStringLiteral(
            "номерът на сметката (знаци 15 до 22) трябва да е от 8 латински букви или цифри");
    return QString();
}

QString BulgarianBankCode(const QString& iban) {
    if (!IsBulgarianIban(iban) || !BulgarianIbanFault(iban).isEmpty())
        return QString();
    return iban.mid(4, 4);
}

} // namespace bgbank
