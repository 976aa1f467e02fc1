// The commands of the lists' popup menu: new, initialised, edit and delete order, clear the
// marking.
#include "app/IbanCheck.h"
#include "app/Main.h"
#include "app/MixedScript.h"
#include "app/PaperFormEdit.h"
#include "components/grid/KelDBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guards.h"

std::unique_ptr<TPaperFormEdit> TMain::CreateEditForm(const TPage& page) {
    FPaymentTypeWarning.clear();
    return page.Info().MakeEditForm(page.EditSource);
}

void TMain::N4Click() {
    NewOrder(false);
}

void TMain::N5Click() {
    NewOrder(true);
}

void TMain::NewOrder(bool initialised) {
    if (RefusedReadOnly())
        return;
    TPage& page = ActivePage();
    std::unique_ptr<TPaperFormEdit> form = CreateEditForm(page);
    form->SetCaption(QString::fromUtf8(page.Info().AddCaption));
    TCloseGuard closeTable(*page.EditTable);
    WhileBusy([&] { page.EditTable->Open(); });
    page.EditTable->Append();
    if (initialised && page.List->RecordCount() > 0) {
        CopyCurrentOrder(page);
        OfferEuroConversion(page);
    } else {
        page.EditTable->FieldByName(QString::fromLatin1(CurrencyField(page.Kind)))
            ->SetValue(QString::fromLatin1(DefaultCurrency));
    }
    RunEditForm(page, *form);
}

void TMain::N2Click() {
    if (RefusedReadOnly())
        return;
    TPage& page = ActivePage();
    std::unique_ptr<TPaperFormEdit> form = CreateEditForm(page);
    form->SetCaption(QString::fromUtf8(page.Info().EditCaption));
    TCloseGuard closeTable(*page.EditTable);
    bool found = false;
    WhileBusy([&] { found = FindCurrentOrder(page); });
    if (!found)
        return;
    page.EditTable->Edit();
    RunEditForm(page, *form);
}

void TMain::N3Click() {
    if (RefusedReadOnly())
        return;
    TPage& page = ActivePage();
    if (MessageDlg(QStringLiteral("Желаете ли да изтриете записа?"), mtConfirmation,
                   mbYes | mbNo) != mrYes)
        return;
    TCloseGuard closeTable(*page.EditTable);
    bool found = false;
    WhileBusy([&] { found = FindCurrentOrder(page); });
    if (!found)
        return;
    // The neighbour that should be current after the deletion.
    if (!page.List->FindNext())
        page.List->FindPrior();
    WhileBusy([&] { StoreGuarded(*page.EditTable, [&page] { page.EditTable->Delete(); }); });
    Refresh(page, true, CurrentID(*page.List));
}

void TMain::N8Click() {
    ActivePage().Grid->ClearMarksAndBlock();
}

bool TMain::FindCurrentOrder(TPage& page) {
    page.EditTable->Open();
    const int id = CurrentID(*page.List);
    if (id != 0 && page.EditTable->Locate(QStringLiteral("ID"), id))
        return true;
    MessageDlg(QStringLiteral("Възникнала е грешка!"), mtError, mbOK);
    return false;
}

void TMain::RunEditForm(TPage& page, TPaperFormEdit& form) {
    form.FollowFormEdition();
    form.OnSave = [this, &page] {
        ConfirmBeforeSave(page);
        // A lock held meanwhile (another program, the day's copy) is waited for.
        WhileBusy([&] { StoreGuarded(*page.EditTable, [&page] { page.EditTable->Post(); }); });
    };
    if (form.ShowModal() == mrOk)
        Refresh(page, true, CurrentID(*page.List));
    else
        page.EditTable->Cancel();
}

void TMain::FieldIBANChange(TField* sender) {
    if (!CheckIBAN(sender->AsString())) {
        MessageDlg(QStringLiteral("Некоректен IBAN!"), mtError, mbOK);
        return;
    }
    if (const QString warning = BulgarianIbanWarning(*sender); !warning.isEmpty()) {
        MessageDlg(warning, mtWarning, mbOK);
        return;
    }
    for (const TPage& page : FPages) {
        const TIbanBoxes* boxes = FindIbanBoxes(page.Kind, sender->FieldName());
        if (page.EditTable == sender->DataSet() && boxes)
            FillBankFromIban(*sender, *page.EditTable, *boxes, BankCodes());
    }
}

void TMain::AttachScriptCheck() {
    for (TTable* table : {&tblPlNarDataEdit, &tblKrPrevDataEdit, &tblDirDebDataEdit})
        for (const auto& field : table->Fields()) {
            if (field->DataType() != TFieldType::ftString)
                continue;
            field->OnChange = [this, previous = field->OnChange](TField* f) {
                if (previous)
                    previous(f);
                FieldScriptChange(f);
            };
        }
}

void TMain::FieldScriptChange(TField* sender) {
    if (const QString warning = MixedScriptWarning(sender->DisplayLabel(), sender->AsString());
        !warning.isEmpty())
        MessageDlg(warning, mtWarning, mbOK);
}

void TMain::FieldIdentityChange(TField* sender, TIdentityKind kind) {
    if (const QString warning = IdentityWarning(*sender, kind); !warning.isEmpty())
        MessageDlg(warning, mtWarning, mbOK);
}

const bgbank::TBankCodes& TMain::BankCodes() {
    if (!FBankCodes) {
        FBankCodes = bgbank::TBankCodes::Load(BankCodesOverridePath());
        if (!FBankCodes->Faults().isEmpty())
            MessageDlg(QStringLiteral("Таблицата на банките е прочетена без някои редове:\n") +
                           FBankCodes->Faults().join(QLatin1Char('\n')),
                       mtWarning, mbOK);
    }
    return *FBankCodes;
}
