// The main window's controls: top bar, filter bar, pages of grids, status bar, popup menu.
#include "app/Main.h"
#include "components/controls/FlatBtn.h"
#include "components/controls/UStatusBarSec.h"
#include "components/grid/KelDBGrid.h"
#include "components/lookup/KelEdit.h"
#include "components/lookup/KelLinkLabel.h"
#include "components/search/FindFirstNextAdv.h"
#include "platform/os/AppFolder.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DarkPalette.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/SpinEdit.h"
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

// ---- controls ----------------------------------------------------------------------------

void TMain::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreateTopBar());
    layout->addWidget(CreateFilterBar());
    CreatePages();
    layout->addWidget(PageControl1, 1);
    UStatusBarSec1 = new TUStatusBarSec(this);
    UStatusBarSec1->setObjectName(QStringLiteral("UStatusBarSec1"));
    UStatusBarSec1->Panel(0)->SetWidth(125);
    UStatusBarSec1->Panel(1)->SetWidth(125);
    UStatusBarSec1->AddPanel(); // notices: a backup that failed
    UStatusBarSec1->AddPanel(); // „Изпратено във файл …“ of the current order
    FPaymentMarkerPanel = 3;
    UStatusBarSec1->SetRecordCountText(QStringLiteral("Брой записи:"));
    UStatusBarSec1->SetRecordCurrentText(QStringLiteral("Текущ запис:"));
    layout->addWidget(UStatusBarSec1);
    CreatePopupMenu();
}

QWidget* TMain::CreateTopBar() {
    auto* bar = new QWidget(this);
    bar->setFixedHeight(42);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 4, 4);

    DBNavigator = new TDBNavigator(bar);
    DBNavigator->setObjectName(QStringLiteral("DBNavigator"));
    DBNavigator->SetFlat(true);
    DBNavigator->SetHints({QStringLiteral("Първи запис"), QStringLiteral("Предишен запис"),
                           QStringLiteral("Следващ запис"), QStringLiteral("Последен запис")});
    row->addWidget(DBNavigator);

    FindFirstNextAdv1 = new TFindFirstNextAdv(bar);
    FindFirstNextAdv1->setObjectName(QStringLiteral("FindFirstNextAdv1"));
    FindFirstNextAdv1->setFixedSize(250, 24);
    FindFirstNextAdv1->OnSearch = [this](QObject*) {
        const TQuery* list = ActivePage().List;
        FindFirstNextAdv1->SetShowFindForm(list->Active() &&
                                           list->RecordCount() > SearchProgressFrom);
    };
    row->addWidget(FindFirstNextAdv1);

    FlatBtn2 = new TFlatBtn(bar);
    FlatBtn2->setObjectName(QStringLiteral("FlatBtn2"));
    FlatBtn2->SetBtnCaption(QStringLiteral("Печат"));
    FlatBtn2->OnClick = [this](QObject* sender) { Guarded([&] { FlatBtn2Click(sender); }); };
    row->addWidget(FlatBtn2);

    KelLinkLabel1 = new TKelLinkLabel(bar);
    KelLinkLabel1->setObjectName(QStringLiteral("KelLinkLabel1"));
    KelLinkLabel1->SetCaption(QString::fromLatin1(WebAddress));
    QFont linkFont(QStringLiteral("MS Sans Serif"));
    linkFont.setPixelSize(16);
    linkFont.setBold(true);
    KelLinkLabel1->setFont(linkFont);
    ApplyLinkColors();
    KelLinkLabel1->setFixedSize(168, 20);
    row->addWidget(KelLinkLabel1);
    row->addStretch(1);

    FlatBtn1 = new TFlatBtn(bar);
    FlatBtn1->setObjectName(QStringLiteral("FlatBtn1"));
    FlatBtn1->SetBtnCaption(QStringLiteral("Изход"));
    FlatBtn1->OnClick = [this](QObject* sender) { FlatBtn1Click(sender); };
    row->addWidget(FlatBtn1);
    return bar;
}

void TMain::ApplyLinkColors() {
    // Blue on a light window; on a dark desktop theme a light blue that reads on it.
    const QColor color = ReadableColor(Qt::blue, palette());
    KelLinkLabel1->SetFontColor(color);
    KelLinkLabel1->SetLinkColor(color);
}

void TMain::changeEvent(QEvent* event) {
    TForm::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && KelLinkLabel1)
        ApplyLinkColors();
}

QWidget* TMain::CreateFilterBar() {
    auto* bar = new QWidget(this);
    bar->setFixedHeight(63);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 4, 2);

    GroupBoxFilter = new QGroupBox(QStringLiteral(" Филтър "), bar);
    auto* filter = new QGridLayout(GroupBoxFilter);
    filter->setContentsMargins(6, 0, 6, 2);
    filter->setVerticalSpacing(1);
    CheckBoxPol = new QCheckBox(QStringLiteral("Получател"), GroupBoxFilter);
    CheckBoxPol->setObjectName(QStringLiteral("CheckBoxPol"));
    KelEditPol = new TKelEdit(GroupBoxFilter);
    KelEditPol->setObjectName(QStringLiteral("KelEditPol"));
    KelEditPol->SetComboVisible(true);
    KelEditPol->SetComboHint(QStringLiteral("Избор на получател"));
    KelEditPol->SetComboShowHint(true);
    KelEditPol->SetChoiseNew(true);
    KelEditPol->SetShowGridOnKeyDown(true);
    KelEditPol->SetAccessibleName(QStringLiteral("Получател"));
    KelEditPol->SetDataSource(&dsPol);
    KelEditPol->OnChoise = [this](QObject*, TDataSet& dataSet) {
        Guarded([&] { KelEditPolChoise(dataSet); });
    };
    KelEditPol->OnEditKeyDown = [this](QObject*, WORD& key, TShiftState shift) {
        Guarded([&] { KelEditPolEditKeyDown(key, shift); });
    };
    CheckBoxOt = new QCheckBox(QStringLiteral("От дата"), GroupBoxFilter);
    CheckBoxOt->setObjectName(QStringLiteral("CheckBoxOt"));
    DateTimePicker1 = new TDateTimePicker(GroupBoxFilter);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->SetLabel(QStringLiteral("От дата"));
    CheckBoxDo = new QCheckBox(QStringLiteral("До дата"), GroupBoxFilter);
    CheckBoxDo->setObjectName(QStringLiteral("CheckBoxDo"));
    DateTimePicker2 = new TDateTimePicker(GroupBoxFilter);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker2->SetLabel(QStringLiteral("До дата"));
    // Both pickers start at today's date (TDateTimePicker's own start) until the operator's
    // stored dates are restored.
    filter->addWidget(CheckBoxPol, 0, 0);
    filter->addWidget(KelEditPol, 0, 1, 1, 3);
    filter->addWidget(CheckBoxOt, 1, 0);
    filter->addWidget(DateTimePicker1, 1, 1);
    filter->addWidget(CheckBoxDo, 1, 2);
    filter->addWidget(DateTimePicker2, 1, 3);
    row->addWidget(GroupBoxFilter);

    GroupBoxSettings = new QGroupBox(QStringLiteral(" Настройки "), bar);
    auto* settings = new QGridLayout(GroupBoxSettings);
    settings->setContentsMargins(6, 0, 6, 2);
    settings->setVerticalSpacing(1);
    const struct {
        TSpinEdit** Edit;
        const char* Name;
        const char* Label;
        int Value;
    } spins[] = {{&SpinEdit1, "SpinEdit1", "Отляво", 5},   {&SpinEdit2, "SpinEdit2", "Отгоре", 5},
                 {&SpinEdit3, "SpinEdit3", "Мащаб X", 85}, {&SpinEdit4, "SpinEdit4", "Мащаб Y", 85},
                 {&SpinEdit5, "SpinEdit5", "Копия", 2},    {&SpinEdit6, "SpinEdit6", "На стр.", 2}};
    int index = 0;
    for (const auto& spin : spins) {
        auto* label = new QLabel(QString::fromUtf8(spin.Label), GroupBoxSettings);
        auto* edit = new TSpinEdit(GroupBoxSettings);
        edit->setObjectName(QString::fromLatin1(spin.Name));
        edit->SetLabel(QString::fromUtf8(spin.Label));
        edit->SetText(QString::number(spin.Value));
        edit->setFixedWidth(48);
        label->setBuddy(edit);
        // Three columns of two: the offsets, the scales, the copies and orders per sheet.
        const int column = (index / 2) * 2;
        settings->addWidget(label, index % 2, column);
        settings->addWidget(edit, index % 2, column + 1);
        *spin.Edit = edit;
        ++index;
    }
    row->addWidget(GroupBoxSettings);
    row->addStretch(1);
    return bar;
}

void TMain::CreatePages() {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);
    const struct {
        TKelDBGrid** Grid;
        const char* Name;
        TOrderKind Kind;
        TDataSource* Source;
    } pages[] = {{&KelDBGrid1, "KelDBGrid1", TOrderKind::PlNarData, &dsPlNarData},
                 {&KelDBGrid2, "KelDBGrid2", TOrderKind::KrPrevData, &dsKrPrevData},
                 {&KelDBGrid3, "KelDBGrid3", TOrderKind::DirDebData, &dsDirDebData}};
    for (const auto& page : pages) {
        auto* grid = new TKelDBGrid(PageControl1);
        grid->setObjectName(QString::fromLatin1(page.Name));
        grid->Name = QString::fromLatin1(page.Name);
        grid->SetOptions((1u << dgEditing) | (1u << dgTitles) | (1u << dgIndicator) |
                         (1u << dgColumnResize) | (1u << dgColLines) | (1u << dgRowLines) |
                         (1u << dgTabs) | (1u << dgCancelOnExit));
        grid->SetNewMultiSelect(true);
        grid->DeleteMsg = QStringLiteral("Да бъде ли изтрит текущия запис?");
        grid->DeleteMsgSel = QStringLiteral("Да бъдат ли изтрити маркираните записи?");
        grid->DeleteMsgBlock = QStringLiteral("Да бъдат ли изтрити редовете на блока?");
        grid->SetDataSource(page.Source);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& pos) {
            PopupMenu1->Popup(grid->viewport()->mapToGlobal(pos));
        });
        // What the reports of the list are told: its title, the recipient repeated on the
        // sheets of a wide report, the currency that keeps totals apart, the filter.
        grid->ReportTitle = QString::fromUtf8(OrderKindInfo(page.Kind).PageCaption);
        for (const TOrderField& field : OrderFields(page.Kind)) {
            const QString label = QString::fromUtf8(field.DisplayLabel);
            if (label == QStringLiteral("Получател") && grid->ReportKeyField.isEmpty())
                grid->ReportKeyField = QString::fromLatin1(field.Name);
            if (label == QStringLiteral("Вид валута"))
                grid->ReportCurrencyField = QString::fromLatin1(field.Name);
        }
        grid->OnGetReportFilter = [this](TKelDBGrid*, QString& filter) {
            filter = ReportFilterText();
        };
        PageControl1->addTab(grid, QString::fromUtf8(OrderKindInfo(page.Kind).PageCaption));
        *page.Grid = grid;
    }
    KelDBGrid1->OnSort = [this](TColumn* c, TColumn* o, TKelDBSortDest& d) {
        KelDBGrid1Sort(c, o, d);
    };
    KelDBGrid2->OnSort = [this](TColumn* c, TColumn* o, TKelDBSortDest& d) {
        KelDBGrid2Sort(c, o, d);
    };
    KelDBGrid3->OnSort = [this](TColumn* c, TColumn* o, TKelDBSortDest& d) {
        KelDBGrid3Sort(c, o, d);
    };
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });

    // At the right end of the tabs, in line with the lists it writes: the top bar beside „Печат“
    // has no room left at the window's design width.
    FlatBtn3 = new TFlatBtn(PageControl1);
    FlatBtn3->setObjectName(QStringLiteral("FlatBtn3"));
    FlatBtn3->SetBtnCaption(QStringLiteral("Файл за банката"));
    FlatBtn3->setFixedWidth(110);
    FlatBtn3->OnClick = [this](QObject* sender) { Guarded([&] { FlatBtn3Click(sender); }); };
    PageControl1->setCornerWidget(FlatBtn3, Qt::TopRightCorner);
}

void TMain::CreatePopupMenu() {
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->Add(QStringLiteral("N1"), QStringLiteral("Нов"));
    N4 = N1->Add(QStringLiteral("N4"), QStringLiteral("празна бланка"));
    N5 = N1->Add(QStringLiteral("N5"), QStringLiteral("инициализирана бланка"));
    N2 = PopupMenu1->Add(QStringLiteral("N2"), QStringLiteral("Редакция"));
    N3 = PopupMenu1->Add(QStringLiteral("N3"), QStringLiteral("Изтриване"));
    N8 = PopupMenu1->Add(QStringLiteral("N8"), QStringLiteral("Изчистване на маркировката"));
    N9 = PopupMenu1->Add(QStringLiteral("N9"), QStringLiteral("Преизчисляване в евро"));
    N20 = PopupMenu1->Add(QStringLiteral("N20"), QStringLiteral("Файл за банката"));
    N6 = PopupMenu1->Add(QStringLiteral("N6"), QStringLiteral("-"));
    N7 = PopupMenu1->Add(QStringLiteral("N7"), QStringLiteral("Видими полета"));
    N7->SetEnabled(true);
    PopupMenu1->Add(QStringLiteral("N13"), QStringLiteral("-"));
    N10 = PopupMenu1->Add(QStringLiteral("N10"), QStringLiteral("Експорт в CSV"));
    N11 = PopupMenu1->Add(QStringLiteral("N11"), QStringLiteral("Импорт от CSV"));
    N12 =
        PopupMenu1->Add(QStringLiteral("N12"), QStringLiteral("Възстановяване от резервно копие"));
    N14 = PopupMenu1->Add(QStringLiteral("N14"), QStringLiteral("Импорт от стара версия…"));
    PopupMenu1->OnPopup = [this](QObject* sender) { PopupMenu1Popup(sender); };
    N4->OnClick = [this](QObject*) { Guarded([this] { N4Click(); }); };
    N5->OnClick = [this](QObject*) { Guarded([this] { N5Click(); }); };
    N2->OnClick = [this](QObject*) { Guarded([this] { N2Click(); }); };
    N3->OnClick = [this](QObject*) { Guarded([this] { N3Click(); }); };
    N7->OnClick = [this](QObject*) { Guarded([this] { N7Click(); }); };
    N8->OnClick = [this](QObject*) { Guarded([this] { N8Click(); }); };
    N9->OnClick = [this](QObject*) { Guarded([this] { N9Click(); }); };
    N10->OnClick = [this](QObject*) { Guarded([this] { N10Click(); }); };
    N11->OnClick = [this](QObject*) { Guarded([this] { N11Click(); }); };
    N12->OnClick = [this](QObject*) { Guarded([this] { N12Click(); }); };
    N14->OnClick = [this](QObject*) { Guarded([this] { N14Click(); }); };
    N20->OnClick = [this](QObject*) { Guarded([this] { FlatBtn3Click(N20); }); };
}
