// TKelDBGrid: sorting by a title click, left-aligned titles and the sort mark.
#include "components/grid/KelDBGrid.h"

#include <algorithm>

#include "platform/base/Abort.h"
#include "platform/db/DataSet.h"
#include "platform/db/MemTable.h"

namespace {

constexpr TColor SortMarkShadow = 8421504; // gray
constexpr TColor SortMarkLight = 16777215; // white

} // namespace

// ---- the sort column ---------------------------------------------------------------------

TColumn* TKelDBGrid::SortColumn() const {
    if (FSortColumnIndex < 0)
        return nullptr;
    const TDBGridColumns& columns = Columns();
    if (FSortColumnIndex < columns.Count() &&
        columns[FSortColumnIndex]->FieldName == FSortFieldName)
        return columns[FSortColumnIndex];
    FSortColumnIndex = -1;
    FSortFieldName.clear();
    return nullptr;
}

void TKelDBGrid::RememberSortColumn(int index, const QString& fieldName) {
    FSortColumnIndex = index;
    FSortFieldName = fieldName;
}

bool TKelDBGrid::IsSortColumnNumber(int acol) const {
    const TColumn* column = SortColumn();
    return column && acol == FSortColumnIndex + 1;
}

// ---- title click -------------------------------------------------------------------------

void TKelDBGrid::TitleClick(TColumn* column) {
    if (FColumnSized) { // 1
        FColumnSized = false;
        Abort();
    }
    int borderCol = 0;
    if (InColumnSizing(FMouseX, FMouseY, &borderCol)) // 2
        Abort();
    if (FColumnMoved) { // 3
        FColumnMoved = false;
        Abort();
    }
    if (column && OnSort) { // 4
        // The handler may rebuild the columns: keep the clicked one by its place and field.
        const int index = column->Index();
        const QString fieldName = column->FieldName;
        OnSort(column, SortColumn(), FSortDest);
        RememberSortColumn(index, fieldName);
        column = SortColumn();
    } else if (column && SortKBMEMTABLE && dynamic_cast<TkbmMemTable*>(DataSet())) { // 5
        SortMemTable(column);
    }                            // 6: nothing sorted
    TDBGrid::TitleClick(column); // 7
}

void TKelDBGrid::SortMemTable(TColumn* column) {
    auto* table = static_cast<TkbmMemTable*>(DataSet());
    const bool sameColumn = column == SortColumn();
    table->SortFields = column->FieldName;
    if (!sameColumn || FSortDest == sdNone || FSortDest == sdDescending) {
        table->Sort(0);
        FSortDest = sdAscending;
    } else {
        table->Sort(int(TCompareOption::mtcoDescending));
        FSortDest = sdDescending;
    }
    RememberSortColumn(column->Index(), column->FieldName);
}

void TKelDBGrid::ColumnMoved(int fromIndex, int toIndex) {
    if (fromIndex != toIndex)
        FColumnMoved = true;
    // The sort column keeps its identity across the move.
    int& index = FSortColumnIndex;
    if (index == fromIndex)
        index = toIndex;
    else if (fromIndex < toIndex && index > fromIndex && index <= toIndex)
        --index;
    else if (fromIndex > toIndex && index >= toIndex && index < fromIndex)
        ++index;
    TDBGrid::ColumnMoved(fromIndex, toIndex);
}

// ---- title drawing -----------------------------------------------------------------------

void TKelDBGrid::DrawCell(int acol, int arow, const QRect& rect, TGridDrawState state) {
    TDBGrid::DrawCell(acol, arow, rect, state); // 1
    if (arow != 0 || acol == 0 || acol > Columns().Count())
        return;
    TColumn* column = Columns()[acol - 1]; // 2
    const QString caption = FitTitle(column->TitleCaption(), column->Width(), acol);
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    Canvas().TextRect(inner, inner.left() + 1, inner.top() + 1, caption);
    TDataSet* dataSet = DataSet();
    if (dataSet && dataSet->Active() && IsSortColumnNumber(acol)) // 3
        DrawSortMark(acol);
}

QString TKelDBGrid::FitTitle(const QString& caption, int width, int acol) {
    const int room = IsSortColumnNumber(acol) ? width - 17 : width - 4;
    const TCanvas& canvas = Canvas();
    if (canvas.TextWidth(caption) <= room)
        return caption;
    const QString dots = QStringLiteral("...");
    const auto shortened = [&](int n) {
        return caption.left(std::max<qsizetype>(0, caption.size() - n)) + dots;
    };
    int n = 1;
    QString text = shortened(n);
    while (canvas.TextWidth(text) > room) {
        ++n;
        if (text == dots) {
            text = QStringLiteral(".");
            break;
        }
        text = shortened(n);
    }
    return text;
}

void TKelDBGrid::DrawSortMark(int acol) {
    const TColumn* column = SortColumn();
    if (!column || column->Width() < 16)
        return;
    const QRect cell = CellRect(acol, 0);
    const int x = cell.left() + cell.width(); // the right edge, as an exclusive bound
    TCanvas& canvas = Canvas();
    const QColor savedPen = canvas.PenColor;
    if (FSortDest == sdAscending) {
        canvas.PenColor = QColorOfColor(SortMarkShadow);
        canvas.MoveTo(x - 11, 5);
        canvas.LineTo(x - 14, 12);
        canvas.PenColor = QColorOfColor(SortMarkLight);
        canvas.LineTo(x - 6, 12);
        canvas.LineTo(x - 10, 4);
    } else if (FSortDest == sdDescending) {
        canvas.PenColor = QColorOfColor(SortMarkShadow);
        canvas.MoveTo(x - 6, 5);
        canvas.LineTo(x - 14, 5);
        canvas.LineTo(x - 10, 13);
        canvas.PenColor = QColorOfColor(SortMarkLight);
        canvas.MoveTo(x - 9, 12);
        canvas.LineTo(x - 6, 5);
    }
    canvas.PenColor = savedPen;
}
