// What an order must be since the budget orders' form of October 2023 and the euro: the currency
// box, the payment type codes and the liable person's identifier of a budget order, and the
// conversion of orders in leva to euro.
#include <QLocale>
#include <vector>

#include "app/Backups.h"
#include "app/Main.h"
#include "app/PaperFormEdit.h"
#include "components/controls/UStatusBarSec.h"
#include "components/grid/KelDBGrid.h"
#include "libs/bgbank/AmountInWords.h"
#include "libs/bgbank/BudgetAccount.h"
#include "libs/bgbank/Currency.h"
#include "libs/bgbank/EuroConversion.h"
#include "platform/base/Abort.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guards.h"

namespace {

// Hundredths as the messages write an amount: "1234,56".
QString CentsText(qint64 cents) {
    const qint64 whole = (cents < 0 ? -cents : cents) / 100;
    const qint64 part = (cents < 0 ? -cents : cents) % 100;
    return QStringLiteral("%1%2,%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(part, 2, 10, QLatin1Char('0'));
}

// An order of a list to convert: its ID and its amount in leva, exactly as stored.
struct TLevOrder {
    int ID;
    QVariant Amount; // null for an order without an amount
    qint64 LevCents = 0;
    qint64 EuroCents = 0;
};

} // namespace

void TMain::AttachOrderRules() {
    for (TPage& page : FPages) {
        TField* currency =
            page.EditTable->FieldByName(QString::fromLatin1(CurrencyField(page.Kind)));
        currency->OnValidate = [](const TField& sender, const QVariant& value) {
            if (const bgbank::TCurrencyCheck check = bgbank::CheckCurrency(value.toString());
                !check.Passed())
                sender.Refuse(check.Fault + QLatin1Char('.'));
        };
        currency->OnChange = [this](TField* f) { FieldCurrencyChange(f); };
        for (const char* name : PaymentTypeFields(page.Kind)) {
            TField* code = page.EditTable->FieldByName(QString::fromLatin1(name));
            code->OnValidate = [](const TField& sender, const QVariant& value) {
                if (const QString fault = bgbank::PaymentTypeFault(value.toString());
                    !fault.isEmpty())
                    sender.Refuse(fault + QLatin1Char('.'));
            };
            code->OnChange = [this](TField* f) { FieldPaymentTypeChange(f); };
        }
        if (!PaymentTypeFields(page.Kind).empty()) {
            // The recipient's IBAN decides too; its own check comes first.
            TField* iban =
                page.EditTable->FieldByName(QString::fromLatin1(RecipientIbanField(page.Kind)));
            iban->OnChange = [this, previous = iban->OnChange](TField* f) {
                if (previous)
                    previous(f);
                FieldPaymentTypeChange(f);
            };
        }
    }
}

void TMain::FieldCurrencyChange(TField* sender) {
    const QString value = sender->AsString();
    const bgbank::TCurrencyCheck check = bgbank::CheckCurrency(value);
    if (!check.Passed() || check.Code == value)
        return;
    sender->SetValue(check.Code);
    if (check.FromLev)
        ShowNotice(QStringLiteral("„%1“ е записано като BGN, кодът на лева по ISO 4217.")
                       .arg(value.trimmed()));
}

void TMain::FieldPaymentTypeChange(TField* sender) {
    for (const TPage& page : FPages) {
        if (page.EditTable != sender->DataSet())
            continue;
        const QString warning = PaymentTypeWarning(*page.EditTable, page.Kind);
        if (!warning.isEmpty() && warning != FPaymentTypeWarning)
            MessageDlg(warning, mtWarning, mbOK);
        FPaymentTypeWarning = warning;
    }
}

void TMain::ConfirmBeforeSave(const TPage& page) {
    const QString question = MissingIdentifierQuestion(*page.EditTable, page.Kind);
    if (!question.isEmpty() && MessageDlg(question, mtConfirmation, mbYes | mbNo) != mrYes)
        Abort();
}

void TMain::CopyCurrentOrder(TPage& page) {
    QStringList left;
    for (const auto& field : page.List->Fields()) {
        if (field->DataType() == TFieldType::ftAutoInc)
            continue;
        try {
            page.EditTable->FieldByName(field->FieldName())->SetValue(field->Value());
        } catch (const EDatabaseError& error) {
            left << error.Message();
        }
    }
    if (!left.isEmpty())
        MessageDlg(QStringLiteral("Тези стойности на нареждането не са пренесени в новото:\n%1")
                       .arg(left.join(QLatin1Char('\n'))),
                   mtWarning, mbOK);
}

void TMain::OfferEuroConversion(TPage& page) {
    TField* currency = page.EditTable->FieldByName(QString::fromLatin1(CurrencyField(page.Kind)));
    TField* amount = page.EditTable->FieldByName(QString::fromLatin1(AmountField(page.Kind)));
    if (currency->AsString() != QLatin1String("BGN") || Today() < EuroDay())
        return;
    const std::optional<qint64> euro =
        amount->IsNull() ? std::optional<qint64>(0) : bgbank::EuroCentsOfLev(amount->AsFloat());
    if (!euro)
        return;
    const QString amounts =
        amount->IsNull() ? QString()
                         : QStringLiteral(" (%1 BGN = %2 EUR)")
                               .arg(bgbank::ExactAmountText(amount->AsFloat()).replace('.', ','),
                                    CentsText(*euro));
    if (MessageDlg(QStringLiteral("Бланката е попълнена от нареждане в лева (BGN), а от %1 "
                                  "плащанията са в евро. Да се преизчисли ли сумата в евро по "
                                  "курс 1,95583 лв. за 1 евро%2?")
                       .arg(EuroDay().toString(QStringLiteral("dd.MM.yyyy")), amounts),
                   mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    if (!amount->IsNull())
        amount->SetValue(double(*euro) / 100);
    currency->SetValue(QStringLiteral("EUR"));
}

void TMain::N9Click() {
    TPage& page = ActivePage();
    TQuery& list = *page.List;
    if (!list.Active() || list.IsEmpty())
        return;
    const QString currencyName = QString::fromLatin1(CurrencyField(page.Kind));
    const QString amountName = QString::fromLatin1(AmountField(page.Kind));

    // 1. The marked orders, or the current one, that are in BGN.
    std::vector<TLevOrder> orders;
    int marked = 0;
    {
        TBookmarkGuard back(list);
        TCursorGuard hourglass;
        TDisableControlsGuard<TDataSet> quiet(list);
        const auto takeCurrent = [&] {
            ++marked;
            if (list.FieldByName(currencyName)->AsString().trimmed() != QLatin1String("BGN"))
                return;
            const TField* amount = list.FieldByName(amountName);
            TLevOrder order{CurrentID(list), amount->Value()};
            if (!amount->IsNull()) {
                const std::optional<qint64> lev =
                    bgbank::AmountCents(bgbank::ExactAmountText(amount->AsFloat()));
                const std::optional<qint64> euro = bgbank::EuroCentsOfLev(amount->AsFloat());
                if (!lev || !euro)
                    return;
                order.LevCents = *lev;
                order.EuroCents = *euro;
            }
            orders.push_back(order);
        };
        TBookmarkList& rows = page.Grid->SelectedRows();
        rows.Refresh();
        if (rows.Count() == 0)
            takeCurrent();
        for (int i = 0; i < rows.Count(); ++i) {
            list.GotoBookmark(rows.Items(i));
            takeCurrent();
        }
    }
    if (orders.empty()) {
        MessageDlg(marked == 1 ? QStringLiteral("Нареждането не е в лева (BGN): няма какво да се "
                                                "преизчисли.")
                               : QStringLiteral("Между маркираните нареждания няма такива в лева "
                                                "(BGN): няма какво да се преизчисли."),
                   mtInformation, mbOK);
        return;
    }

    // 2. The question, with the count and the totals.
    qint64 levTotal = 0, euroTotal = 0;
    for (const TLevOrder& order : orders) {
        levTotal += order.LevCents;
        euroTotal += order.EuroCents;
    }
    const QString question =
        QStringLiteral("Преизчисляване в евро по курс 1,95583 лв. за 1 евро на %1 от %2 "
                       "нареждания (тези в лева).\nОбща сума преди: %3 BGN\nОбща сума след: %4 "
                       "EUR\nДа се преизчислят ли?")
            .arg(orders.size())
            .arg(marked)
            .arg(CentsText(levTotal), CentsText(euroTotal));
    if (MessageDlg(question, mtConfirmation, mbYes | mbNo) != mrYes)
        return;

    // 3. A copy of the order file first, then all of them or none.
    BackupBeforeBulkWork(Database1, QStringLiteral("euro"));
    const QString table = QString::fromLatin1(OrderTableName(page.Kind));
    const QString sql = QStringLiteral("UPDATE \"%1\" SET \"%2\" = ?, \"%3\" = ? WHERE ID = ?")
                            .arg(table, currencyName.toUpper(), amountName.toUpper());
    {
        TCursorGuard hourglass;
        TTransaction transaction(Database1);
        for (const TLevOrder& order : orders)
            Database1.Execute(
                sql, {QStringLiteral("EUR"),
                      order.Amount.isNull() ? QVariant() : QVariant(double(order.EuroCents) / 100),
                      order.ID});
        transaction.Commit();
    }
    Refresh(page, true, CurrentID(list));
    ShowNotice(QStringLiteral("Преизчислени в евро: %1 нареждания, %2 BGN = %3 EUR.")
                   .arg(orders.size())
                   .arg(CentsText(levTotal), CentsText(euroTotal)));
}
