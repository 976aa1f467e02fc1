// The platform grid's keys and mouse.
#include "platform/ui/DBGridParts.h"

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
    case VK_F2:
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
