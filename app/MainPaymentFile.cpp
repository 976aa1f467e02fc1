// „Файл за банката“: the marked orders (or the current one) of the active page in one ISO 20022
// payment file, and the status bar's word on orders already sent.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>

#include "app/Main.h"
#include "app/PaymentFileOrders.h"
#include "components/controls/UStatusBarSec.h"
#include "components/grid/KelDBGrid.h"
#include "libs/bgbank/BankCodes.h"
#include "platform/base/Error.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guards.h"

namespace {

// Tells the window when the current record of a list moves or changes.
class TPaymentMarkerLink : public TDataLink {
public:
    explicit TPaymentMarkerLink(std::function<void()> changed) : FChanged(std::move(changed)) {}

protected:
    void ActiveChanged() override { FChanged(); }
    void DataSetChanged() override { FChanged(); }
    void DataSetScrolled(int) override { FChanged(); }

private:
    std::function<void()> FChanged;
};

} // namespace

void TMain::AttachPaymentMarker() {
    for (TPage& page : FPages) {
        auto link = std::make_unique<TPaymentMarkerLink>([this, &page] {
            if (&page == &ActivePage())
                ShowPaymentMarker();
        });
        link->SetDataSource(page.ListSource);
        FPaymentMarkerLinks.push_back(std::move(link));
    }
}

QString TMain::PaymentMarker() {
    const TPage& page = ActivePage();
    const TQuery& list = *page.List;
    if (!PaymentFileKind(page.Kind) || !list.Active() || list.IsEmpty() || !Database1.Connected())
        return QString();
    try {
        const payments::TSentFile file = payments::TPaymentFileRegistry(Database1).LastFile(
            QString::fromLatin1(OrderTableName(page.Kind)),
            {CurrentID(list), RecordFingerprint(list)});
        return file.FileName.isEmpty()
                   ? QString()
                   : QStringLiteral("Изпратено във файл %1").arg(file.Describe());
    } catch (const std::exception&) {
        return QString(); // the marker is a hint; a read that fails leaves it out
    }
}

void TMain::ShowPaymentMarker() {
    if (!UStatusBarSec1 || FPaymentMarkerPanel < 0)
        return;
    const QString marker = PaymentMarker();
    UStatusBarSec1->Panel(FPaymentMarkerPanel)->SetText(marker);
}

void TMain::FlatBtn3Click(QObject*) {
    WritePaymentFile();
}

bool TMain::WritePaymentFile() {
    TPage& page = ActivePage();
    const std::optional<TPaymentFileKind> kind = PaymentFileKind(page.Kind);
    if (!kind) {
        MessageDlg(QStringLiteral("Директните дебити не се изпращат във файл за банката: файлът "
                                  "носи кредитни преводи и бюджетни плащания."),
                   mtInformation, mbOK);
        return false;
    }
    if (RefusedReadOnly())
        return false;
    TQuery& list = *page.List;
    if (!list.Active() || list.IsEmpty()) {
        MessageDlg(QStringLiteral("Няма нареждания за файла за банката."), mtInformation, mbOK);
        return false;
    }

    // 1. The marked orders, or the current one.
    TPaymentBatch batch;
    batch.Kind = page.Kind;
    {
        TBookmarkGuard back(list);
        TBookmarkList& marked = page.Grid->SelectedRows();
        marked.Refresh();
        if (marked.Count() > 0) {
            TCursorGuard hourglass;
            TDisableControlsGuard<TDataSet> quiet(&list);
            for (int i = 0; i < marked.Count(); ++i) {
                list.GotoBookmark(marked.Items(i));
                batch.Add(list);
            }
        } else {
            batch.Add(list);
        }
    }

    // 2. Dates that are empty or past move to the next business day, when the operator agrees.
    const QDate today = QDate::currentDate();
    if (const std::vector<int> moved = batch.DatesToMove(today); !moved.empty()) {
        const QDate next = payments::NextBusinessDay(today);
        if (MessageDlg(DatesQuestion(batch, moved, next), mtConfirmation, mbYes | mbNo) != mrYes)
            return false;
        batch.MoveDates(moved, next);
    }

    // 3. Every order checked; all faults in one message.
    const TPaymentFileOptions options = TPaymentFileOptions::Load();
    payments::TCheckOptions checks;
    checks.Today = today;
    checks.Set = options.Settings.Set;
    checks.Banks = &BankCodes();
    std::vector<payments::TPaymentFault> faults;
    {
        TCursorGuard hourglass;
        for (const payments::TPaymentOrder& order : batch.Orders)
            payments::PreparePayment(order, checks, faults);
    }
    if (!faults.empty()) {
        // Orders in leva: the euro conversion is offered on the same orders.
        const bool lev =
            std::any_of(faults.begin(), faults.end(),
                        [](const payments::TPaymentFault& f) { return f.CurrencyBGN; });
        if (!lev)
            MessageDlg(FaultsMessage(faults, false), mtError, mbOK);
        else if (MessageDlg(FaultsMessage(faults, true), mtConfirmation, mbYes | mbNo) == mrYes)
            N9Click();
        return false;
    }

    // 4. Orders in a file already: asked first.
    payments::TPaymentFileRegistry registry(Database1);
    if (const auto sent = registry.SentFiles(batch.TableName(), batch.Fingerprints);
        !sent.empty() &&
        MessageDlg(SentBeforeMessage(batch, sent), mtConfirmation, mbYes | mbNo) != mrYes)
        return false;

    // 5. Where: ZOREL_PAYMENT_FILE, else the folder the operator picked once.
    QString path = qEnvironmentVariable("ZOREL_PAYMENT_FILE");
    if (path.isEmpty()) {
        TPaymentFileOptions chosen = options;
        if (chosen.Folder.isEmpty() || !QFileInfo(chosen.Folder).isDir()) {
            chosen.Folder = QFileDialog::getExistingDirectory(
                this, QStringLiteral("Папка за файловете за банката"), QDir::homePath());
            if (chosen.Folder.isEmpty())
                return false;
            chosen.SaveFolder();
        }
        path = payments::NextPaymentFileName(chosen.Folder, today);
    }

    // 6. Written, checked against the schema, renamed into place, remembered.
    payments::TPaymentFileResult result;
    {
        TCursorGuard hourglass;
        result = payments::WritePaymentFile(batch.Orders, options.Settings, checks,
                                            QDateTime::currentDateTime(), path);
    }
    if (!result.Faults.empty()) {
        MessageDlg(FaultsMessage(result.Faults, false), mtError, mbOK);
        return false;
    }
    if (!result.SchemaFault.isEmpty()) {
        MessageDlg(SchemaFaultMessage(result, options.Settings), mtError, mbOK);
        return false;
    }
    if (!result.WriteError.isEmpty()) {
        MessageDlg(QStringLiteral("Файлът за банката %1 не може да бъде записан: %2. Нищо не е "
                                  "записано.")
                       .arg(QDir::toNativeSeparators(path), result.WriteError),
                   mtError, mbOK);
        return false;
    }
    // The file is written: its record waits for a lock held meanwhile (the day's copy, another
    // program) rather than leave the orders unmarked.
    WhileBusy([&] {
        registry.Record(
            {QFileInfo(path).absoluteFilePath(), QDateTime::currentDateTime(), result.MsgId},
            batch.TableName(), batch.Fingerprints, result.Cents);
    });
    ShowPaymentMarker();
    ShowNotice(QStringLiteral("Файл за банката: %1, %2 нареждания")
                   .arg(QFileInfo(path).fileName())
                   .arg(result.Count));
    MessageDlg(WrittenMessage(result, path), mtInformation, mbOK);
    return true;
}
