#pragma once
// A shown grid over a memory table of numbered rows, and the events that drive it.
#include <QTest>
#include <QWidget>
#include <initializer_list>
#include <memory>

#include "components/grid/KelDBGrid.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"

namespace zorel::test {

class TGridFixture {
public:
    explicit TGridFixture(int rows = 10, bool newMultiSelect = true);
    ~TGridFixture();

    QWidget Window;
    TkbmMemTable Table;
    TDataSource Source{&Table};
    TKelDBGrid* Grid = nullptr;

    // Key press and release on the grid.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void ReleaseKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A click on the data cell of grid column acol and grid row arow (record number when the
    // view is at the top), the mouse events carrying the modifiers. No key is pressed: as under
    // X, a modifier held down sends one key press when it goes down (HoldModifier), none per
    // click.
    void ClickCell(int acol, int arow, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Holds a modifier key (Qt::Key_Control, Qt::Key_Shift) down over several clicks: its press
    // goes to the widget with the focus; ReleaseModifier lets it go there.
    void HoldModifier(Qt::Key key);
    void ReleaseModifier(Qt::Key key);
    // Mouse actions on the title row at a grid-coordinate point.
    void MoveOnTitle(QPoint gridPos);
    void ClickTitle(QPoint gridPos);
    void DoubleClickTitle(QPoint gridPos, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QPoint TitleCenter(int acol) const;
    QPoint RightBorder(int acol) const; // on the border right of grid column acol
    // The widget and position inside it that a grid-coordinate point falls on.
    QWidget* TargetAt(QPoint gridPos, QPoint& local) const;

    // The block from (col1, row1) to (col2, row2): grid column numbers and record numbers.
    void SetBlock(int col1, int row1, int col2, int row2);
    // Marks the rows of these record numbers.
    void Mark(std::initializer_list<int> recNos);
    // Record numbers of the marked rows, in order.
    std::vector<int> MarkedRecNos();
    // The colour painted at the centre of a cell, read back from a grab of the grid.
    QColor CellColor(int acol, int arow);
};

} // namespace zorel::test
