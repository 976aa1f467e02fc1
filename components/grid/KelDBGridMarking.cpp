// TKelDBGrid: marked rows, the cell block and their painting.
#include "components/grid/KelDBGrid.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/ui/Guards.h"

namespace {

// Marks from the current record forward, up to and including the record of the bookmark (or to
// the end of the dataset).
void MarkForwardUntil(TDataSet& dataSet, TBookmarkList& rows, const TBookmark& stop) {
    while (!dataSet.Eof()) {
        rows.SetCurrentRowSelected(true);
        if (dataSet.GetBookmark() == stop)
            break;
        dataSet.Next();
    }
}

} // namespace

void TKelDBGrid::SetNewMultiSelect(bool value) {
    FNewMultiSelect = value;
    if (value && HasOption(dgMultiSelect))
        SetOptions(Options() & ~DBGridOption(dgMultiSelect));
    if (value)
        ClearBlock();
}

// ---- keyboard marking --------------------------------------------------------------------

void TKelDBGrid::KeyboardMarking(WORD key, TShiftState shift) {
    if (shift.testFlag(ssCtrl)) {
        if (key == 'a' || key == 'A') { // 'a' (97) is also NumPad 1
            FMarkMode = mmAll;
            CellClick(nullptr);
        } else {
            FMarkMode = mmToggle;
        }
    }
    if (shift.testFlag(ssShift))
        FMarkMode = mmRange;
    if (key == VK_DOWN && shift.testFlag(ssAlt))
        KeyboardToggleStep(true);
    else if (key == VK_UP && shift.testFlag(ssAlt))
        KeyboardToggleStep(false);
    else if (key == VK_DOWN && shift.testFlag(ssShift))
        KeyboardMarkStep(true);
    else if (key == VK_UP && shift.testFlag(ssShift))
        KeyboardMarkStep(false);
}

// Alt+arrow: onto an unmarked row marks it, onto a marked row unmarks the row being left.
void TKelDBGrid::KeyboardToggleStep(bool down) {
    TDataSet* dataSet = DataSet();
    if (!dataSet->Active() || !(down ? dataSet->FindNext() : dataSet->FindPrior()))
        return;
    FMarkMode = mmToggle;
    const auto back = [&] { down ? dataSet->Prior() : dataSet->Next(); };
    if (SelectedRows().CurrentRowSelected()) {
        back();
        CellClick(nullptr);
    } else {
        CellClick(nullptr);
        back();
    }
}

// Shift+arrow: marks the row the cursor moves onto.
void TKelDBGrid::KeyboardMarkStep(bool down) {
    TDataSet* dataSet = DataSet();
    if (!dataSet->Active() || !(down ? dataSet->FindNext() : dataSet->FindPrior()))
        return;
    SelectedRows().SetCurrentRowSelected(true);
    FMarkMode = mmStep;
    CellClick(nullptr);
    down ? dataSet->Prior() : dataSet->Next();
}

// ---- mouse marking -----------------------------------------------------------------------

void TKelDBGrid::MouseUp(Qt::MouseButton button, TShiftState shift, int x, int y) {
    if (FNewMultiSelect && button == Qt::LeftButton)
        FMarkMode = shift.testFlag(ssShift) ? mmRange : shift.testFlag(ssCtrl) ? mmToggle : mmNone;
    TDBGrid::MouseUp(button, shift, x, y);
}

// ---- cell click --------------------------------------------------------------------------

void TKelDBGrid::CellClick(TColumn* column) {
    TDataSet* dataSet = DataSet();
    if (FNewMultiSelect && dataSet && dataSet->Active()) {
        switch (FMarkMode) {
        case mmToggle:
            ToggleCurrentMark();
            break;
        case mmRange:
            MarkRange();
            break;
        case mmAll:
            MarkAll();
            break;
        case mmNone:
        case mmStep:
            break;
        }
        Repaint();
    }
    FMarkMode = mmNone;
    TDBGrid::CellClick(column);
}

void TKelDBGrid::ToggleCurrentMark() {
    ClearBlock();
    TBookmarkList& rows = SelectedRows();
    rows.Refresh();
    rows.SetCurrentRowSelected(!rows.CurrentRowSelected());
}

void TKelDBGrid::MarkRange() {
    ClearBlock();
    TDataSet& dataSet = *DataSet();
    TBookmarkList& rows = SelectedRows();
    TCursorGuard cursor;
    TDisableControlsGuard<TDataSet> controls(dataSet);
    const TBookmark clicked = dataSet.GetBookmark();
    dataSet.GotoBookmark(clicked);
    const int clickedRecNo = dataSet.RecNo();
    rows.Refresh();
    if (rows.Count() == 0)
        rows.SetCurrentRowSelected(true);
    const TBookmark last = rows.Last();
    dataSet.GotoBookmark(last);
    if (dataSet.RecNo() > clickedRecNo) {
        dataSet.GotoBookmark(clicked);
        MarkForwardUntil(dataSet, rows, last);
    } else {
        MarkForwardUntil(dataSet, rows, clicked);
    }
    dataSet.GotoBookmark(clicked);
}

void TKelDBGrid::MarkAll() {
    ClearBlock();
    TDataSet& dataSet = *DataSet();
    TBookmarkList& rows = SelectedRows();
    TCursorGuard cursor;
    TDisableControlsGuard<TDataSet> controls(dataSet);
    rows.Clear();
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        rows.SetCurrentRowSelected(true);
}

// ---- block -------------------------------------------------------------------------------

void TKelDBGrid::MarkBlockStart() {
    ClearMarks();
    FRowBuffer.reset();
    FBlockLeft = Col();
    FBlockTop = DataSet() ? DataSet()->RecNo() : -1;
    FBlockActive = FBlockRight != -1 && FBlockBottom >= FBlockTop && FBlockRight >= FBlockLeft;
}

void TKelDBGrid::MarkBlockEnd() {
    ClearMarks();
    FRowBuffer.reset();
    FBlockRight = Col();
    FBlockBottom = DataSet() ? DataSet()->RecNo() : -1;
    FBlockActive = FBlockLeft != -1 && FBlockBottom >= FBlockTop && FBlockRight >= FBlockLeft;
}

void TKelDBGrid::ClearBlock() {
    FBlockLeft = FBlockRight = FBlockTop = FBlockBottom = -1;
    FBlockActive = false;
    FRowBuffer.reset();
}

void TKelDBGrid::ClearMarks() {
    if (FNewMultiSelect)
        SelectedRows().Clear();
}

void TKelDBGrid::ClearMarksAndBlock() {
    ClearMarks();
    if (FBlockActive)
        ClearBlock();
    Repaint();
    FMarkMode = mmNone;
}

// ---- painting ----------------------------------------------------------------------------

void TKelDBGrid::DrawColumnCell(const QRect& rect, int dataCol, TColumn* column,
                                TGridDrawState state) {
    TDBGrid::DrawColumnCell(rect, dataCol, column, state);
    const int recNo = DrawingRow();
    if (FNewMultiSelect && DrawingRowMarked())
        PaintInColors(rect, column, dataCol, state, NewMultiSelectColor, NewMultiSelectFontColor);
    if (FBlockActive && recNo >= FBlockTop && recNo <= FBlockBottom && dataCol >= FBlockLeft - 1 &&
        dataCol <= FBlockRight - 1)
        PaintInColors(rect, column, dataCol, state, BlockColor, BlockFontColor);
}

void TKelDBGrid::PaintInColors(const QRect& rect, TColumn* column, int dataCol,
                               TGridDrawState state, TColor color, TColor fontColor) {
    TField* field = column ? column->Field() : nullptr;
    const QString text = field ? field->DisplayText() : QString();
    const bool focused = HighlightCell(dataCol, DrawingRow(), text, state);
    Canvas().BrushColor = QColorOfColor(focused ? SelectedCellColor : color);
    Canvas().FontColor = QColorOfColor(focused ? SelectedCellFontColor : fontColor);
    DefaultDrawColumnCell(rect, dataCol, column, state);
}

bool TKelDBGrid::DrawingRowMarked() const {
    const TDataSet* dataSet = DataSet();
    if (!dataSet || DrawingRow() <= 0)
        return false;
    const TBookmark bookmark = dataSet->BookmarkOfRow(DrawingRow() - 1);
    int index = 0;
    return !bookmark.IsNull() &&
           const_cast<TKelDBGrid*>(this)->SelectedRows().Find(bookmark, index);
}
