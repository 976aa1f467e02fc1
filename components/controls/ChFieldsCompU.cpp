// TChFieldsComp: the chooser's controls, the two lists and their moves, applying the result.
#include "components/controls/ChFieldsCompU.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QResizeEvent>

#include "components/controls/ArrowGlyph.h"
#include "components/controls/ColorButton.h"
#include "components/controls/PictureButton.h"
#include "platform/base/Keys.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Panel.h"

namespace {

constexpr int FieldDataRole = Qt::UserRole;
constexpr int WidthRole = Qt::UserRole + 1;
constexpr int SideWidth = 45;
constexpr int BottomHeight = 47;
constexpr int CaptionHeight = 24;
const QSize SideArrow(31, 23);
const QSize UpDownArrow(33, 31);

TPanel* CaptionPanel(QWidget* parent, const QString& caption) {
    auto* panel = new TPanel(parent);
    panel->SetCaption(caption);
    QFont font = panel->font();
    font.setPixelSize(9);
    panel->setFont(font);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::ButtonText, Qt::blue);
    panel->setPalette(palette);
    return panel;
}

TdxfPictureButton* ArrowButton(QWidget* parent, const QString& hint, TArrowDirection direction,
                               bool doubled, QSize size) {
    auto* button = new TdxfPictureButton(parent);
    button->SetStyle(dxfHighlight);
    button->SetDither({dxfFill, QColor()});
    button->SetAllowAllUp(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->SetGlyph(ArrowGlyph(direction, doubled, size));
    return button;
}

TdxfColorButton* BallButton(QWidget* parent, const QString& caption) {
    auto* button = new TdxfColorButton(parent);
    button->SetColor(Qt::white);
    button->SetCaption({caption});
    button->setToolTip(caption);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(20);
    font.setBold(true);
    button->SetFont(font);
    return button;
}

} // namespace

// ---- the lists ----------------------------------------------------------------------------

TChFieldsList::TChFieldsList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // A copy, so that the view never removes the dragged items itself: the handlers decide.
    setDefaultDropAction(Qt::CopyAction);
}

void TChFieldsList::keyPressEvent(QKeyEvent* event) {
    WORD key = WORD(VirtualKeyCode(*event));
    if (OnKeyDown && key != 0) {
        OnKeyDown(key, ShiftStateOf(event->modifiers()));
        if (key == 0) {
            event->accept();
            return;
        }
    }
    QListWidget::keyPressEvent(event);
}

void TChFieldsList::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    if (OnEnter)
        OnEnter();
}

void TChFieldsList::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (OnDblClick)
        OnDblClick();
}

void TChFieldsList::dragEnterEvent(QDragEnterEvent* event) {
    if (OnDragOver && OnDragOver(event->source())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TChFieldsList::dragMoveEvent(QDragMoveEvent* event) {
    if (OnDragOver && OnDragOver(event->source())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TChFieldsList::dropEvent(QDropEvent* event) {
    if (!OnDragOver || !OnDragOver(event->source())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (OnDragDrop)
        OnDragDrop(event->source(), event->position().toPoint());
}

// ---- the dialog ---------------------------------------------------------------------------

TChFieldsComp::TChFieldsComp(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("ChFieldsComp"));
    SetCaption(QStringLiteral("Селекция на видими полета"));
    setWindowFlags(DialogWindowFlags);
    SetPosition(poScreenCenter);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(10);
    setFont(font);
    resize(523, 381);

    Panel3 = new TPanel(this);
    Panel4 = CaptionPanel(Panel3, QStringLiteral("Висчки полета"));
    ListView1 = new TChFieldsList(Panel3);
    ListView1->setAccessibleName(QStringLiteral("Всички полета"));

    Panel7 = new TPanel(this);
    Panel7->SetBevelOuter(bvNone);
    dxfPictureButton5 = ArrowButton(Panel7, QStringLiteral("Добавяне на едно поле към видимите"),
                                    adRight, false, SideArrow);
    dxfPictureButton1 =
        ArrowButton(Panel7, QStringLiteral("Добавяне на всичките полета като видими"), adRight,
                    true, SideArrow);
    dxfPictureButton6 = ArrowButton(Panel7, QStringLiteral("Премахване на видимостта на поле"),
                                    adLeft, false, SideArrow);
    dxfPictureButton2 = ArrowButton(Panel7, QStringLiteral("Премахване на всички видими полета"),
                                    adLeft, true, SideArrow);

    Panel5 = new TPanel(this);
    Panel6 = CaptionPanel(Panel5, QStringLiteral("Видими полета"));
    ListView2 = new TChFieldsList(Panel5);
    ListView2->setAccessibleName(QStringLiteral("Видими полета"));

    Panel9 = new TPanel(this);
    dxfPictureButton7 = ArrowButton(Panel9, QStringLiteral("Преместване на полето нагоре"), adUp,
                                    false, UpDownArrow);
    dxfPictureButton8 = ArrowButton(Panel9, QStringLiteral("Преместване на полето надолу"), adDown,
                                    false, UpDownArrow);

    Panel1 = new TPanel(this);
    dxfColorButton1 = BallButton(Panel1, QStringLiteral("Запис"));
    dxfColorButton2 = BallButton(Panel1, QStringLiteral("Отказ"));

    dxfPictureButton5->OnClick = [this](QObject*) { dxfPictureButton5Click(); };
    dxfPictureButton1->OnClick = [this](QObject*) { dxfPictureButton1Click(); };
    dxfPictureButton6->OnClick = [this](QObject*) { dxfPictureButton6Click(); };
    dxfPictureButton2->OnClick = [this](QObject*) { dxfPictureButton2Click(); };
    dxfPictureButton7->OnClick = [this](QObject*) { dxfPictureButton7Click(); };
    dxfPictureButton8->OnClick = [this](QObject*) { dxfPictureButton8Click(); };
    dxfColorButton1->OnClick = [this](QObject*) { dxfColorButton1Click(); };
    dxfColorButton2->OnClick = [this](QObject*) { dxfColorButton2Click(); };

    ListView1->OnKeyDown = [this](WORD& key, TShiftState shift) { ListView1KeyDown(key, shift); };
    ListView2->OnKeyDown = [this](WORD& key, TShiftState shift) { ListView2KeyDown(key, shift); };
    ListView1->OnEnter = [this] { ListViewEnter(ListView1); };
    ListView2->OnEnter = [this] { ListViewEnter(ListView2); };
    ListView1->OnDblClick = [this] { dxfPictureButton5Click(); };
    ListView2->OnDblClick = [this] { dxfPictureButton6Click(); };
    ListView1->OnDragOver = [this](QObject* source) { return ListView1DragOver(source); };
    ListView2->OnDragOver = [this](QObject* source) { return ListView2DragOver(source); };
    ListView1->OnDragDrop = [this](QObject* source, QPoint pos) { ListView1DragDrop(source, pos); };
    ListView2->OnDragDrop = [this](QObject* source, QPoint pos) { ListView2DragDrop(source, pos); };

    OnShow = [this] { FormActivate(); };
    FormResize();
}

TChFieldsComp::~TChFieldsComp() = default;

void TChFieldsComp::resizeEvent(QResizeEvent* event) {
    TForm::resizeEvent(event);
    FormResize();
}

void TChFieldsComp::FormResize() {
    const int w = width();
    const int h = height();
    const int top = h - BottomHeight;
    const int visibleWidth = std::max(0, (w - 2 * SideWidth) / 2);
    Panel9->setGeometry(w - SideWidth, 0, SideWidth, top);
    Panel5->setGeometry(w - SideWidth - visibleWidth, 0, visibleWidth, top);
    Panel7->setGeometry(w - 2 * SideWidth - visibleWidth, 0, SideWidth, top);
    Panel3->setGeometry(0, 0, std::max(0, w - 2 * SideWidth - visibleWidth), top);
    Panel1->setGeometry(0, top, w, BottomHeight);
    for (TPanel* column : {Panel3, Panel5}) {
        TPanel* caption = column == Panel3 ? Panel4 : Panel6;
        QWidget* list = column == Panel3 ? static_cast<QWidget*>(ListView1) : ListView2;
        caption->setGeometry(0, 0, column->width(), CaptionHeight);
        list->setGeometry(0, CaptionHeight, column->width(), column->height() - CaptionHeight);
    }
    int y = CaptionHeight + 8;
    for (TdxfPictureButton* b :
         {dxfPictureButton5, dxfPictureButton1, dxfPictureButton6, dxfPictureButton2}) {
        b->move((SideWidth - b->width()) / 2, y);
        y += b->height() + 8;
    }
    y = CaptionHeight + 8;
    for (TdxfPictureButton* b : {dxfPictureButton7, dxfPictureButton8}) {
        b->move((SideWidth - b->width()) / 2, y);
        y += b->height() + 8;
    }
    // Gaps of a quarter, a half and a quarter of the free width.
    const int free = Panel1->width() - dxfColorButton1->width() - dxfColorButton2->width();
    const int c = free / 2;
    const int buttonTop = (BottomHeight - dxfColorButton1->height()) / 2;
    dxfColorButton1->move(c / 2, buttonTop);
    dxfColorButton2->move(3 * c / 2 + dxfColorButton1->width(), buttonTop);
}

// ---- filling -------------------------------------------------------------------------------

TFieldData TChFieldsComp::DataOf(const QListWidgetItem* item) {
    return {item->data(FieldDataRole).toInt(), item->data(WidthRole).toInt()};
}

QListWidgetItem* TChFieldsComp::NewItem(const QString& caption, TFieldData data) const {
    auto* item = new QListWidgetItem(caption);
    item->setData(FieldDataRole, data.FieldIndex);
    item->setData(WidthRole, data.Width);
    return item;
}

void TChFieldsComp::FormActivate() {
    if (FFilled)
        return;
    FFilled = true;
    zaredi_ot_nastroikite();
}

void TChFieldsComp::zaredi_ot_nastroikite() {
    ListView1->clear();
    ListView2->clear();
    TDataSet* dataSet = Grid ? Grid->DataSet() : nullptr;
    if (!dataSet)
        return;
    // 1. Every visible field, in field order.
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        const TField* field = dataSet->FieldByIndex(i);
        if (field->Visible())
            ListView1->addItem(NewItem(field->DisplayLabel(), {i, -1}));
    }
    // 2. The grid's columns that name a field, in column order.
    const TDBGridColumns& columns = Grid->Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        const TColumn* column = columns[i];
        const TField* field = dataSet->FindField(column->FieldName);
        if (field)
            ListView2->addItem(NewItem(field->DisplayLabel(), {field->Index(), column->Width()}));
    }
    // 3. A field shown now keeps its width when removed and added again.
    for (int i = 0; i < ListView2->count(); ++i) {
        const TFieldData shown = DataOf(ListView2->item(i));
        for (int j = 0; j < ListView1->count(); ++j)
            if (DataOf(ListView1->item(j)).FieldIndex == shown.FieldIndex) {
                ListView1->item(j)->setData(WidthRole, shown.Width);
                break;
            }
    }
    for (QListWidget* list :
         {static_cast<QListWidget*>(ListView1), static_cast<QListWidget*>(ListView2)})
        if (list->count() > 0)
            SelectOnly(list, 0);
}

// ---- moves ----------------------------------------------------------------------------------

std::vector<int> TChFieldsComp::SelectedRows(const QListWidget* list) const {
    std::vector<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            rows.push_back(i);
    return rows;
}

void TChFieldsComp::SelectOnly(QListWidget* list, int row) {
    list->clearSelection();
    list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

bool TChFieldsComp::VisibleHas(int fieldIndex) const {
    for (int i = 0; i < ListView2->count(); ++i)
        if (DataOf(ListView2->item(i)).FieldIndex == fieldIndex)
            return true;
    return false;
}

void TChFieldsComp::AddSelected(int position) {
    for (int row : SelectedRows(ListView1)) {
        const QListWidgetItem* item = ListView1->item(row);
        const TFieldData data = DataOf(item);
        if (VisibleHas(data.FieldIndex))
            continue;
        QListWidgetItem* added = NewItem(item->text(), data);
        ListView2->insertItem(position++, added);
        ListView2->scrollToItem(added);
    }
}

void TChFieldsComp::AddAll() {
    for (int i = 0; i < ListView1->count(); ++i) {
        const QListWidgetItem* item = ListView1->item(i);
        const TFieldData data = DataOf(item);
        if (!VisibleHas(data.FieldIndex))
            ListView2->addItem(NewItem(item->text(), data));
    }
}

void TChFieldsComp::RemoveSelected() {
    const std::vector<int> rows = SelectedRows(ListView2);
    if (rows.empty())
        return;
    // Top to bottom: each deletion moves the later rows up by one.
    int last = -1;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        last = rows[k] - int(k);
        delete ListView2->takeItem(last);
    }
    if (ListView2->count() > 0)
        SelectOnly(ListView2, std::min(last, ListView2->count() - 1));
}

void TChFieldsComp::RemoveAll() {
    ListView2->clear();
}

void TChFieldsComp::MoveSelected(int position) {
    const std::vector<int> rows = SelectedRows(ListView2);
    if (rows.empty() || int(rows.size()) == ListView2->count())
        return;
    std::vector<QListWidgetItem*> old;
    for (int row : rows)
        old.push_back(ListView2->item(row));
    ListView2->clearSelection();
    for (QListWidgetItem* item : old) {
        QListWidgetItem* copy = NewItem(item->text(), DataOf(item));
        ListView2->insertItem(std::min(position++, ListView2->count()), copy);
        copy->setSelected(true);
    }
    for (QListWidgetItem* item : old)
        delete ListView2->takeItem(ListView2->row(item));
    const std::vector<int> now = SelectedRows(ListView2);
    if (!now.empty()) {
        ListView2->setCurrentRow(now.front(), QItemSelectionModel::NoUpdate);
        ListView2->scrollToItem(ListView2->item(now.front()));
    }
}

bool TChFieldsComp::Contiguous(const std::vector<int>& rows) const {
    for (std::size_t k = 1; k < rows.size(); ++k)
        if (rows[k] - rows[k - 1] > 1) {
            MessageDlg(QStringLiteral("Изберете последователни полета"), mtInformation, mbOK);
            return false;
        }
    return true;
}

void TChFieldsComp::MoveUp() {
    const std::vector<int> rows = SelectedRows(ListView2);
    if (rows.empty() || rows.front() == 0)
        return;
    if (!Contiguous(rows))
        return;
    MoveSelected(rows.front() - 1);
}

void TChFieldsComp::MoveDown() {
    const std::vector<int> rows = SelectedRows(ListView2);
    if (rows.empty() || rows.front() == ListView2->count() - 1)
        return;
    if (!Contiguous(rows))
        return;
    MoveSelected(rows.front() + int(rows.size()) + 1);
}

// ---- keys, entering, dropping ---------------------------------------------------------------

bool TChFieldsComp::Common(WORD& key, TShiftState shift) {
    if (key == VK_RETURN) {
        key = 0;
        ApplyToGrid();
        return true;
    }
    if (key == VK_ESCAPE) {
        key = 0;
        SetModalResult(mrCancel);
        return true;
    }
    if (key == VK_LEFT && shift == TShiftState(ssCtrl)) {
        key = 0;
        RemoveAll();
        return true;
    }
    return false;
}

void TChFieldsComp::ListView1KeyDown(WORD& key, TShiftState shift) {
    if (Common(key, shift))
        return;
    if (key == VK_RIGHT && shift == TShiftState()) {
        key = 0;
        AddSelected(ListView2->count());
    } else if (key == VK_RIGHT && shift == TShiftState(ssCtrl)) {
        key = 0;
        AddAll();
    } else if (key == VK_LEFT && shift == TShiftState()) {
        key = 0;
        const std::vector<int> rows = SelectedRows(ListView1);
        if (rows.empty())
            return;
        const int fieldIndex = DataOf(ListView1->item(rows.front())).FieldIndex;
        for (int i = 0; i < ListView2->count(); ++i)
            if (DataOf(ListView2->item(i)).FieldIndex == fieldIndex) {
                delete ListView2->takeItem(i);
                break;
            }
    }
}

void TChFieldsComp::ListView2KeyDown(WORD& key, TShiftState shift) {
    if (Common(key, shift))
        return;
    if (key == VK_LEFT && shift == TShiftState()) {
        key = 0;
        RemoveSelected();
    } else if (key == VK_UP && shift == TShiftState(ssCtrl)) {
        key = 0;
        MoveUp();
    } else if (key == VK_DOWN && shift == TShiftState(ssCtrl)) {
        key = 0;
        MoveDown();
    }
}

void TChFieldsComp::ListViewEnter(QListWidget* list) {
    if (list->count() > 0 && list->selectedItems().isEmpty())
        SelectOnly(list, 0);
}

void TChFieldsComp::ListView1DragDrop(QObject* source, QPoint) {
    if (source == ListView2)
        RemoveSelected();
}

void TChFieldsComp::ListView2DragDrop(QObject* source, QPoint pos) {
    const QListWidgetItem* under = ListView2->itemAt(pos);
    const int target = under ? ListView2->row(under) : ListView2->count();
    if (source == ListView1) {
        AddSelected(target);
    } else if (source == ListView2) {
        const std::vector<int> rows = SelectedRows(ListView2);
        if (rows.empty())
            return;
        MoveSelected(target > rows.front() ? target + 1 : target);
    }
}

// ---- the result ------------------------------------------------------------------------------

void TChFieldsComp::ApplyToGrid() {
    TDataSet* dataSet = Grid ? Grid->DataSet() : nullptr;
    if (dataSet) {
        // 1, 2. Every visible field when nothing is chosen, else the chosen ones in order.
        const QListWidget* source = ListView2->count() == 0 ? ListView1 : ListView2;
        TDBGridColumns& columns = Grid->Columns();
        columns.Clear();
        // 3. The field at each item's index, with its width when one is known.
        for (int i = 0; i < source->count(); ++i) {
            const TFieldData data = DataOf(source->item(i));
            if (data.FieldIndex < 0 || data.FieldIndex >= dataSet->FieldCount())
                continue;
            TColumn* column = columns.Add();
            column->FieldName = dataSet->FieldByIndex(data.FieldIndex)->FieldName();
            if (data.Width > 0)
                column->SetWidth(data.Width);
        }
        columns.Changed();
    }
    // 4.
    SetModalResult(mrOk);
}
