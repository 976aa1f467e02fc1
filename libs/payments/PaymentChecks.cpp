#include "libs/payments/PaymentChecks.h"

#include <QRegularExpression>
#include <cmath>

#include "libs/bgbank/BankCodes.h"
#include "libs/bgbank/BudgetIdentifier.h"
#include "libs/bgbank/BulgarianIban.h"
#include "libs/bgbank/IbanCheck.h"

namespace payments {

QString TPaymentFault::Describe() const {
    TPaymentOrder order;
    order.ID = OrderID;
    order.Kind = Kind;
    const QString head = OrderTitle(order);
    return Field.isEmpty() ? QStringLiteral("%1: %2").arg(head, Text)
                           : QStringLiteral("%1, „%2“: %3").arg(head, Field, Text);
}

std::optional<qint64> AmountCents(double amount) {
    const double scaled = amount * 100.0;
    const double rounded = std::round(scaled);
    if (!std::isfinite(scaled) || std::fabs(scaled - rounded) > 1e-3)
        return std::nullopt;
    return qint64(rounded);
}

namespace {

QDate EasterSunday(int year) {
    // The Gregorian computus (Meeus/Jones/Butcher).
    const int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31, day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

} // namespace

bool IsBusinessDay(const QDate& date) {
    if (date.dayOfWeek() >= 6)
        return false;
    const int md = date.month() * 100 + date.day();
    if (md == 101 || md == 501 || md == 1225 || md == 1226)
        return false;
    const QDate easter = EasterSunday(date.year());
    return date != easter.addDays(-2) && date != easter.addDays(1);
}

QDate NextBusinessDay(const QDate& date) {
    QDate next = date.addDays(1);
    while (!IsBusinessDay(next))
        next = next.addDays(1);
    return next;
}

QDate BusinessDayFrom(const QDate& date) {
    return IsBusinessDay(date) ? date : NextBusinessDay(date);
}

namespace {

// The labels of the boxes, as both order kinds name them.
struct TLabels {
    const char* DebtorName = "Наредител";
    const char* DebtorIban = "IBAN наредител";
    const char* DebtorBic = "BIC наредител";
    const char* CreditorName = "Получател";
    const char* CreditorIban = "IBAN получател";
    const char* CreditorBic = "BIC получател";
    const char* Currency = "Вид валута";
    const char* Amount = "Сума";
    const char* Details = "Още пояснения";
    const char* Date = "Дата на изпълнение";
    const char* PaymentType = "Вид плащане";
};
constexpr TLabels Labels;

const char* ReasonLabel(TPaymentKind kind) {
    return kind == TPaymentKind::pkBudget ? "Основание за плащане" : "Основание за превод";
}

class TChecker {
public:
    TChecker(const TPaymentOrder& order, std::vector<TPaymentFault>& faults)
        : FOrder(order), FFaults(faults) {}
    void Fault(const char* field, const QString& text, bool bgn = false) {
        FFaults.push_back({FOrder.ID, FOrder.Kind, QString::fromUtf8(field), text, bgn});
    }
    void Iban(const char* field, const QString& iban) {
        if (iban.isEmpty())
            return Fault(field, QStringLiteral("липсва IBAN"));
        if (!CheckIBAN(iban))
            return Fault(field, QStringLiteral("некоректен IBAN %1").arg(iban));
        if (bgbank::IsBulgarianIban(iban))
            if (const QString fault = bgbank::BulgarianIbanFault(iban); !fault.isEmpty())
                Fault(field, QStringLiteral("IBAN %1 %2").arg(iban, fault));
    }
    void Bic(const char* field, const QString& bic) {
        static const QRegularExpression pattern(
            QStringLiteral("^[A-Z]{6}[A-Z2-9][A-NP-Z0-9]([A-Z0-9]{3})?$"));
        if (!bic.isEmpty() && !pattern.match(bic).hasMatch())
            Fault(field, QStringLiteral("BIC %1 не е от вида BBBBCCLL или BBBBCCLLXXX").arg(bic));
    }
    // Refuses a text with a character the set lacks; returns it as written.
    QString Text(const char* field, const QString& raw, TCharacterSet set, int limit) {
        const QString text = set == TCharacterSet::csLatin ? Transliterate(raw) : raw;
        if (const int at = FirstForeignCharacter(text, set); at >= 0)
            Fault(field, QStringLiteral("знакът „%1“ (U+%2) не е от знаците, които банката приема")
                             .arg(text[at])
                             .arg(text[at].unicode(), 4, 16, QLatin1Char('0')));
        if (limit > 0 && text.size() > limit)
            Fault(field,
                  QStringLiteral("има %1 знака, а са позволени %2").arg(text.size()).arg(limit));
        return text;
    }

private:
    const TPaymentOrder& FOrder;
    std::vector<TPaymentFault>& FFaults;
};

constexpr int NameLimit = 70;

} // namespace

TPreparedPayment PreparePayment(const TPaymentOrder& order, const TCheckOptions& options,
                                std::vector<TPaymentFault>& faults) {
    TChecker check(order, faults);
    TPreparedPayment p;
    p.Order = order;

    // The parties.
    p.DebtorName =
        check.Text(Labels.DebtorName, order.DebtorName.trimmed(), options.Set, NameLimit);
    p.CreditorName =
        check.Text(Labels.CreditorName, order.CreditorName.trimmed(), options.Set, NameLimit);
    if (p.DebtorName.isEmpty())
        check.Fault(Labels.DebtorName, QStringLiteral("липсва име"));
    if (p.CreditorName.isEmpty())
        check.Fault(Labels.CreditorName, QStringLiteral("липсва име"));
    p.DebtorIban = order.DebtorIban.trimmed();
    p.CreditorIban = order.CreditorIban.trimmed();
    check.Iban(Labels.DebtorIban, p.DebtorIban);
    check.Iban(Labels.CreditorIban, p.CreditorIban);
    p.DebtorBic = order.DebtorBic.trimmed().toUpper();
    p.CreditorBic = order.CreditorBic.trimmed().toUpper();
    if (p.DebtorBic.isEmpty() && options.Banks)
        if (const bgbank::TBank* bank =
                options.Banks->Find(bgbank::BulgarianBankCode(p.DebtorIban)))
            p.DebtorBic = bank->BIC;
    check.Bic(Labels.DebtorBic, p.DebtorBic);
    check.Bic(Labels.CreditorBic, p.CreditorBic);

    // The amount.
    const QString currency = order.Currency.trimmed().toUpper();
    if (currency == QLatin1String("BGN"))
        check.Fault(Labels.Currency,
                    QStringLiteral("сумата е в лева (BGN), а от 1 януари 2026 г. банките "
                                   "превеждат само в евро (EUR)"),
                    true);
    else if (currency != QLatin1String("EUR"))
        check.Fault(Labels.Currency,
                    currency.isEmpty()
                        ? QStringLiteral("липсва валута; файлът за банката е само в евро (EUR)")
                        : QStringLiteral("валутата %1 не е евро (EUR)").arg(currency));
    if (!order.Amount) {
        check.Fault(Labels.Amount, QStringLiteral("липсва сума"));
    } else if (const auto cents = AmountCents(*order.Amount); !cents) {
        check.Fault(Labels.Amount, QStringLiteral("сумата %1 има повече от два знака след "
                                                  "десетичната запетая")
                                       .arg(QString::number(*order.Amount, 'g', 15)));
    } else if (*cents <= 0 || *cents > MaxAmountCents) {
        check.Fault(Labels.Amount,
                    QStringLiteral("сумата трябва да е от 0,01 до 999 999 999,99, а е %1")
                        .arg(QString::number(*order.Amount, 'f', 2).replace('.', ',')));
    } else {
        p.Cents = *cents;
    }

    // The remittance: for budget payments the liable person's identifier first.
    QString remittance = order.Reason.trimmed();
    if (const QString details = order.Details.trimmed(); !details.isEmpty())
        remittance += (remittance.isEmpty() ? QString() : QStringLiteral(" ")) + details;
    int keep = 0;
    if (order.Kind == TPaymentKind::pkBudget) {
        const bgbank::TLiableIdentifier id =
            bgbank::ChooseLiableIdentifier(order.LiableEIK, order.LiableEGN, order.LiableLNCh);
        const bgbank::TBudgetReason reason = bgbank::BudgetReason(p.CreditorIban, id, remittance);
        if (!reason.Fault.isEmpty())
            check.Fault(ReasonLabel(order.Kind), reason.Fault);
        remittance = reason.Text;
        keep = id.Kind == bgbank::TLiableIdKind::likNone ? 0 : bgbank::BudgetIdentifierWidth;
        p.CategoryPurpose = QStringLiteral("GOVT");
        const QString code = order.PaymentTypeCode.trimmed();
        if (!code.isEmpty() && bgbank::TakesPaymentTypeCode(p.CreditorIban)) {
            static const QRegularExpression sixDigits(QStringLiteral("^44[0-9]{4}$"));
            if (sixDigits.match(code).hasMatch())
                p.PaymentTypeCode = code;
            else
                check.Fault(Labels.PaymentType,
                            QStringLiteral("кодът за вид плащане %1 към сметка 84 трябва да е "
                                           "шест цифри, започващи с 44")
                                .arg(code));
        }
    }
    remittance = check.Text(ReasonLabel(order.Kind), remittance, options.Set, 0);
    const TCutText cut = CutAtWord(remittance, RemittanceLimit, keep);
    p.Remittance = cut.Text;
    while (p.Remittance.endsWith(QLatin1Char(' ')))
        p.Remittance.chop(1);
    p.RemittanceCut = cut.Cut;

    // The date.
    p.ExecutionDate = order.ExecutionDate;
    if (!p.ExecutionDate.isValid())
        check.Fault(Labels.Date, QStringLiteral("липсва дата на изпълнение"));
    else if (options.Today.isValid() && p.ExecutionDate < options.Today)
        check.Fault(Labels.Date, QStringLiteral("датата %1 е минала")
                                     .arg(p.ExecutionDate.toString(QStringLiteral("dd.MM.yyyy"))));
    return p;
}

} // namespace payments
