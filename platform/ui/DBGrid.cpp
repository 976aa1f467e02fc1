#include "platform/ui/DBGridParts.h"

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
        // A hidden grid is not laid out yet: scrolling it to the cell would scroll its narrow
        // first size sideways, off the indicator column. It scrolls when it is shown.
        if (isVisible())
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
