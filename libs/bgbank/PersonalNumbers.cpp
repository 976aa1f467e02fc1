#include "libs/bgbank/PersonalNumbers.h"

#include <QDate>
#include <initializer_list>

namespace bgbank {

namespace {

TNumberCheck Fault(TNumberFault fault) {
    switch (fault) {
    case TNumberFault::nfNone:
        break;
    case TNumberFault::nfLength:
        return {fault, QString()}; // the caller's length phrase depends on the kind
    case TNumberFault::nfNotDigits:
        return {fault, QStringLiteral("съдържа знаци, които не са цифри")};
    case TNumberFault::nfCheckDigit:
        return {fault, QStringLiteral("грешна контролна цифра")};
    case TNumberFault::nfBirthDate:
        return {fault, QStringLiteral("първите шест цифри не са истинска дата на раждане")};
    }
    return {};
}

TNumberCheck LengthFault(const char* lengths) {
    return {TNumberFault::nfLength,
            QStringLiteral("трябва да има %1 цифри").arg(QString::fromUtf8(lengths))};
}

bool AllDigits(const QString& number) {
    for (QChar c : number)
        if (c < '0' || c > '9')
            return false;
    return true;
}

int Digit(const QString& number, int index) {
    return number[index].unicode() - '0';
}

// The sum of the digits from `first` on, weighted in turn, modulo `modulus`.
int WeightedSum(const QString& number, int first, std::initializer_list<int> weights, int modulus) {
    int sum = 0, i = first;
    for (int weight : weights)
        sum += Digit(number, i++) * weight;
    return sum % modulus;
}

// The checks that every kind shares: length, then digits.
TNumberCheck CheckForm(const QString& number, std::initializer_list<int> lengths,
                       const char* lengthText) {
    bool lengthOk = false;
    for (int length : lengths)
        lengthOk = lengthOk || number.size() == length;
    if (!lengthOk)
        return LengthFault(lengthText);
    if (!AllDigits(number))
        return Fault(TNumberFault::nfNotDigits);
    return {};
}

bool EgnDateValid(const QString& number) {
    const int year = Digit(number, 0) * 10 + Digit(number, 1);
    int month = Digit(number, 2) * 10 + Digit(number, 3);
    const int day = Digit(number, 4) * 10 + Digit(number, 5);
    int century = 1900;
    if (month > 40) {
        century = 2000;
        month -= 40;
    } else if (month > 20) {
        century = 1800;
        month -= 20;
    }
    return QDate::isValid(century + year, month, day);
}

} // namespace

TNumberCheck CheckEGN(const QString& number) {
    if (TNumberCheck form = CheckForm(number, {10}, "10"); !form.Passed())
        return form;
    if (!EgnDateValid(number))
        return Fault(TNumberFault::nfBirthDate);
    const int check = WeightedSum(number, 0, {2, 4, 8, 5, 10, 9, 7, 3, 6}, 11) % 10;
    return check == Digit(number, 9) ? TNumberCheck{} : Fault(TNumberFault::nfCheckDigit);
}

TNumberCheck CheckLNCh(const QString& number) {
    if (TNumberCheck form = CheckForm(number, {10}, "10"); !form.Passed())
        return form;
    const int check = WeightedSum(number, 0, {21, 19, 17, 13, 11, 9, 7, 3, 1}, 10);
    return check == Digit(number, 9) ? TNumberCheck{} : Fault(TNumberFault::nfCheckDigit);
}

TNumberCheck CheckEIK(const QString& number) {
    if (TNumberCheck form = CheckForm(number, {9, 13}, "9 или 13"); !form.Passed())
        return form;
    int check = WeightedSum(number, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 11);
    if (check == 10)
        check = WeightedSum(number, 0, {3, 4, 5, 6, 7, 8, 9, 10}, 11) % 10;
    if (check != Digit(number, 8))
        return Fault(TNumberFault::nfCheckDigit);
    if (number.size() == 9)
        return {};
    check = WeightedSum(number, 8, {2, 7, 3, 5}, 11);
    if (check == 10)
        check = WeightedSum(number, 8, {4, 9, 5, 7}, 11) % 10;
    return check == Digit(number, 12) ? TNumberCheck{} : Fault(TNumberFault::nfCheckDigit);
}

} // namespace bgbank
