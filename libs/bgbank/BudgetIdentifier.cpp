#include "libs/bgbank/BudgetIdentifier.h"

#include "libs/bgbank/PersonalNumbers.h"

namespace bgbank {

QString TLiableIdentifier::Positions() const {
    switch (Kind) {
    case TLiableIdKind::likNone:
        return QString();
    case TLiableIdKind::likEIK:
    case TLiableIdKind::likEGN:
        return Number.leftJustified(BudgetIdentifierWidth, QLatin1Char(' '));
    case TLiableIdKind::likLNCh:
        return (QStringLiteral("LNC") + Number).leftJustified(BudgetIdentifierWidth, ' ');
    }
    return QString();
}

TLiableIdentifier ChooseLiableIdentifier(const QString& eik, const QString& egn,
                                         const QString& lnch) {
    const struct {
        TLiableIdKind Kind;
        const QString& Value;
    } order[] = {
        {TLiableIdKind::likEIK, eik}, {TLiableIdKind::likEGN, egn}, {TLiableIdKind::likLNCh, lnch}};
    for (const auto& candidate : order)
        if (const QString number = candidate.Value.trimmed(); !number.isEmpty())
            return {candidate.Kind, number};
    return {};
}

bool TakesPaymentTypeCode(const QString& iban) {
    return IbanAccountType(iban) == QLatin1String(PaymentTypeAccountType);
}

namespace {

QString IdentifierFault(const TLiableIdentifier& id) {
    const struct {
        TLiableIdKind Kind;
        const char* Name;
        TNumberCheck (*Check)(const QString&);
    } checks[] = {{TLiableIdKind::likEIK, "ЕИК (Булстат)", CheckEIK},
                  {TLiableIdKind::likEGN, "ЕГН", CheckEGN},
                  {TLiableIdKind::likLNCh, "ЛНЧ", CheckLNCh}};
    for (const auto& check : checks)
        if (check.Kind == id.Kind) {
            const TNumberCheck result = check.Check(id.Number);
            if (!result.Passed())
                return QStringLiteral("%1 на задълженото лице %2: %3")
                    .arg(QString::fromUtf8(check.Name), id.Number, result.Reason);
        }
    return QString();
}

} // namespace

TBudgetReason BudgetReason(const QString& creditorIban, const TLiableIdentifier& id,
                           const QString& freeText) {
    TBudgetReason reason;
    const QString text = freeText.trimmed();
    if (id.Kind == TLiableIdKind::likNone) {
        reason.Text = text;
        if (IsPublicReceivablesAccount(creditorIban))
            reason.Fault = QStringLiteral("плащане към сметка на администратор на публични "
                                          "вземания (8х) без ЕИК, ЕГН или ЛНЧ на задълженото лице");
        return reason;
    }
    reason.Fault = IdentifierFault(id);
    reason.Text = id.Positions() + text;
    return reason;
}

} // namespace bgbank
