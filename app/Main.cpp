#include "app/Main.h"
#include "app/Backups.h"
#include "app/PaymentFileOrders.h"
#include "app/ProgramIcon.h"
#include "app/ServerDatabase.h"
#include "app/ServerWatch.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QSessionManager>
#include <QShortcut>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "components/controls/FieldsChoise.h"
#include "components/controls/FlatBtn.h"
#include "components/controls/UStatusBarSec.h"
#include "components/grid/KelDBGrid.h"
#include "components/lookup/KelEdit.h"
#include "components/lookup/KelLinkLabel.h"
#include "components/search/FindFirstNextAdv.h"
#include "components/store/StoreForm.h"
#include "platform/db/DatabaseError.h"
#include "platform/os/AppFolder.h"
#include "platform/os/FolderLock.h"
#include "platform/ui/AccessibleButtons.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guards.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/SpinEdit.h"

// Holds the operator's input to the window while `holding` says so (the active page's list is
// being read) and gives it back, in its order, once the rows are there: a click or a key then
// lands on the rows it was meant for. Closing does not wait: it needs no rows, and the reads of
// the window's lists are stopped when they end.
class TInputHold : public QObject {
public:
    TInputHold(QWidget* window, std::function<bool()> holding)
        : FWindow(window), FHolding(std::move(holding)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    void Release() {
        if (FHolding())
            return;
        auto held = std::move(FHeld);
        FHeld.clear();
        for (auto& [target, event] : held)
            if (target)
                QCoreApplication::postEvent(target, event.release());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            break;
        default:
            return false;
        }
        if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != FWindow)
            return false;
        // Behind input already held, later input waits too.
        if (FHeld.empty() && !FHolding())
            return false;
        FHeld.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
        return true;
    }

private:
    QWidget* FWindow;
    std::function<bool()> FHolding;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> FHeld;
};

TMain::TMain(QWidget* parent) : TForm(parent) {
    // The filter's check boxes run their handlers also when ticked through the accessibility bus.
    InstallAccessibleButtons();
    // Every window of the program carries its icon, the print preview's included.
    QGuiApplication::setWindowIcon(ProgramIcon());
    setWindowIcon(ProgramIcon());
    SetName(QStringLiteral("Main"));
    SetCaption(QStringLiteral("ЗОРЕЛ"));
    SetApplicationTitle(QStringLiteral("ЗОРЕЛ"));
    // Fits a 1366×768 screen at 125 % (1093×614) with a panel and a title bar.
    resize(781, 540);
    CreateDataSets();
    CreateControls();
    CreateListKeys();
    CreateStoreForm();
    FPages[0] = {0,
                 TOrderKind::PlNarData,
                 KelDBGrid1,
                 &dsPlNarData,
                 &qryPlNarData,
                 &tblPlNarDataEdit,
                 &dsPlNarDataEdit,
                 &FSortPlNarData};
    FPages[1] = {1,
                 TOrderKind::KrPrevData,
                 KelDBGrid2,
                 &dsKrPrevData,
                 &qryKrPrevData,
                 &tblKrPrevDataEdit,
                 &dsKrPrevDataEdit,
                 &FSortKrPrevData};
    FPages[2] = {2,
                 TOrderKind::DirDebData,
                 KelDBGrid3,
                 &dsDirDebData,
                 &qryDirDebData,
                 &tblDirDebDataEdit,
                 &dsDirDebDataEdit,
                 &FSortDirDebData};
    AttachOrderRules();
    AttachScriptCheck();
    AttachPaymentMarker();
    // F1 anywhere opens the manual; Ctrl+Q closes as „Изход“ does.
    QCoreApplication::instance()->installEventFilter(this);
    // Installed after: sees the input first.
    FInputHold =
        std::make_unique<TInputHold>(this, [this] { return ActivePage().List->ReadPending(); });
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, [this] { FlatBtn1Click(FlatBtn1); });
    OnShow = [this] {
        if (!FShown) {
            FShown = true;
            Guarded([this] { FormShow(); });
        }
    };
    OnClose = [this](TCloseAction& action) { FormClose(action); };
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager&) { SaveSettings(); });
    SetBackupNotice([this](const QString& message) { ShowNotice(message); });
}

void TMain::ShowNotice(const QString& message) {
    UStatusBarSec1->Panel(2)->SetText(message);
    UStatusBarSec1->setToolTip(message);
}

TMain::~TMain() {
    StopDayCopy();
    SetBackupNotice({});
}

void TMain::Guarded(const std::function<void()>& handler) {
    CallGuarded([&] {
        handler();
        return true;
    });
}

TMain::TPage& TMain::Page(int index) {
    return FPages[index < 0 || index > 2 ? 0 : index];
}

TMain::TPage& TMain::ActivePage() {
    return Page(PageControl1->currentIndex());
}

int TMain::CurrentID(const TQuery& list) {
    if (!list.Active() || list.IsEmpty())
        return 0;
    return int(list.FieldByName(QStringLiteral("ID"))->AsInteger());
}

// ---- datasets ----------------------------------------------------------------------------

void TMain::CreateDataSets() {
    const struct {
        TOrderKind Kind;
        TQuery& List;
        const char* ListName;
        TTable& Edit;
        const char* EditName;
        TDataSource& ListSource;
        TDataSource& EditSource;
    } pages[] = {
        {TOrderKind::PlNarData, qryPlNarData, "qryPlNarData", tblPlNarDataEdit, "tblPlNarDataEdit",
         dsPlNarData, dsPlNarDataEdit},
        {TOrderKind::KrPrevData, qryKrPrevData, "qryKrPrevData", tblKrPrevDataEdit,
         "tblKrPrevDataEdit", dsKrPrevData, dsKrPrevDataEdit},
        {TOrderKind::DirDebData, qryDirDebData, "qryDirDebData", tblDirDebDataEdit,
         "tblDirDebDataEdit", dsDirDebData, dsDirDebDataEdit},
    };
    for (const auto& page : pages) {
        DefineListQuery(page.List, page.Kind, &Database1);
        page.List.Name = QString::fromLatin1(page.ListName);
        DefineEditTable(page.Edit, page.Kind, &Database1);
        page.Edit.Name = QString::fromLatin1(page.EditName);
        page.ListSource.SetDataSet(&page.List);
        page.EditSource.SetDataSet(&page.Edit);
    }
    // The IBAN check runs on the edit tables only.
    const std::pair<TTable*, const char*> ibanFields[] = {
        {&tblPlNarDataEdit, "f5"},   {&tblPlNarDataEdit, "f22"}, {&tblKrPrevDataEdit, "F5"},
        {&tblKrPrevDataEdit, "F13"}, {&tblDirDebDataEdit, "F5"}, {&tblDirDebDataEdit, "F13"}};
    for (const auto& [table, name] : ibanFields)
        table->FieldByName(QString::fromLatin1(name))->OnChange = [this](TField* f) {
            FieldIBANChange(f);
        };
    for (const TIdentityField& identity : IdentityFields(TOrderKind::PlNarData))
        tblPlNarDataEdit.FieldByName(QString::fromLatin1(identity.Field))->OnChange =
            [this, kind = identity.Kind](TField* f) { FieldIdentityChange(f, kind); };
    dsPlNarData.Name = "dsPlNarData";
    dsKrPrevData.Name = "dsKrPrevData";
    dsDirDebData.Name = "dsDirDebData";

    qryPol.Name = QStringLiteral("qryPol");
    qryPol.Database = &Database1;
    qryPol.SQL = QStringList{"select F4 from PlNarData", "union ", "select F4 from KrPrevData",
                             "union", "select F4 from DirDebData"};
    qryPol.AddField(QStringLiteral("F4"), TFieldType::ftString, 26)
        ->SetDisplayLabel(QStringLiteral("Получател"));
    dsPol.SetDataSet(&qryPol);
}

// ---- start-up and closing ----------------------------------------------------------------

void TMain::FormShow() {
    const QString dataFolder = ApplicationFolder() + QStringLiteral("data");
    QDir().mkpath(dataFolder);
    // Orders on a server need no lock of the data folder: the server keeps the writers apart.
    if (!CallGuarded([this] {
            FDatabaseUrl = OrderDatabaseUrl();
            return true;
        }))
        return;
    if (FDatabaseUrl.isEmpty() && !TakeDataFolderLock(dataFolder))
        return;
    // The operator's settings come back before the filter controls get their handlers, so that
    // restoring them refreshes nothing.
    StoreForm1->Load(0);
    connect(CheckBoxPol, &QCheckBox::clicked, this,
            [this] { Guarded([this] { CheckBoxPolClick(); }); });
    connect(CheckBoxOt, &QCheckBox::clicked, this,
            [this] { Guarded([this] { CheckBoxOtClick(); }); });
    connect(CheckBoxDo, &QCheckBox::clicked, this,
            [this] { Guarded([this] { CheckBoxDoClick(); }); });
    for (TDateTimePicker* picker : {DateTimePicker1, DateTimePicker2})
        picker->OnChange = [this](QObject*) { Guarded([this] { DateTimePickerChange(); }); };
    KelEditPol->SetEnabled(CheckBoxPol->isChecked());
    DateTimePicker1->setEnabled(CheckBoxOt->isChecked());
    DateTimePicker2->setEnabled(CheckBoxDo->isChecked());
    PreparePrintSettings();
    PageControl1Change();
    // A database that cannot be prepared is reported once; the window stays for closing it.
    if (!CallGuarded([this] {
            WhileBusy([this] { PrepareDatabase(); });
            return true;
        }))
        return;
    OpenListsInOrder(true);
}

// The order in which the lists open: the active page's list, the other pages' lists in page
// order, then the recipient list, which reads F4 of every order. Each list is read beside the
// window, which paints and takes input meanwhile (input for the active page waits for its rows).
// At start each step begins when the one before has its rows, so that the first list has the
// machine to itself; after a change of the filter the three lists start at once, in that order,
// each on its current row, and the recipient list when they have their rows. A list that fails
// is reported on its own and the others still open; a busy file at start is waited for.
void TMain::OpenListsInOrder(bool atStart) {
    std::vector<TPage*> order{&ActivePage()};
    for (TPage& page : FPages)
        if (&page != order.front())
            order.push_back(&page);
    const unsigned run = ++FListsRun;
    FListsRunning = true;
    if (atStart)
        return OpenListStep(order, 0, run);
    auto left = std::make_shared<std::size_t>(order.size());
    for (TPage* page : order) {
        const TThen then = [this, left, run](std::exception_ptr error) {
            Report(error);
            if (--*left == 0 && run == FListsRun)
                ReloadRecipientsBeside(EndOfListsRun(run));
        };
        try {
            RefreshBeside(*page, false, CurrentID(*page->List), false, then);
        } catch (...) { // refused before its read started
            then(std::current_exception());
        }
    }
}

void TMain::OpenListStep(const std::vector<TPage*>& order, std::size_t step, unsigned run) {
    if (run != FListsRun)
        return; // a later run took over
    if (step == order.size())
        return ReloadRecipientsBeside(EndOfListsRun(run));
    TPage& page = *order[step];
    const TThen then = [this, &page, order, step, run](std::exception_ptr error) {
        if (error && IsBusy(error)) {
            error = nullptr;
            try {
                WhileBusy([&] { Refresh(page, true, 0); });
            } catch (...) {
                error = std::current_exception();
            }
        }
        Report(error);
        // The next step after a turn of the event loop: the window paints what it has first.
        QMetaObject::invokeMethod(
            this, [this, order, step, run] { OpenListStep(order, step + 1, run); },
            Qt::QueuedConnection);
    };
    try {
        RefreshBeside(page, true, 0, false, then);
    } catch (...) { // refused before its read started
        then(std::current_exception());
    }
}

TMain::TThen TMain::EndOfListsRun(unsigned run) {
    return [this, run](std::exception_ptr error) {
        Report(error);
        if (run == FListsRun)
            FListsRunning = false;
    };
}

bool TMain::IsBusy(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const EDatabaseError& e) {
        return e.Busy();
    } catch (const std::exception&) { // EError and the like: not the file's lock
        return false;
    }
}

bool TMain::ReadsPending() const {
    return FListsRunning || qryPol.ReadPending() ||
           std::any_of(std::begin(FPages), std::end(FPages),
                       [](const TPage& page) { return page.List->ReadPending(); });
}

void TMain::ReleaseInput() {
    if (FInputHold)
        FInputHold->Release();
}

void TMain::OpenLists(bool force) {
    for (TPage& page : FPages)
        Guarded([&] { Refresh(page, force, CurrentID(*page.List)); });
}

bool TMain::TakeDataFolderLock(const QString& dataFolder) {
    FLock = std::make_unique<TFolderLock>(dataFolder);
    switch (FLock->Acquire()) {
    case TFolderLock::Acquired:
        return true;
    case TFolderLock::TakenOver: {
        const QString note =
            QStringLiteral("Предишната работа с тези данни (%1) не е завършила нормално; "
                           "ЗОРЕЛ я поема.")
                .arg(FLock->Owner().Describe());
        std::fprintf(stderr, "zorel: %s\n", note.toLocal8Bit().constData());
        ShowNotice(note);
        return true;
    }
    case TFolderLock::HeldByOther: {
        const QString question =
            QStringLiteral("ЗОРЕЛ вече работи с тези данни (%1).\n\n"
                           "Да се отворят ли данните само за четене? С „Не“ програмата се "
                           "затваря.")
                .arg(FLock->Owner().Describe());
        FLock.reset();
        if (MessageDlg(question, mtConfirmation, mbYes | mbNo) != mrYes) {
            FClosing = true;
            QTimer::singleShot(0, this, [this] { close(); });
            return false;
        }
        EnterReadOnly();
        return true;
    }
    case TFolderLock::Failed:
        break;
    }
    // No lock can be made there (a read-only folder): nothing is written either.
    const QString note = FLock->ErrorText();
    std::fprintf(stderr, "zorel: %s\n", note.toLocal8Bit().constData());
    FLock.reset();
    EnterReadOnly();
    ShowNotice(note);
    return true;
}

void TMain::EnterReadOnly() {
    FReadOnly = true;
    Database1.Close();
    Database1.ReadOnly = true;
    SetCaption(QStringLiteral("ЗОРЕЛ – само за четене"));
    ShowNotice(QStringLiteral("Само за четене: данните се променят от друг екземпляр на ЗОРЕЛ."));
}

namespace {

// Keeps the pages from painting while the order file is locked by another program: a list that
// paints reads its rows from the file.
class TPagesPaintGuard : public QObject {
public:
    explicit TPagesPaintGuard(QWidget* pages) : FPages(pages) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TPagesPaintGuard() override {
        QCoreApplication::instance()->removeEventFilter(this);
        FPages->update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            return widget == FPages || FPages->isAncestorOf(widget);
        }
        return false;
    }

private:
    QWidget* FPages;
};

} // namespace

void TMain::WhileBusy(const std::function<void()>& step) {
    QElapsedTimer waited;
    waited.start();
    const int timeout = Database1.BusyTimeout();
    std::optional<TCursorGuard> hourglass;
    std::optional<TPagesPaintGuard> quietPages;
    // Short waits inside SQLite, the rest of the window repainted between them; no input is
    // taken meanwhile.
    Database1.SetBusyTimeout(std::min(timeout, 250));
    auto restore = qScopeGuard([&] {
        Database1.SetBusyTimeout(timeout);
        quietPages.reset();
        if (hourglass)
            ShowNotice(QString());
    });
    for (;;) {
        try {
            step();
            return;
        } catch (const EDatabaseError& e) {
            // The day's copy beside holds the file till it ends: that wait does not count.
            if (!e.Busy() || (waited.elapsed() >= BusyWaitLimit && !DayCopyRunning()))
                throw;
        }
        if (DayCopyRunning())
            waited.restart();
        if (!hourglass) {
            hourglass.emplace();
            quietPages.emplace(PageControl1);
            ShowNotice(DayCopyRunning()
                           ? QStringLiteral("Прави се резервното копие на деня. "
                                            "ЗОРЕЛ записва веднага щом то завърши…")
                           : QStringLiteral("Файлът с нарежданията е зает от друга програма. "
                                            "ЗОРЕЛ изчаква да се освободи…"));
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(50);
    }
}

bool TMain::RefusedReadOnly() const {
    if (!FReadOnly)
        return false;
    MessageDlg(QStringLiteral("Данните са отворени само за четене: ЗОРЕЛ вече работи с тях."),
               mtInformation, mbOK);
    return true;
}

void TMain::PrepareDatabase() {
    const QString dataFolder = ApplicationFolder() + QStringLiteral("data");
    const QString tempFolder = ApplicationFolder() + QStringLiteral("temp");
    QDir().mkpath(dataFolder);
    QDir().mkpath(tempFolder);
    Database1.Close();
    Database1.SetPath(dataFolder);
    Database1.PrivateDir = tempFolder;
    Database1.SetUrl(FDatabaseUrl);
    if (FReadOnly)
        return; // tables, upgrade and indexes are the writer's
    if (Database1.IsServer()) {
        // Missing tables are made where the operator's role may (else the message says to run
        // the administrator's setup); the indexes and the change notices are the setup's. Copies
        // are the server's own (pg_dump).
        for (TTable* table : {&tblPlNarDataEdit, &tblKrPrevDataEdit, &tblDirDebDataEdit})
            if (!table->Exists())
                table->CreateTable();
        UpgradePlNarData();
        payments::TPaymentFileRegistry(Database1).Prepare();
        WatchServer();
        return;
    }
    // The file is read first, so that a lock held by another program is waited for here.
    Database1.TableNames();
    // With nothing to add the day's copy is made beside the window, so that the lists do not
    // wait for it; else it is made before this start writes anything.
    if (!StartWrites()) {
        StartDayCopyBeside(Database1);
        return;
    }
    BackupAtStart(Database1);
    for (TTable* table : {&tblPlNarDataEdit, &tblKrPrevDataEdit, &tblDirDebDataEdit})
        if (!table->Exists())
            table->CreateTable();
    UpgradePlNarData();
    CreateListIndexes();
    payments::TPaymentFileRegistry(Database1).Prepare();
}

bool TMain::StartWrites() {
    for (TTable* table : {&tblPlNarDataEdit, &tblKrPrevDataEdit, &tblDirDebDataEdit})
        if (!table->Exists())
            return true;
    return !PlNarDataHasCurrentFields(Database1) || !OrderIndexesExist(Database1) ||
           !payments::TPaymentFileRegistry(Database1).Prepared();
}

void TMain::CreateListIndexes() {
    CreateOrderIndexes(Database1);
}

void TMain::UpgradePlNarData() {
    if (PlNarDataHasCurrentFields(Database1))
        return;
    if (!Database1.IsServer())
        BackupBeforeBulkWork(Database1, QStringLiteral("schema-upgrade"));
    AddPlNarDataFields(Database1);
}

void TMain::PageControl1Change() {
    TPage& page = ActivePage();
    DBNavigator->SetDataSource(page.ListSource);
    UStatusBarSec1->SetDataSource(page.ListSource);
    FindFirstNextAdv1->SetDbGrid(page.Grid);
    FollowPrintBounds();
    ShowPaymentMarker();
    ReleaseInput();
}

void TMain::PopupMenu1Popup(QObject*) {
    const bool filled = ActivePage().List->RecordCount() > 0;
    N1->SetEnabled(!FReadOnly);
    N2->SetEnabled(filled && !FReadOnly);
    N3->SetEnabled(filled && !FReadOnly);
    N5->SetEnabled(filled && !FReadOnly);
    N9->SetEnabled(filled && !FReadOnly);
    N4->SetEnabled(!FReadOnly);
    N10->SetEnabled(ActivePage().List->Active());
    N11->SetEnabled(!FReadOnly);
    N12->SetEnabled(!FReadOnly && FDatabaseUrl.isEmpty()); // a server's copies are its own
    N14->SetEnabled(!FReadOnly);
    N7->SetEnabled(true);
    N20->SetEnabled(filled && !FReadOnly && PaymentFileKind(ActivePage().Kind).has_value());
}

void TMain::N7Click() {
    TFieldsChoise chooser(this);
    chooser.Execute(ActivePage().Grid);
}

void TMain::FormClose(TCloseAction&) {
    // An unfinished day's copy is left for the next start, before the data folder is let go.
    StopDayCopy();
    SaveSettings();
    if (FLock)
        FLock->Release();
}

void TMain::SaveSettings() {
    // Nothing to keep before the stored settings were restored: saving then would write the
    // initial ones over them. The kept settings are the writer's: a read-only instance leaves
    // them as they are.
    if (FShown && !FReadOnly && !FClosing)
        StoreForm1->Save(0);
}

// ---- kept settings ---------------------------------------------------------------------------

void TMain::CreateStoreForm() {
    StoreForm1 = new TStoreForm(this);
    StoreForm1->setObjectName(QStringLiteral("StoreForm1"));
    StoreForm1->TableNames = QStringLiteral("ZOREL_SF");
    StoreForm1->IniName = QStringLiteral("ZOREL_SF");
    StoreForm1->SaveOptions = SaveOption(soForm) | SaveOption(soFields) |
                              SaveOption(soCheckBoxses) | SaveOption(soPageControls) |
                              SaveOption(soDateTime) | SaveOption(soFindFirstNextAdv);
    StoreForm1->OnSave = [this](QStringList& settings) { StoreForm1Save(settings); };
    StoreForm1->OnLoad = [this](QStringList& settings) { StoreForm1Load(settings); };
    // The store finds the window's components by name, in their creation order.
    for (QObject* component : std::initializer_list<QObject*>{
             DBNavigator,     FindFirstNextAdv1, FlatBtn2,     KelLinkLabel1,   FlatBtn1,
             CheckBoxPol,     KelEditPol,        CheckBoxOt,   DateTimePicker1, CheckBoxDo,
             DateTimePicker2, SpinEdit1,         SpinEdit2,    SpinEdit3,       SpinEdit4,
             SpinEdit5,       SpinEdit6,         PageControl1, KelDBGrid1,      KelDBGrid2,
             KelDBGrid3,      UStatusBarSec1,    StoreForm1,   PopupMenu1})
        RegisterComponent(component);
}

// The spin edits of the print settings and their keys, in the order they are kept.
namespace {
const char* const PrintSettingKeys[] = {"Left", "Top", "ScaleX", "ScaleY", "Copies", "OnPage"};
}

void TMain::StoreForm1Save(QStringList& OtherSettings) {
    SetSettingValue(OtherSettings, QStringLiteral("Poluchatel"), KelEditPol->Text());
    const TSpinEdit* spins[] = {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4, SpinEdit5, SpinEdit6};
    for (int i = 0; i < 6; ++i)
        SetSettingValue(OtherSettings, QString::fromLatin1(PrintSettingKeys[i]), spins[i]->Text());
}

void TMain::StoreForm1Load(QStringList& OtherSettings) {
    KelEditPol->SetText(SettingValue(OtherSettings, QStringLiteral("Poluchatel")));
    TSpinEdit* spins[] = {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4, SpinEdit5, SpinEdit6};
    for (int i = 0; i < 6; ++i)
        if (const QString value =
                SettingValue(OtherSettings, QString::fromLatin1(PrintSettingKeys[i]));
            !value.isEmpty())
            spins[i]->SetText(value);
}

void TMain::FlatBtn1Click(QObject*) {
    close();
}
