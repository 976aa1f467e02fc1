#pragma once
// A shown grid over a memory table of numbered rows, and the events that drive it.
#include <QTest>
#include <QWidget>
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
    // The press of a modifier key alone (Qt::Key_Control, Qt::Key_Shift).
    void PressModifier(Qt::Key key, Qt::KeyboardModifiers modifiers);
    // A click on the data cell of grid column acol and grid row arow (record number when the
    // view is at the top), holding a modifier key the way an operator does: the key is pressed
    // on the grid first and released after the click.
    void ClickCell(int acol, int arow, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Mouse actions on the title row at a grid-coordinate point.
    void MoveOnTitle(QPoint gridPos);
    void ClickTitle(QPoint gridPos);
    void DoubleClickTitle(QPoint gridPos, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QPoint TitleCenter(int acol) const;
    QPoint RightBorder(int acol) const; // on the border right of grid column acol
    // The widget and position inside it that a grid-coordinate point falls on.
    QWidget* TargetAt(QPoint gridPos, QPoint& local) const;

    // Record numbers of the marked rows, in order.
    std::vector<int> MarkedRecNos();
    // The colour painted at the centre of a cell, read back from a grab of the grid.
    QColor CellColor(int acol, int arow);
};

} // namespace zorel::test
