#pragma once
// The main window: three pages of orders, one filter bar over all of them, the print settings,
// and the commands that add, edit, delete and print orders.
#include <QDate>
#include <QPoint>
#include <QSet>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/BankDetails.h"
#include "app/OrderTables.h"
#include "platform/base/Keys.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Form.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QTabWidget;
class TColumn;
class TDBNavigator;
class TDateTimePicker;
class TFindFirstNextAdv;
class TFlatBtn;
class TFolderLock;
class TInputHold;
class TKelEdit;
class TKelLinkLabel;
class TKelDBGrid;
class TMenuItem;
class TPaperFormEdit;
class TPopupMenu;
class TServerWatch;
class TSpinEdit;
class TStoreForm;
class TUStatusBarSec;
enum TKelDBSortDest : std::uint8_t;

class TMain : public TForm {
    Q_OBJECT
public:
    explicit TMain(QWidget* parent = nullptr);
    ~TMain() override;
    QString ClassName() const override { return QStringLiteral("TMain"); }

    // Connection and datasets, for the window's whole life.
    TDatabase Database1{QStringLiteral("ZOREL")};
    TQuery qryPlNarData, qryKrPrevData, qryDirDebData, qryPol;
    TTable tblPlNarDataEdit, tblKrPrevDataEdit, tblDirDebDataEdit;
    TDataSource dsPlNarData, dsKrPrevData, dsDirDebData;
    TDataSource dsPlNarDataEdit, dsKrPrevDataEdit, dsDirDebDataEdit, dsPol;

    // Controls.
    TDBNavigator* DBNavigator = nullptr;
    TFindFirstNextAdv* FindFirstNextAdv1 = nullptr;
    TFlatBtn* FlatBtn2 = nullptr;
    TFlatBtn* FlatBtn3 = nullptr; // „Файл за банката“
    TKelLinkLabel* KelLinkLabel1 = nullptr;
    TFlatBtn* FlatBtn1 = nullptr;
    QGroupBox* GroupBoxFilter = nullptr;
    QCheckBox* CheckBoxPol = nullptr;
    TKelEdit* KelEditPol = nullptr;
    QCheckBox* CheckBoxOt = nullptr;
    TDateTimePicker* DateTimePicker1 = nullptr;
    QCheckBox* CheckBoxDo = nullptr;
    TDateTimePicker* DateTimePicker2 = nullptr;
    QGroupBox* GroupBoxSettings = nullptr;
    TSpinEdit* SpinEdit1 = nullptr;
    TSpinEdit* SpinEdit2 = nullptr;
    TSpinEdit* SpinEdit3 = nullptr;
    TSpinEdit* SpinEdit4 = nullptr;
    TSpinEdit* SpinEdit5 = nullptr;
    TSpinEdit* SpinEdit6 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    TKelDBGrid* KelDBGrid1 = nullptr;
    TKelDBGrid* KelDBGrid2 = nullptr;
    TKelDBGrid* KelDBGrid3 = nullptr;
    TUStatusBarSec* UStatusBarSec1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    // The operator's settings: geometry, grid columns, filter boxes, page, dates, search bar;
    // the recipient and the print settings through StoreForm1Save and StoreForm1Load.
    TStoreForm* StoreForm1 = nullptr;
    TMenuItem *N1 = nullptr, *N4 = nullptr, *N5 = nullptr, *N2 = nullptr, *N3 = nullptr,
              *N6 = nullptr, *N7 = nullptr, *N8 = nullptr;
    // „Преизчисляване в евро“.
    TMenuItem* N9 = nullptr;
    // „Експорт в CSV“, „Импорт от CSV“, „Възстановяване от резервно копие“.
    TMenuItem *N10 = nullptr, *N11 = nullptr, *N12 = nullptr, *N14 = nullptr;
    // „Файл за банката“.
    TMenuItem* N20 = nullptr;

    // The printing library and its entry point; the name is a setting so that a test can point it
    // elsewhere.
    QString PrintLibraryName = QStringLiteral("libTovrak.so");
    static constexpr const char* PrintEntryPoint = "PrintStandartTovrak";
    static constexpr const char* JobFileName = "ZOREL.txt";
    // The maker's web address, the caption of the link label.
    static constexpr const char* WebAddress = "zorel.example.bg";
    // Today's date, a setting so that a test can choose the day.
    std::function<QDate()> Today = [] { return QDate::currentDate(); };
    // The first day of the euro: a new order filled from one in leva made on it or later asks
    // whether to convert.
    static QDate EuroDay() { return QDate(2026, 1, 1); }

    // Handlers.
    void FormShow();
    void FormClose(TCloseAction& action);
    // Saves the operator's settings as closing the window does: on close, on the end signal and
    // when the session manager asks the programs to keep their data before a logout.
    void SaveSettings();
    void FlatBtn1Click(QObject* sender);
    void FlatBtn2Click(QObject* sender);
    // „Файл за банката“ (the button and the menu item N20).
    void FlatBtn3Click(QObject* sender);
    void PageControl1Change();
    void PopupMenu1Popup(QObject* sender);
    void CheckBoxPolClick();
    void CheckBoxOtClick();
    void CheckBoxDoClick();
    void DateTimePickerChange();
    void KelEditPolChoise(TDataSet& dataSet);
    void KelEditPolEditKeyDown(WORD& key, TShiftState shift);
    void KelDBGrid1Sort(TColumn* column, TColumn* oldSortColumn, TKelDBSortDest& sortDest);
    void KelDBGrid2Sort(TColumn* column, TColumn* oldSortColumn, TKelDBSortDest& sortDest);
    void KelDBGrid3Sort(TColumn* column, TColumn* oldSortColumn, TKelDBSortDest& sortDest);
    void N4Click();
    void N5Click();
    void N2Click();
    void N3Click();
    void N7Click();
    void StoreForm1Save(QStringList& OtherSettings);
    void StoreForm1Load(QStringList& OtherSettings);
    // Clears the marks and the block of the active page's grid, as Alt+F4 does where no window
    // manager takes that key.
    void N8Click();
    // The CSV of the active page's marked orders (all of them when none is marked) into a file
    // the operator names; false (told) when it cannot be written.
    void N10Click();
    bool ExportCsv(const QString& file);
    // Orders of a CSV file added to the active page's table after the checks, a question about
    // those already there and a backup; returns how many were added.
    void N11Click();
    int ImportCsv(const QString& file);
    // A backup picked from the list put back after a question, the current file copied first.
    void N12Click();
    bool RestoreBackup(const QString& file);
    // The old program's tables and window settings from a folder picked in a dialog.
    void N14Click();
    bool ImportParadox(const QString& folder);
    // Asks for the old program's folder; a test answers instead.
    std::function<QString()> OnChooseFolder;
    // Asks for a file to write (save) or read; a test answers instead.
    std::function<QString(bool save, const QString& suggested)> OnChooseFile;
    QString ChooseFile(bool save, const QString& suggested);
    // The IBAN check; on a value that passes, the Bulgarian structure's warning, then the BIC and
    // bank boxes filled from the bank table.
    void FieldIBANChange(TField* sender);
    // A word of a text box that mixes Cyrillic and Latin letters: a warning naming the letters,
    // the value kept.
    void FieldScriptChange(TField* sender);
    // The check digits of the budget order's ЕИК, ЕГН and ЛНЧ: a warning, the value kept.
    void FieldIdentityChange(TField* sender, TIdentityKind kind);
    // The bank table, read on first use; what it skipped is told once.
    const bgbank::TBankCodes& BankCodes();
    // The currency box takes ISO 4217 codes: „лв“ becomes BGN (told in the status bar), a code
    // in small letters its capitals.
    void FieldCurrencyChange(TField* sender);
    // A payment type code on a recipient account whose type is not 84: a warning, the code kept.
    void FieldPaymentTypeChange(TField* sender);
    // Converts the marked orders of the active page (or the current one) that are in BGN to EUR
    // at 1.95583, after a question that tells how many and the totals before and after; a backup
    // copy of the order file first, then all of them in one transaction.
    void N9Click();

    // What a key pressed in a list does: passed on to the grid, opens the current order as
    // „Редакция“ (Enter), or refused with ListEditRefusal (the keys that would change the
    // read-only list: F2, Insert, F5, F6, and typing, told once a word).
    enum TListKeyAction { lkPass, lkEditOrder, lkRefuse, lkTyping };
    static TListKeyAction ListKeyAction(WORD key, TShiftState shift, const QString& text);
    static constexpr const char* ListEditRefusal =
        "Нарежданията се променят през менюто с десния бутон: Нов, Редакция, Изтриване.";
    // Shown in an empty list while its table holds no order.
    static constexpr const char* EmptyListHint =
        "Няма нареждания. Ново нареждане: десен бутон → Нов → празна бланка.";
    // Opens the active list's current order for editing; nothing on an empty list.
    void EditCurrentOrder();

    // The sort lines of the pages, "order by <field>[ desc]" or empty.
    QString FSortPlNarData, FSortKrPrevData, FSortDirDebData;

    // What belongs to one page of the window.
    struct TPage {
        int Index;
        TOrderKind Kind;
        TKelDBGrid* Grid;
        TDataSource* ListSource;
        TQuery* List;
        TTable* EditTable;
        TDataSource* EditSource;
        QString* Sort;
        const TOrderKindInfo& Info() const { return OrderKindInfo(Kind); }
    };
    TPage& Page(int index);
    TPage& ActivePage();
    // The ID of a list's current row, 0 when the list is empty or closed.
    static int CurrentID(const TQuery& list);

    // Whether a list is still being read beside the window, or lists are still opening in
    // their order.
    bool ReadsPending() const;
    void RefreshPlNarData(bool Force, int LocateID);
    void RefreshKrPrevData(bool Force, int LocateID);
    void RefreshDirDebData(bool Force, int LocateID);
    // The filter in force in words, for a report's heading: the recipient and the dates ticked;
    // empty when none is.
    QString ReportFilterText() const;
    // Writes the print job file for the active page (in the current working folder). False, with
    // the message shown and no file written, when a value of an order is longer than its print
    // width.
    bool WriteJobFile();
    // The most copies of each order one print takes.
    static constexpr int MaxCopies = 99;
    // Writes the payment file of the active page's marked orders (or the current one): dates
    // asked about, every order checked, a second file asked about, the file written where
    // ZOREL_PAYMENT_FILE or the chosen folder says and remembered. False when nothing was written.
    bool WritePaymentFile();
    // „Изпратено във файл …“ for the current order of the active page, when it was sent as it
    // stands; empty otherwise.
    QString PaymentMarker();
    // Another instance writes to the data folder and the operator chose to look only: every
    // command that writes is disabled and the kept settings are not written.
    bool ReadOnly() const { return FReadOnly; }
    // How long a step waits for a lock that another program holds on the order file, in ms.
    int BusyWaitLimit = 20000;
    // Runs a step that reads or writes the order file; while another program holds the file's
    // lock, says so on the status bar, shows the hourglass and tries again until the lock goes
    // (or BusyWaitLimit has passed: then the busy error escapes).
    void WhileBusy(const std::function<void()>& step);
    // A line on the status bar's last panel (a backup that failed, a read-only start).
    void ShowNotice(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateDataSets();
    void CreateListKeys();
    // The look-alike letters check on every text field of the edit tables, after their own
    // handlers.
    void AttachScriptCheck();
    void RefuseListEdit();
    void CreateControls();
    QWidget* CreateTopBar();
    void ApplyLinkColors();
    QWidget* CreateFilterBar();
    void CreatePages();
    void CreatePopupMenu();
    void CreateStoreForm();
    void PrepareDatabase();
    // Takes the data folder's lock; when another instance holds it, asks whether to look only or
    // to close. False when the window closes.
    bool TakeDataFolderLock(const QString& dataFolder);
    void EnterReadOnly();
    // True (with a message) in read-only mode, for the commands that write.
    bool RefusedReadOnly() const;
    void UpgradePlNarData();
    // True when this start has tables, columns or indexes to add (its day's copy comes first).
    bool StartWrites();
    void CreateListIndexes();
    // Reopens or re-sorts a page's list by the filter and its sort line, then goes back to the
    // row of locateID, reloads the recipient list (with `recipients`) and shows the empty hint:
    // Refresh at once, RefreshBeside with the rows read beside the window and `then` (or the
    // error box) after.
    using TThen = std::function<void(std::exception_ptr error)>;
    void Refresh(TPage& page, bool force, int locateID);
    void RefreshBeside(TPage& page, bool force, int locateID, bool recipients, TThen then);
    void FinishRefresh(TPage& page, int locateID, bool recipients, bool filtered);
    // An error of a read beside told in the error box.
    static void Report(std::exception_ptr error);
    static bool IsBusy(std::exception_ptr error);
    void UpdateEmptyHint(TPage& page, bool filtered);
    void RefreshAll();
    // Reopens the three lists, each on its own row; a list that fails is reported on its own.
    void OpenLists(bool force);
    // The lists in their order, read beside the window (see Main.cpp).
    void OpenListsInOrder(bool atStart);
    void OpenListStep(const std::vector<TPage*>& order, std::size_t step, unsigned run);
    // What ends a run of OpenListsInOrder, after its recipient list.
    TThen EndOfListsRun(unsigned run);
    // Gives back the input held while the active page's list was read.
    void ReleaseInput();
    void SortPage(TPage& page, TColumn* column, TColumn* oldSortColumn, TKelDBSortDest& sortDest);
    void NewOrder(bool initialised);
    // Opens the page's edit table on the list's current order; tells of an error when the order
    // is not there any more.
    bool FindCurrentOrder(TPage& page);
    // Shows the edit form; "Запис" posts the order (a failure keeps the form open) and the list
    // is reopened on the row that is current.
    void RunEditForm(TPage& page, TPaperFormEdit& form);
    std::unique_ptr<TPaperFormEdit> CreateEditForm(const TPage& page);
    // The budget order's currency, payment type and identifier rules on the edit tables.
    void AttachOrderRules();
    // Before "Запис" posts a budget order: the question when an 8x recipient account has no
    // identifier of the liable person; No aborts the save and keeps the form open.
    void ConfirmBeforeSave(const TPage& page);
    // A new order filled from one in BGN, made on the euro's first day or later: asks whether to
    // convert its amount to EUR.
    void OfferEuroConversion(TPage& page);
    // Copies the list's current order into the new row; a value its field refuses (stored by an
    // older version) is left out and told, instead of ending the command.
    void CopyCurrentOrder(TPage& page);
    void WriteJobLine(QStringList& lines, const TQuery& list) const;
    // "Копия" takes whole numbers from 1 to MaxCopies and "На стр." from 1 to the forms of the
    // active page's kind that fit an A4 sheet from "Отгоре" at "Мащаб Y"; a refused typing is told
    // on the status bar.
    void PreparePrintSettings();
    // Follows "Отгоре", "Мащаб Y" and the active page with the bound of "На стр.".
    void FollowPrintBounds();
    // The payment marker follows the current order of each list.
    void AttachPaymentMarker();
    void ShowPaymentMarker();
    std::vector<std::unique_ptr<TDataLink>> FPaymentMarkerLinks;
    int FPaymentMarkerPanel = -1;
    // Rebuilds the recipient list from the three tables, read beside the window, when orders
    // changed since it was built.
    void ReloadRecipientsBeside(TThen then);
    // Runs a handler; an error that escapes it reaches the standard error box.
    static void Guarded(const std::function<void()>& handler);
    // The orders on a server (MainServer.cpp): other operators' changes refresh the lists, a
    // connection that goes away is told and made again.
    void WatchServer();
    void RefreshChangedLists(const QSet<QString>& tables);
    // Reopens a list on its current row with its marked rows marked again.
    void RefreshKeepingMarks(TPage& page);
    // Runs a save or delete of an edit table: another operator's change or delete since the form
    // opened, and a lost connection, are told in the operator's terms.
    void StoreGuarded(TTable& table, const std::function<void()>& store);

    TPage FPages[3];
    // The file's change stamp when the recipient list was last built.
    std::optional<TDatabase::TChangeStamp> FRecipientsStamp;
    unsigned FListsRun = 0;     // the lists' opening in order under way (a later one takes over)
    bool FListsRunning = false; // until its recipient list is read
    std::unique_ptr<TInputHold> FInputHold;
    // A search of a list longer than this shows the progress window with its interrupt button.
    static constexpr int SearchProgressFrom = 100000;
    bool FShown = false;
    QPoint FListMouse;           // where the last press on a list was, in grid coordinates
    bool FTypingRefused = false; // the refusal of typing was told for the word being typed
    bool FReadOnly = false;
    bool FClosing = false; // the operator chose to close at start: nothing is saved
    std::unique_ptr<TFolderLock> FLock;
    QString FDatabaseUrl; // the orders' server, empty for the data folder's file
    std::unique_ptr<TServerWatch> FServerWatch;
    std::optional<bgbank::TBankCodes> FBankCodes;
    // The payment type warning last shown for the order being edited, not shown twice.
    QString FPaymentTypeWarning;
};
