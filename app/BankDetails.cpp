#include "app/BankDetails.h"

#include "libs/bgbank/BudgetAccount.h"
#include "libs/bgbank/BulgarianIban.h"
#include "libs/bgbank/PersonalNumbers.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Formats.h"
#include "platform/os/AppFolder.h"

namespace {

constexpr TIbanBoxes PlNarIbans[] = {{"f5", "f6", "f7"}, {"f22", "f23", nullptr}};
// The first party's bank box stands right below its IBAN; the second party has none.
constexpr TIbanBoxes TransferIbans[] = {{"F5", "F6", "F7"}, {"F13", "F14", nullptr}};

constexpr TIdentityField PlNarIdentities[] = {
    {"f18", TIdentityKind::ikEIK}, {"f19", TIdentityKind::ikEGN}, {"f20", TIdentityKind::ikLNCh}};

constexpr const char* PlNarPaymentTypes[] = {"f8", "f27"};

QString ValueOf(const TDataSet& row, const char* name) {
    const TField* field = row.FindField(QString::fromLatin1(name));
    return field ? field->AsString().trimmed() : QString();
}

// Sets a blank field to a value that fits it: not longer than the field, in Windows-1251.
void FillBlank(TDataSet& row, const char* name, const QString& value) {
    if (!name)
        return;
    TField* field = row.FindField(QString::fromLatin1(name));
    if (!field || !field->AsString().trimmed().isEmpty())
        return;
    if (field->DataType() == TFieldType::ftString &&
        (value.size() > field->Size() || !dbformat::FitsWindows1251(value)))
        return;
    field->SetValue(value);
}

} // namespace

std::span<const TIbanBoxes> IbanBoxes(TOrderKind kind) {
    if (kind == TOrderKind::PlNarData)
        return PlNarIbans;
    return TransferIbans;
}

const TIbanBoxes* FindIbanBoxes(TOrderKind kind, const QString& ibanField) {
    for (const TIbanBoxes& boxes : IbanBoxes(kind))
        if (ibanField.compare(QLatin1String(boxes.Iban), Qt::CaseInsensitive) == 0)
            return &boxes;
    return nullptr;
}

std::span<const TIdentityField> IdentityFields(TOrderKind kind) {
    if (kind == TOrderKind::PlNarData)
        return PlNarIdentities;
    return {};
}

const char* CurrencyField(TOrderKind kind) {
    return kind == TOrderKind::PlNarData ? "f9" : "F8";
}

const char* AmountField(TOrderKind kind) {
    return kind == TOrderKind::PlNarData ? "f10" : "F9";
}

std::span<const char* const> PaymentTypeFields(TOrderKind kind) {
    if (kind == TOrderKind::PlNarData)
        return PlNarPaymentTypes;
    return {};
}

const char* RecipientIbanField(TOrderKind kind) {
    return kind == TOrderKind::DirDebData ? "F13" : kind == TOrderKind::PlNarData ? "f5" : "F5";
}

QString PaymentTypeWarning(const TDataSet& row, TOrderKind kind) {
    const QString iban = ValueOf(row, RecipientIbanField(kind));
    const QString type = bgbank::IbanAccountType(iban);
    if (type.isEmpty() || type == QLatin1String(bgbank::PaymentTypeAccountType))
        return QString();
    QStringList codes;
    for (const char* name : PaymentTypeFields(kind)) {
        const QString code = ValueOf(row, name);
        if (!code.isEmpty() && !codes.contains(code))
            codes << code;
    }
    if (codes.isEmpty())
        return QString();
    return QStringLiteral("Код за вид плащане (%1) се дава само за сметка на получателя с вид %2 "
                          "(знаци 13 и 14 на IBAN), а %3 е сметка с вид %4. Кодът е запазен.")
        .arg(codes.join(QStringLiteral(", ")), QLatin1String(bgbank::PaymentTypeAccountType), iban,
             type);
}

QString MissingIdentifierQuestion(const TDataSet& row, TOrderKind kind) {
    const QString iban = ValueOf(row, RecipientIbanField(kind));
    if (!bgbank::IsPublicReceivablesAccount(iban))
        return QString();
    QStringList labels;
    for (const TIdentityField& identity : IdentityFields(kind)) {
        if (!ValueOf(row, identity.Field).isEmpty())
            return QString();
        if (const TField* field = row.FindField(QString::fromLatin1(identity.Field)))
            labels << QStringLiteral("„%1“").arg(field->DisplayLabel());
    }
    if (labels.isEmpty())
        return QString();
    return QStringLiteral("Сметката на получателя %1 е на администратор на публични вземания (вид "
                          "%2): за нея се посочва идентификатор на задълженото лице – ЕИК/БУЛСТАТ, "
                          "ЕГН или ЛНЧ, а не е попълнен нито един (%3). Да се запише ли "
                          "нареждането без него?")
        .arg(iban, bgbank::IbanAccountType(iban), labels.join(QStringLiteral(", ")));
}

QString BankCodesOverridePath() {
    return ConfigFolder() + QStringLiteral("/BankCodes.txt");
}

QString IdentityWarning(const TField& field, TIdentityKind kind) {
    const QString number = field.AsString().trimmed();
    if (number.isEmpty())
        return QString();
    bgbank::TNumberCheck check;
    const char* what = "";
    switch (kind) {
    case TIdentityKind::ikEIK:
        check = bgbank::CheckEIK(number);
        what = "Некоректен ЕИК";
        break;
    case TIdentityKind::ikEGN:
        check = bgbank::CheckEGN(number);
        what = "Некоректно ЕГН";
        break;
    case TIdentityKind::ikLNCh:
        check = bgbank::CheckLNCh(number);
        what = "Некоректен ЛНЧ";
        break;
    }
    if (check.Passed())
        return QString();
    return QStringLiteral("%1 в полето „%2“: %3.")
        .arg(QString::fromUtf8(what), field.DisplayLabel(), check.Reason);
}

QString BulgarianIbanWarning(const TField& iban) {
    const QString value = iban.AsString();
    if (!bgbank::IsBulgarianIban(value))
        return QString();
    const QString fault = bgbank::BulgarianIbanFault(value);
    if (fault.isEmpty())
        return QString();
    return QStringLiteral("IBAN в полето „%1“ не е с българската структура BGkk BBBB SSSS DD "
                          "AAAAAAAA: %2.")
        .arg(iban.DisplayLabel(), fault);
}

void FillBankFromIban(const TField& iban, TDataSet& row, const TIbanBoxes& boxes,
                      const bgbank::TBankCodes& banks) {
    const QString code = bgbank::BulgarianBankCode(iban.AsString());
    const bgbank::TBank* bank = code.isEmpty() ? nullptr : banks.Find(code);
    if (!bank)
        return;
    FillBlank(row, boxes.Bic, bank->BIC);
    FillBlank(row, boxes.Bank, bank->Name);
}
