#include "platform/ui/DBGrid.h"

#include <QAbstractItemDelegate>
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/ui/Abort.h"

namespace {

constexpr int IndicatorWidth = 12;
constexpr int SizingMargin = 3;
const QColor LineColor(160, 160, 160);

bool IsEditing(const TDataSet* dataSet) {
    return dataSet && (dataSet->State() == TDataSetState::dsEdit ||
                       dataSet->State() == TDataSetState::dsInsert);
}

// Runs a handler; a silent abort ends it quietly.
template <class F> void Unaborted(F&& handler) {
    try {
        handler();
    } catch (const EAbort&) {
    }
}

} // namespace

// ---- the link, the model, the titles and the cell painter --------------------------------

class TDBGridLink : public TDataLink {
public:
    explicit TDBGridLink(TDBGrid* grid) : FGrid(grid) {}

protected:
    void ActiveChanged() override { FGrid->LinkActive(Active()); }
    void DataSetChanged() override { FGrid->DataChanged(); }
    void DataSetScrolled(int) override { FGrid->DataScrolled(); }
    void RecordChanged(TField*) override { FGrid->viewport()->update(); }
    void EditingChanged() override { FGrid->EditingChanged(); }
    void LayoutChanged() override { FGrid->LayoutFields(); }
    void UpdateData() override { FGrid->UpdateData(); }

private:
    TDBGrid* FGrid;
};

// Rows and columns only: the cells are read while painting, for the rows in view.
class TDBGridModel : public QAbstractTableModel {
public:
    explicit TDBGridModel(TDBGrid* grid) : QAbstractTableModel(grid), FGrid(grid) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : FRows;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : FCols;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
            return QVariant();
        TDataSet* dataSet = FGrid->DataSet();
        if (!dataSet || index.column() == 0 || index.column() > FGrid->Columns().Count())
            return QVariant();
        TField* field = FGrid->Columns()[index.column() - 1]->Field();
        TPeekGuard peek(*dataSet, index.row());
        return peek.Ok() && field ? field->DisplayText() : QString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section > 0 &&
            section <= FGrid->Columns().Count())
            return FGrid->Columns()[section - 1]->TitleCaption();
        return QVariant();
    }
    // Only what changed: rows are added or removed at the end, columns reset the model.
    bool SetShape(int rows, int cols) {
        if (cols != FCols) {
            beginResetModel();
            FRows = rows;
            FCols = cols;
            endResetModel();
            return true;
        }
        if (rows > FRows) {
            beginInsertRows(QModelIndex(), FRows, rows - 1);
            FRows = rows;
            endInsertRows();
        } else if (rows < FRows) {
            beginRemoveRows(QModelIndex(), rows, FRows - 1);
            FRows = rows;
            endRemoveRows();
        }
        return false;
    }

private:
    TDBGrid* FGrid;
    int FRows = 0;
    int FCols = 1;
};

class TDBGridDelegate : public QAbstractItemDelegate {
public:
    explicit TDBGridDelegate(TDBGrid* grid) : QAbstractItemDelegate(grid), FGrid(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        FGrid->PaintCell(painter, option.rect, index.row(), index.column());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(64, option.fontMetrics.height() + 3);
    }

private:
    TDBGrid* FGrid;
};

// The title row: drawn through the grid's DrawCell; presses on a border size the column, drags
// of a title move it, releases report title clicks.
class TDBGridHeader : public QHeaderView {
public:
    explicit TDBGridHeader(TDBGrid* grid) : QHeaderView(Qt::Horizontal, grid), FGrid(grid) {
        setSectionsClickable(false);
        setSectionsMovable(false);
        setHighlightSections(false);
        setMinimumSectionSize(0);
        setSectionResizeMode(QHeaderView::Fixed);
        setMouseTracking(true);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        FGrid->PaintTitle(painter, rect, logicalIndex);
    }
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint p = FGrid->GridPos(this, event->position().toPoint());
        FPressX = p.x();
        FMoving = false;
        FPressCol = -1;
        FSizeCol = -1;
        int border = -1;
        if (event->button() == Qt::LeftButton && FGrid->InColumnSizing(p.x(), p.y(), &border)) {
            FSizeCol = border;
            FSizeWidth = FGrid->columnWidth(border);
        } else if (event->button() == Qt::LeftButton) {
            FPressCol = FGrid->ColumnAtX(p.x());
        }
        Unaborted([&] {
            FGrid->MouseDown(event->button(), ShiftStateOf(event->modifiers()), p.x(), p.y());
        });
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint p = FGrid->GridPos(this, event->position().toPoint());
        if (FSizeCol > 0 && (event->buttons() & Qt::LeftButton)) {
            FGrid->Columns()[FSizeCol - 1]->SetWidth(std::max(1, FSizeWidth + p.x() - FPressX));
        } else if (FPressCol > 0 && (event->buttons() & Qt::LeftButton)) {
            if (std::abs(p.x() - FPressX) >= QApplication::startDragDistance())
                FMoving = true;
            setCursor(FMoving ? Qt::SizeAllCursor : Qt::ArrowCursor);
        } else {
            int border = -1;
            setCursor(FGrid->InColumnSizing(p.x(), p.y(), &border) ? Qt::SplitHCursor
                                                                   : Qt::ArrowCursor);
        }
        Unaborted([&] { FGrid->MouseMove(ShiftStateOf(event->modifiers()), p.x(), p.y()); });
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const QPoint p = FGrid->GridPos(this, event->position().toPoint());
        const int pressCol = FPressCol;
        const bool moving = FMoving;
        FPressCol = FSizeCol = -1;
        FMoving = false;
        unsetCursor();
        Unaborted([&] {
            FGrid->MouseUp(event->button(), ShiftStateOf(event->modifiers()), p.x(), p.y());
        });
        if (event->button() != Qt::LeftButton || pressCol <= 0)
            return;
        const int releaseCol = FGrid->ColumnAtX(p.x());
        if (moving && releaseCol > 0 && releaseCol != pressCol)
            FGrid->ColumnSectionMoved(pressCol, releaseCol);
        if (releaseCol > 0)
            FGrid->TitleMouseRelease(p.x(), p.y(), releaseCol);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        mousePressEvent(event);
        Unaborted([&] { FGrid->DblClick(); });
    }

private:
    TDBGrid* FGrid;
    int FPressX = 0;
    int FPressCol = -1;
    int FSizeCol = -1;
    int FSizeWidth = 0;
    bool FMoving = false;
};

// ---- construction and binding ------------------------------------------------------------

TDBGrid::TDBGrid(QWidget* parent)
    : QTableView(parent), FLink(std::make_unique<TDBGridLink>(this)),
      FModel(new TDBGridModel(this)), FHeader(new TDBGridHeader(this)) {
    setHorizontalHeader(FHeader);
    setModel(FModel);
    setItemDelegate(new TDBGridDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 3);
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::StrongFocus);
    setWordWrap(false);
    FCanvas.Font = font();
    LayoutColumns();
}

TDBGrid::~TDBGrid() {
    FLink->SetDataSource(nullptr);
}

TDataSource* TDBGrid::DataSource() const {
    return FLink->DataSource();
}

void TDBGrid::SetDataSource(TDataSource* source) {
    FLink->SetDataSource(source); // calls LinkActive
    if (!FLink->Active())
        LinkActive(false);
}

TDataSet* TDBGrid::DataSet() const {
    return FLink->DataSet();
}

void TDBGrid::SetOptions(TDBGridOptions options) {
    FOptions = options;
    if (!HasOption(dgEditing))
        HideEditor();
    LayoutColumns();
}

// ---- columns and rows --------------------------------------------------------------------

void TDBGrid::LinkActive(bool active) {
    TDataSet* dataSet = DataSet();
    FSelectedRows.SetDataSet(dataSet);
    if (!active) {
        FSelectedRows.Clear();
        HideEditor();
    }
    LayoutFields();
}

void TDBGrid::LayoutFields() {
    TDataSet* dataSet = DataSet();
    if (!FColumns.Customized() && dataSet && dataSet->Active()) {
        // Default columns are made anew only when the visible fields differ, so that a reopened
        // dataset keeps its column objects.
        QStringList names;
        for (const auto& field : dataSet->Fields())
            if (field->Visible())
                names << field->FieldName();
        bool same = names.size() == FColumns.Count();
        for (int i = 0; same && i < FColumns.Count(); ++i)
            same = FColumns[i]->FieldName == names[i];
        if (!same)
            FColumns.RebuildColumns();
    }
    LayoutColumns();
    DataChanged();
}

void TDBGrid::LayoutColumns() {
    if (FInLayout)
        return;
    FInLayout = true;
    const int cols = FColumns.Count() + 1;
    FModel->SetShape(FModel->rowCount(), cols);
    setColumnWidth(0, IndicatorWidth);
    setColumnHidden(0, !HasOption(dgIndicator));
    for (int i = 0; i < FColumns.Count(); ++i) {
        setColumnWidth(i + 1, FColumns[i]->Width());
        setColumnHidden(i + 1, !FColumns[i]->Visible());
    }
    FHeader->setVisible(HasOption(dgTitles));
    if (FSelectedIndex >= FColumns.Count())
        FSelectedIndex = std::max(0, FColumns.Count() - 1);
    FInLayout = false;
    FHeader->viewport()->update();
    viewport()->update();
    PlaceEditor();
}

void TDBGrid::DataChanged() {
    TDataSet* dataSet = DataSet();
    const int rows = dataSet && dataSet->Active() ? dataSet->DisplayRowCount() : 0;
    if (FModel->SetShape(rows, FColumns.Count() + 1))
        LayoutColumns();
    SyncCurrentCell();
    viewport()->update();
}

void TDBGrid::DataScrolled() {
    SyncCurrentCell();
    viewport()->update();
}

void TDBGrid::EditingChanged() {
    if (!IsEditing(DataSet()))
        HideEditor();
    DataChanged();
}

void TDBGrid::UpdateData() {
    TField* field = SelectedField();
    if (FEditor && FEditor->Modified() && field) {
        field->SetText(FEditor->text());
        FEditor->setModified(false);
    }
}

void TDBGrid::SyncCurrentCell() {
    TDataSet* dataSet = DataSet();
    const int row = dataSet ? dataSet->DisplayRowOfCurrent() : -1;
    if (row >= 0 && row < FModel->rowCount()) {
        FSyncing = true;
        const QModelIndex index = FModel->index(row, Col());
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        scrollTo(index);
        FSyncing = false;
    }
    PlaceEditor();
}

int TDBGrid::Row() const {
    TDataSet* dataSet = DataSet();
    return dataSet ? dataSet->DisplayRowOfCurrent() + 1 : 0;
}

void TDBGrid::SetSelectedIndex(int index) {
    if (index < 0 || index >= FColumns.Count() || index == FSelectedIndex)
        return;
    UpdateEditorData();
    FSelectedIndex = index;
    SyncCurrentCell();
    viewport()->update();
}

TField* TDBGrid::SelectedField() const {
    return FSelectedIndex < FColumns.Count() ? FColumns[FSelectedIndex]->Field() : nullptr;
}

void TDBGrid::SetSelectedField(TField* field) {
    const int index = FColumns.IndexOfField(field);
    if (index >= 0)
        SetSelectedIndex(index);
}

// Ends an edit of the current record: the editor's text goes into the field, then the record
// is posted when changed or cancelled when not. Refusals propagate.
static void FinishRecord(TDBGrid* grid, TDataSet* dataSet) {
    grid->UpdateEditorData();
    if (IsEditing(dataSet)) {
        if (dataSet->Modified())
            dataSet->Post();
        else
            dataSet->Cancel();
    }
}

void TDBGrid::MoveToRow(int displayRow) {
    TDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active() || displayRow < 0)
        return;
    const int current = dataSet->DisplayRowOfCurrent();
    if (displayRow == current)
        return;
    const bool inserting = dataSet->State() == TDataSetState::dsInsert;
    const int insertRow = current;
    FinishRecord(this, dataSet);
    if (inserting && dataSet->State() == TDataSetState::dsBrowse && displayRow > insertRow &&
        dataSet->DisplayRowCount() < FModel->rowCount())
        --displayRow; // the cancelled new row is gone
    const int count = dataSet->RecordCount();
    if (count > 0)
        dataSet->SetRecNo(std::clamp(displayRow + 1, 1, count));
}

// ---- geometry ----------------------------------------------------------------------------

QPoint TDBGrid::GridPos(const QWidget* source, const QPoint& pos) const {
    if (source == FHeader || source == FHeader->viewport())
        return pos;
    const int titles = FHeader->isVisible() ? FHeader->height() : 0;
    return QPoint(pos.x(), pos.y() + titles);
}

QRect TDBGrid::CellRect(int acol, int arow) const {
    if (acol < 0 || acol >= FModel->columnCount() || isColumnHidden(acol))
        return QRect();
    const int titles = FHeader->isVisible() ? FHeader->height() : 0;
    const int x = columnViewportPosition(acol);
    int w = columnWidth(acol);
    int y = 0;
    int h = titles;
    if (arow == 0) {
        if (!titles)
            return QRect();
    } else {
        if (arow - 1 >= FModel->rowCount())
            return QRect();
        y = rowViewportPosition(arow - 1);
        h = rowHeight(arow - 1);
        if (y < 0 || y >= viewport()->height())
            return QRect();
        y += titles;
        if (HasOption(dgRowLines))
            --h;
    }
    if (HasOption(dgColLines))
        --w;
    return QRect(x, y, w, h);
}

bool TDBGrid::InColumnSizing(int x, int y, int* borderCol) const {
    if (!HasOption(dgColumnResize) || !FHeader->isVisible() || y < 0 || y >= FHeader->height())
        return false;
    for (int c = 1; c < FModel->columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        const int right = columnViewportPosition(c) + columnWidth(c);
        if (x >= right - SizingMargin && x < right + SizingMargin) {
            if (borderCol)
                *borderCol = c;
            return true;
        }
    }
    return false;
}

int TDBGrid::ColumnAtX(int x) const {
    return columnAt(x);
}

int TDBGrid::RowAtY(int y) const {
    const int titles = FHeader->isVisible() ? FHeader->height() : 0;
    if (y < titles)
        return 0;
    const int row = rowAt(y - titles);
    return row < 0 ? -1 : row + 1;
}

// ---- painting ----------------------------------------------------------------------------

void TDBGrid::PaintCell(QPainter* painter, const QRect& viewportRect, int modelRow, int modelCol) {
    TDataSet* dataSet = DataSet();
    if (!dataSet)
        return;
    const int titles = FHeader->isVisible() ? FHeader->height() : 0;
    painter->save();
    painter->translate(0, -titles);
    const QRect rect = viewportRect.translated(0, titles);
    QRect cell = rect;
    if (HasOption(dgColLines))
        cell.setRight(cell.right() - 1);
    if (HasOption(dgRowLines))
        cell.setBottom(cell.bottom() - 1);
    TGridDrawState state = 0;
    if (modelCol == 0) {
        state = gdFixed;
    } else if (modelRow == dataSet->DisplayRowOfCurrent() &&
               (modelCol == Col() || HasOption(dgRowSelect))) {
        if (hasFocus() || HasOption(dgAlwaysShowSelection))
            state |= gdSelected;
        if (hasFocus())
            state |= gdFocused;
    }
    {
        TCanvasPaintGuard canvas(FCanvas, painter);
        TPeekGuard peek(*dataSet, modelRow);
        FDrawingRow = modelRow + 1;
        struct TReset {
            int& Row;
            ~TReset() { Row = 0; }
        } reset{FDrawingRow};
        Unaborted([&] { DrawCell(modelCol, modelRow + 1, cell, state); });
    }
    painter->setPen(modelCol == 0 ? QColor(Qt::black) : LineColor);
    if (HasOption(dgColLines) || modelCol == 0)
        painter->drawLine(rect.topRight(), rect.bottomRight());
    if (HasOption(dgRowLines) || modelCol == 0)
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->restore();
}

void TDBGrid::PaintTitle(QPainter* painter, const QRect& headerRect, int modelCol) {
    painter->save();
    QRect cell = headerRect.adjusted(0, 0, -1, -1);
    {
        TCanvasPaintGuard canvas(FCanvas, painter);
        Unaborted([&] { DrawCell(modelCol, 0, cell, gdFixed); });
    }
    painter->setPen(Qt::black);
    painter->drawLine(headerRect.topRight(), headerRect.bottomRight());
    painter->drawLine(headerRect.bottomLeft(), headerRect.bottomRight());
    painter->restore();
}

void TDBGrid::DrawCell(int acol, int arow, const QRect& rect, TGridDrawState state) {
    if (arow == 0) {
        DrawTitle(acol, rect);
        return;
    }
    if (acol == 0) {
        DrawIndicator(rect, arow);
        return;
    }
    if (acol - 1 >= FColumns.Count())
        return;
    TColumn* column = FColumns[acol - 1];
    FCanvas.Font = font();
    FCanvas.BrushColor = column->Color;
    FCanvas.FontColor = column->FontColor;
    TField* field = column->Field();
    if (HighlightCell(acol - 1, arow, field ? field->DisplayText() : QString(), state)) {
        FCanvas.BrushColor = palette().color(QPalette::Highlight);
        FCanvas.FontColor = palette().color(QPalette::HighlightedText);
    }
    DefaultDrawColumnCell(rect, acol - 1, column, state);
    DrawColumnCell(rect, acol - 1, column, state);
}

void TDBGrid::DrawTitle(int acol, const QRect& rect) {
    FCanvas.Font = font();
    FCanvas.BrushColor = palette().color(QPalette::Button);
    FCanvas.FontColor = palette().color(QPalette::ButtonText);
    const QString caption =
        acol > 0 && acol - 1 < FColumns.Count() ? FColumns[acol - 1]->TitleCaption() : QString();
    FCanvas.TextRect(rect, rect.left() + 2, rect.top() + 2, caption);
    if (QPainter* p = FCanvas.Painter()) {
        p->setPen(palette().color(QPalette::Light));
        p->drawLine(rect.topLeft(), rect.topRight());
        p->drawLine(rect.topLeft(), rect.bottomLeft());
    }
}

void TDBGrid::DrawIndicator(const QRect& rect, int arow) {
    FCanvas.BrushColor = palette().color(QPalette::Button);
    FCanvas.FillRect(rect);
    TDataSet* dataSet = DataSet();
    QPainter* p = FCanvas.Painter();
    if (!p || !dataSet || arow - 1 != dataSet->DisplayRowOfCurrent())
        return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(Qt::black);
    p->setBrush(Qt::black);
    const QPoint c = rect.center();
    switch (dataSet->State()) {
    case TDataSetState::dsInsert: // an asterisk
        p->drawLine(c.x() - 3, c.y(), c.x() + 3, c.y());
        p->drawLine(c.x(), c.y() - 3, c.x(), c.y() + 3);
        p->drawLine(c.x() - 2, c.y() - 2, c.x() + 2, c.y() + 2);
        p->drawLine(c.x() - 2, c.y() + 2, c.x() + 2, c.y() - 2);
        break;
    case TDataSetState::dsEdit: // an I-beam
        p->drawLine(c.x(), c.y() - 4, c.x(), c.y() + 4);
        p->drawLine(c.x() - 2, c.y() - 4, c.x() + 2, c.y() - 4);
        p->drawLine(c.x() - 2, c.y() + 4, c.x() + 2, c.y() + 4);
        break;
    default: { // a triangle pointing right
        QPainterPath path;
        path.moveTo(c.x() - 2, c.y() - 4);
        path.lineTo(c.x() + 2, c.y());
        path.lineTo(c.x() - 2, c.y() + 4);
        path.closeSubpath();
        p->drawPath(path);
    }
    }
    p->restore();
}

bool TDBGrid::HighlightCell(int dataCol, int dataRow, const QString&, TGridDrawState state) const {
    const TDataSet* dataSet = DataSet();
    if (!dataSet || dataRow - 1 != dataSet->DisplayRowOfCurrent())
        return false;
    if (dataCol != FSelectedIndex && !HasOption(dgRowSelect))
        return false;
    const bool focused = hasFocus() || (FEditor && FEditor->hasFocus());
    return focused || HasOption(dgAlwaysShowSelection) || (state & gdSelected);
}

void TDBGrid::DefaultDrawColumnCell(const QRect& rect, int, TColumn* column, TGridDrawState state) {
    DefaultDrawDataCell(rect, column ? column->Field() : nullptr, state);
}

void TDBGrid::DefaultDrawDataCell(const QRect& rect, TField* field, TGridDrawState) {
    const QString text = field ? field->DisplayText() : QString();
    int x = rect.left() + 2;
    if (field && field->IsNumeric())
        x = rect.right() - 1 - FCanvas.TextWidth(text);
    FCanvas.TextRect(rect, x, rect.top() + 1, text);
}

void TDBGrid::DrawColumnCell(const QRect& rect, int dataCol, TColumn* column,
                             TGridDrawState state) {
    if (OnDrawColumnCell)
        OnDrawColumnCell(this, rect, dataCol, column, state);
}

void TDBGrid::Repaint() {
    viewport()->repaint();
    FHeader->viewport()->repaint();
}

// ---- in-place editing --------------------------------------------------------------------

TInplaceEdit* TDBGrid::InplaceEditor() const {
    return FEditor;
}

void TDBGrid::ShowEditor() {
    TDataSet* dataSet = DataSet();
    TField* field = SelectedField();
    if (FEditor || !HasOption(dgEditing) || FReadOnly || !dataSet || !dataSet->Active() || !field)
        return;
    if (field->ReadOnly() || field->DataType() == TFieldType::ftAutoInc)
        return;
    if (!IsEditing(dataSet))
        dataSet->Edit(); // a read-only dataset refuses here
    FEditor = new TInplaceEdit(this);
    FEditor->setText(field->Text());
    if (field->DataType() == TFieldType::ftString && field->Size() > 0)
        FEditor->setMaxLength(field->Size());
    FEditor->setModified(false);
    FEditor->setAccessibleName(field->DisplayLabel());
    PlaceEditor();
    FEditor->show();
    FEditor->setFocus();
}

void TDBGrid::UpdateEditorData() {
    if (!FEditor)
        return;
    UpdateData(); // throws when the field refuses; the editor stays open
    HideEditor();
}

void TDBGrid::HideEditor() {
    if (!FEditor)
        return;
    TInplaceEdit* editor = FEditor;
    FEditor = nullptr;
    const bool hadFocus = editor->hasFocus();
    editor->hide();
    editor->deleteLater();
    if (hadFocus)
        setFocus();
    viewport()->update();
}

void TDBGrid::PlaceEditor() {
    if (!FEditor)
        return;
    const QRect rect = CellRect(Col(), Row());
    if (rect.isEmpty()) {
        FEditor->move(-10000, -10000);
        return;
    }
    const int titles = FHeader->isVisible() ? FHeader->height() : 0;
    FEditor->setGeometry(rect.translated(0, -titles));
}

// ---- keys --------------------------------------------------------------------------------

void TDBGrid::keyPressEvent(QKeyEvent* event) {
    // The key tables' codes: a Cyrillic letter comes as its Windows-1251 code, so that the
    // letters of both Bulgarian layouts on one key reach the same command.
    WORD key = WORD(KeyCode(*event));
    const TShiftState shift = ShiftStateOf(event->modifiers());
    const QString text = event->text();
    bool handled = false;
    Unaborted([&] {
        const bool virtualKey = key != 0; // 0: a key of no code
        KeyDown(key, shift);
        handled = virtualKey && key == 0;
        if (virtualKey && key == 0)
            return;
        if (!text.isEmpty() && text[0].isPrint() && !(shift & ssCtrl) && !(shift & ssAlt)) {
            QChar c = text[0];
            KeyPress(c);
            handled = true;
        }
    });
    event->setAccepted(handled);
}

void TDBGrid::keyReleaseEvent(QKeyEvent* event) {
    WORD key = WORD(KeyCode(*event));
    Unaborted([&] { KeyUp(key, ShiftStateOf(event->modifiers())); });
}

void TDBGrid::KeyDown(WORD& key, TShiftState shift) {
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
    TDataSet* dataSet = DataSet();
    if (key == 0 || !dataSet || !dataSet->Active())
        return;
    const bool ctrl = shift & ssCtrl;
    auto nextVisible = [&](int from, int step) {
        for (int i = from + step; i >= 0 && i < FColumns.Count(); i += step)
            if (FColumns[i]->Visible())
                return i;
        return -1;
    };
    const int page = std::max(1, viewport()->height() / std::max(1, rowHeight(0)) - 1);
    switch (key) {
    case VK_UP:
        FinishRecord(this, dataSet);
        dataSet->Prior();
        break;
    case VK_DOWN:
        FinishRecord(this, dataSet);
        dataSet->Next();
        break;
    case VK_PRIOR:
        FinishRecord(this, dataSet);
        dataSet->MoveBy(-page);
        break;
    case VK_NEXT:
        FinishRecord(this, dataSet);
        dataSet->MoveBy(page);
        break;
    case VK_HOME:
    case VK_END:
        if (ctrl) {
            FinishRecord(this, dataSet);
            key == VK_HOME ? dataSet->First() : dataSet->Last();
        } else if (const int i =
                       nextVisible(key == VK_HOME ? -1 : FColumns.Count(), key == VK_HOME ? 1 : -1);
                   i >= 0) {
            SetSelectedIndex(i);
        }
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (FEditor)
            return; // the editor moves its own caret
        if (const int i = nextVisible(FSelectedIndex, key == VK_LEFT ? -1 : 1); i >= 0)
            SetSelectedIndex(i);
        break;
    case VK_TAB: {
        if (!HasOption(dgTabs))
            return;
        const int step = (shift & ssShift) ? -1 : 1;
        const int i = nextVisible(FSelectedIndex, step);
        if (i >= 0) {
            SetSelectedIndex(i);
        } else {
            FinishRecord(this, dataSet);
            const int recNo = dataSet->RecNo();
            step > 0 ? dataSet->Next() : dataSet->Prior();
            if (dataSet->RecNo() != recNo)
                SetSelectedIndex(nextVisible(step > 0 ? -1 : FColumns.Count(), step));
        }
        break;
    }
    case VK_F1 + 1: // F2
        if (FEditor)
            UpdateEditorData();
        else
            ShowEditor();
        break;
    case VK_RETURN:
        if (FEditor)
            UpdateEditorData();
        else if (HasOption(dgEditing))
            ShowEditor();
        break;
    case VK_ESCAPE:
        HideEditor();
        if (IsEditing(dataSet))
            dataSet->Cancel();
        break;
    case VK_INSERT:
        if (!HasOption(dgEditing) || FReadOnly)
            return;
        FinishRecord(this, dataSet);
        dataSet->Insert();
        break;
    default:
        return;
    }
    key = 0;
}

void TDBGrid::KeyPress(QChar& key) {
    if (OnKeyPress)
        OnKeyPress(this, key);
    if (key.isNull() || FEditor || !HasOption(dgEditing) || FReadOnly || !key.isPrint())
        return;
    TDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active() || !SelectedField())
        return;
    ShowEditor();
    if (FEditor) {
        FEditor->setText(QString(key));
        FEditor->setModified(true);
    }
}

void TDBGrid::KeyUp(WORD& key, TShiftState shift) {
    if (OnKeyUp)
        OnKeyUp(this, key, shift);
}

bool TDBGrid::focusNextPrevChild(bool next) {
    if (HasOption(dgTabs) && DataSet() && DataSet()->Active())
        return false; // Tab moves between columns
    return QTableView::focusNextPrevChild(next);
}

// ---- mouse -------------------------------------------------------------------------------

void TDBGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint p = GridPos(viewport(), event->position().toPoint());
    setFocus(Qt::MouseFocusReason);
    MouseDown(event->button(), ShiftStateOf(event->modifiers()), p.x(), p.y());
}

void TDBGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = GridPos(viewport(), event->position().toPoint());
    Unaborted([&] { MouseMove(ShiftStateOf(event->modifiers()), p.x(), p.y()); });
}

void TDBGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = GridPos(viewport(), event->position().toPoint());
    Unaborted([&] {
        MouseUp(event->button(), ShiftStateOf(event->modifiers()), p.x(), p.y());
        const int col = ColumnAtX(p.x());
        if (event->button() == Qt::LeftButton && col > 0 && RowAtY(p.y()) > 0 &&
            col - 1 < FColumns.Count())
            CellClick(FColumns[col - 1]);
    });
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
    Unaborted([&] { DblClick(); });
}

void TDBGrid::MouseDown(Qt::MouseButton button, TShiftState shift, int x, int y) {
    const int row = RowAtY(y);
    const int col = ColumnAtX(x);
    if (row > 0 && (button == Qt::LeftButton || button == Qt::RightButton)) {
        Unaborted([&] {
            if (col > 0 && col - 1 != FSelectedIndex)
                SetSelectedIndex(col - 1);
            MoveToRow(row - 1);
        });
    }
    if (OnMouseDown)
        Unaborted([&] { OnMouseDown(this, button, shift, x, y); });
}

void TDBGrid::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TDBGrid::MouseUp(Qt::MouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

void TDBGrid::DblClick() {
    if (OnDblClick)
        OnDblClick(this);
}

void TDBGrid::CellClick(TColumn* column) {
    if (OnCellClick)
        OnCellClick(column);
}

void TDBGrid::TitleClick(TColumn* column) {
    if (OnTitleClick)
        OnTitleClick(column);
}

void TDBGrid::ColumnMoved(int fromIndex, int toIndex) {
    if (OnColumnMoved)
        OnColumnMoved(this, fromIndex, toIndex);
}

void TDBGrid::TitleMouseRelease(int, int, int releaseCol) {
    if (releaseCol - 1 < FColumns.Count())
        Unaborted([&] { TitleClick(FColumns[releaseCol - 1]); });
}

void TDBGrid::ColumnSectionMoved(int fromCol, int toCol) {
    TColumn* selected = FSelectedIndex < FColumns.Count() ? FColumns[FSelectedIndex] : nullptr;
    FColumns.Move(fromCol - 1, toCol - 1);
    if (selected)
        FSelectedIndex = selected->Index();
    Unaborted([&] { ColumnMoved(fromCol - 1, toCol - 1); });
}

bool TDBGrid::DoMouseWheel(int) {
    return false;
}

void TDBGrid::wheelEvent(QWheelEvent* event) {
    bool handled = false;
    Unaborted([&] { handled = DoMouseWheel(event->angleDelta().y()); });
    if (handled)
        event->accept();
    else
        QTableView::wheelEvent(event);
}

// ---- focus and view ----------------------------------------------------------------------

void TDBGrid::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    viewport()->update();
}

void TDBGrid::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    viewport()->update();
    QWidget* next = QApplication::focusWidget();
    if (FEditor && next == FEditor)
        return;
    TDataSet* dataSet = DataSet();
    if (HasOption(dgCancelOnExit) && !FEditor && dataSet &&
        dataSet->State() == TDataSetState::dsInsert && !dataSet->Modified())
        dataSet->Cancel();
}

void TDBGrid::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    setAccessibleName(Name);
    SyncCurrentCell();
}

void TDBGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    PlaceEditor();
}
