#pragma once
// The data-aware grid: one row per record of a data source's dataset, one column per field (or
// per customized column), an indicator column (grid column 0) and a title row (grid row 0). The
// dataset's current record follows the grid and the grid follows the dataset. Derived grids
// extend it through the virtual handlers below.
#include <QTableView>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/base/Keys.h"
#include "platform/db/BookmarkList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DBGridColumn.h"
#include "platform/ui/InplaceEdit.h"

class TDataSet;
class TDataSource;
class TField;
class TDBGridLink;
class TDBGridModel;
class TDBGridHeader;

using WORD = std::uint16_t;

enum TDBGridOption {
    dgEditing,
    dgAlwaysShowEditor,
    dgTitles,
    dgIndicator,
    dgColumnResize,
    dgColLines,
    dgRowLines,
    dgTabs,
    dgRowSelect,
    dgAlwaysShowSelection,
    dgConfirmDelete,
    dgCancelOnExit,
    dgMultiSelect
};
// Bit n set for the option of ordinal n.
using TDBGridOptions = unsigned;
constexpr TDBGridOptions DBGridOption(TDBGridOption option) {
    return 1u << unsigned(option);
}
// dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
// dgConfirmDelete, dgCancelOnExit.
constexpr TDBGridOptions DefaultDBGridOptions = 3325;

enum TGridDrawStateFlag { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    QString Name; // also the accessible name
    int Tag = 0;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const; // the data source's dataset or nullptr
    TDBGridColumns& Columns() { return FColumns; }
    const TDBGridColumns& Columns() const { return FColumns; }

    TDBGridOptions Options() const { return FOptions; }
    virtual void SetOptions(TDBGridOptions options);
    bool HasOption(TDBGridOption option) const { return FOptions & DBGridOption(option); }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }

    // Bookmarks of the selected rows in dataset order; emptied when the dataset closes.
    TBookmarkList& SelectedRows() { return FSelectedRows; }

    // The current column: its index in Columns, its field, its grid column number (index + 1).
    int SelectedIndex() const { return FSelectedIndex; }
    void SetSelectedIndex(int index);
    TField* SelectedField() const;
    void SetSelectedField(TField* field);
    int Col() const { return FSelectedIndex + 1; }
    // Grid row of the current record (display row + 1); 0 without one.
    int Row() const;
    // Grid row of the cell being drawn, 0 outside drawing: while DrawCell and DrawColumnCell run,
    // the dataset's fields read that row.
    int DrawingRow() const { return FDrawingRow; }

    TCanvas& Canvas() { return FCanvas; }

    // Grid coordinates: the widget's client area (inside its frame), title row at the top; data
    // row r (display row r - 1) below it. Empty for cells out of view.
    QRect CellRect(int acol, int arow) const;
    // Whether (x, y) lies on a column border in the title row; borderCol then holds the grid
    // column number of the column left of the border (the one that would be sized).
    bool InColumnSizing(int x, int y, int* borderCol) const;
    // Whether a data cell is drawn as the focused cell: the current cell while the grid has the
    // focus or dgAlwaysShowSelection is on (dataRow is a grid row).
    bool HighlightCell(int dataCol, int dataRow, const QString& value, TGridDrawState state) const;
    // Draws the column's field text (its DisplayText) with the canvas's colours.
    void DefaultDrawColumnCell(const QRect& rect, int dataCol, TColumn* column,
                               TGridDrawState state);
    void DefaultDrawDataCell(const QRect& rect, TField* field, TGridDrawState state);

    // The editor while a cell is edited, else nullptr.
    TInplaceEdit* InplaceEditor() const;
    bool EditorMode() const { return InplaceEditor() != nullptr; }
    // Shows the editor over the current cell (with dgEditing, not read-only); puts the dataset
    // into edit state. Throws EDatabaseError when the dataset refuses.
    void ShowEditor();
    // Writes the editor's text into the field when changed (throws when refused) and closes it.
    void UpdateEditorData();
    // Closes the editor without writing.
    void HideEditor();

    // Immediate full repaint of the viewport and the titles.
    void Repaint();

    // A line drawn in the grid while its dataset is open and has no records (how to begin, for
    // example); empty for none.
    QString EmptyHint() const { return FEmptyHint; }
    void SetEmptyHint(const QString& hint);

    std::function<void(TDBGrid*, WORD&key, TShiftState)> OnKeyDown, OnKeyUp;
    std::function<void(TDBGrid*, QChar& key)> OnKeyPress;
    std::function<void(TColumn*)> OnTitleClick, OnCellClick;
    std::function<void(TDBGrid*, int from, int to)> OnColumnMoved;
    std::function<void(TDBGrid*, const QRect&, int dataCol, TColumn*, TGridDrawState)>
        OnDrawColumnCell;
    std::function<void(TDBGrid*)> OnDblClick;
    std::function<void(TDBGrid*, Qt::MouseButton, TShiftState, int x, int y)> OnMouseDown,
        OnMouseUp;
    std::function<void(TDBGrid*, TShiftState, int x, int y)> OnMouseMove;

protected:
    // Arrows, Page Up/Down, Home/End (Ctrl: first/last record), Tab, F2, Enter, Escape, Insert,
    // Delete (Ctrl: delete the record); fires OnKeyDown first. Key 0 means handled.
    virtual void KeyDown(WORD& key, TShiftState shift);
    // Fires OnKeyPress; then with dgEditing a printable character starts editing with it.
    virtual void KeyPress(QChar& key);
    virtual void KeyUp(WORD& key, TShiftState shift);
    // Grid coordinates. MouseDown over a data cell moves to it; fires OnMouseDown.
    virtual void MouseDown(Qt::MouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(Qt::MouseButton button, TShiftState shift, int x, int y);
    virtual void DblClick();
    // Left-button release over a data cell; fires OnCellClick.
    virtual void CellClick(TColumn* column);
    // Release on a title cell that was pressed away from a border, also at the end of a
    // column drag; fires OnTitleClick.
    virtual void TitleClick(TColumn* column);
    // After a title drag moved a column (column indexes); fires OnColumnMoved.
    virtual void ColumnMoved(int fromIndex, int toIndex);
    // True when handled; by default scrolls like a table view.
    virtual bool DoMouseWheel(int delta);
    // Every cell, titles and indicator included; the default draws it (data cells end in
    // DrawColumnCell).
    virtual void DrawCell(int acol, int arow, const QRect& rect, TGridDrawState state);
    // After the default drawing of a data cell; fires OnDrawColumnCell.
    virtual void DrawColumnCell(const QRect& rect, int dataCol, TColumn* column,
                                TGridDrawState state);
    // The dataset opened or closed: clears SelectedRows on close, rebuilds default columns.
    virtual void LinkActive(bool active);

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class TDBGridLink;
    friend class TDBGridModel;
    friend class TDBGridHeader;
    friend class TDBGridDelegate;
    friend class TDBGridColumns;
    friend class TInplaceEdit;

    // Data link notifications.
    void DataChanged();
    void DataScrolled();
    void LayoutFields();
    void EditingChanged();
    void UpdateData();

    // Columns changed: model columns, section sizes, hidden sections.
    void LayoutColumns();
    void SyncCurrentCell();
    void MoveToRow(int displayRow);
    void PaintCell(QPainter* painter, const QRect& viewportRect, int modelRow, int modelCol);
    void PaintTitle(QPainter* painter, const QRect& headerRect, int modelCol);
    void DrawIndicator(const QRect& rect, int arow);
    void DrawTitle(int acol, const QRect& rect);
    QPoint GridPos(const QWidget* source, const QPoint& pos) const;
    int ColumnAtX(int x) const; // grid column number, -1 outside
    int RowAtY(int y) const;    // grid row, -1 outside
    void PlaceEditor();
    bool EditorKey(QKeyEvent* event); // keys the editor hands on; true when handled
    void TitleMouseRelease(int x, int y, int pressCol);
    void ColumnSectionMoved(int fromCol, int toCol);

    TDBGridColumns FColumns{this};
    std::unique_ptr<TDBGridLink> FLink;
    TDBGridModel* FModel;
    TDBGridHeader* FHeader;
    TInplaceEdit* FEditor = nullptr;
    TCanvas FCanvas;
    TBookmarkList FSelectedRows;
    TDBGridOptions FOptions = DefaultDBGridOptions;
    bool FReadOnly = false;
    QString FEmptyHint;
    int FSelectedIndex = 0;
    int FDrawingRow = 0;
    bool FSyncing = false;
    bool FInLayout = false;
};
