#pragma once
// The inner parts of the platform grid: its data link, its model of rows and columns, its cell
// painter and its title row. Only the grid's own sources include this.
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

#include "platform/base/Abort.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"

namespace dbgridparts {

inline constexpr int IndicatorWidth = 12;
inline constexpr int SizingMargin = 3;
inline const QColor LineColor(160, 160, 160);

inline bool IsEditing(const TDataSet* dataSet) {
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

// Ends an edit of the current record: the editor's text goes into the field, then the record
// is posted when changed or cancelled when not. Refusals propagate.
inline void FinishRecord(TDBGrid* grid, TDataSet* dataSet) {
    grid->UpdateEditorData();
    if (IsEditing(dataSet)) {
        if (dataSet->Modified())
            dataSet->Post();
        else
            dataSet->Cancel();
    }
}

} // namespace dbgridparts

using namespace dbgridparts;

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
