// Title-click sorting, title fitting, the sort mark and column auto-fit of the data grid.
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <gtest/gtest.h>

#include "platform/db/Field.h"
#include "tests/grid/GridFixture.h"

using zorel::test::TGridFixture;

namespace {

std::vector<int> Order(TkbmMemTable& table) {
    std::vector<int> order;
    const TBookmark current = table.GetBookmark();
    for (table.First(); !table.Eof(); table.Next())
        order.push_back(int(table.FieldByName("N")->AsInteger()));
    table.GotoBookmark(current);
    return order;
}

class KelDBGridSort : public ::testing::Test {
protected:
    KelDBGridSort() : F(4) {
        F.Grid->SortKBMEMTABLE = true;
        // Names that sort another way than the numbers.
        const char* names[] = {"в", "а", "г", "б"};
        TField* name = F.Table.FieldByName("Name");
        F.Table.First();
        for (const char* n : names) {
            F.Table.Edit();
            name->SetAsString(QString::fromUtf8(n));
            F.Table.Post();
            F.Table.Next();
        }
        F.Table.First();
    }
    TColumn* Column(int index) { return F.Grid->Columns()[index]; }
    TGridFixture F;
};

TEST_F(KelDBGridSort, ClicksOnOneTitleGoAscendingDescendingAscending) {
    struct {
        int Col;
        TKelDBSortDest Dest;
        std::vector<int> Order;
        const char* Reason;
    } steps[] = {
        {2, sdAscending, {2, 4, 1, 3}, "first click on Name: ascending"},
        {2, sdDescending, {3, 1, 4, 2}, "second click: descending"},
        {2, sdAscending, {2, 4, 1, 3}, "third click: ascending again"},
        {2, sdDescending, {3, 1, 4, 2}, "descending"},
        {1, sdAscending, {1, 2, 3, 4}, "another column after descending: ascending"},
        {2, sdAscending, {2, 4, 1, 3}, "back to Name: a new column again, ascending"},
    };
    for (const auto& s : steps) {
        F.ClickTitle(F.TitleCenter(s.Col));
        EXPECT_EQ(F.Grid->SortDest(), s.Dest) << s.Reason;
        EXPECT_EQ(F.Grid->SortColumn(), Column(s.Col - 1)) << s.Reason;
        EXPECT_EQ(Order(F.Table), s.Order) << s.Reason;
    }
}

TEST_F(KelDBGridSort, OnSortGetsTheClickAndSetsTheDirection) {
    std::vector<std::tuple<TColumn*, TColumn*, TKelDBSortDest>> calls;
    F.Grid->OnSort = [&](TColumn* column, TColumn* old, TKelDBSortDest& dest) {
        calls.emplace_back(column, old, dest);
        dest = dest == sdAscending ? sdDescending : sdAscending;
    };
    int titleClicks = 0;
    F.Grid->OnTitleClick = [&](TColumn*) { ++titleClicks; };
    F.ClickTitle(F.TitleCenter(2));
    F.ClickTitle(F.TitleCenter(2));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_tuple(Column(1), (TColumn*)nullptr, sdNone));
    EXPECT_EQ(calls[1], std::make_tuple(Column(1), Column(1), sdAscending));
    EXPECT_EQ(F.Grid->SortDest(), sdDescending);
    EXPECT_EQ(Order(F.Table), (std::vector<int>{1, 2, 3, 4})) << "the handler sorts, not the grid";
    EXPECT_EQ(titleClicks, 2);
}

TEST_F(KelDBGridSort, BorderClicksDragsAndAutoFitNeverSort) {
    int titleClicks = 0;
    F.Grid->OnTitleClick = [&](TColumn*) { ++titleClicks; };
    F.ClickTitle(F.RightBorder(2));
    EXPECT_EQ(F.Grid->SortDest(), sdNone) << "a click on a border";

    const int widthBefore = Column(1)->Width();
    F.DoubleClickTitle(F.RightBorder(2));
    EXPECT_EQ(F.Grid->SortDest(), sdNone) << "a double click on a border";
    EXPECT_NE(Column(1)->Width(), widthBefore) << "the column was fitted";

    // Drag the Name title onto the Amount title.
    QPoint from, to;
    QWidget* header = F.TargetAt(F.TitleCenter(2), from);
    F.TargetAt(F.TitleCenter(3), to);
    QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(header, to);
    QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(Column(2)->FieldName, QString("Name")) << "the column moved";
    EXPECT_EQ(F.Grid->SortDest(), sdNone) << "the release of a drag";
    EXPECT_EQ(titleClicks, 0);

    F.ClickTitle(F.TitleCenter(3));
    EXPECT_EQ(F.Grid->SortDest(), sdAscending) << "the next real click sorts";
    EXPECT_EQ(F.Grid->SortColumn(), Column(2));
    EXPECT_EQ(titleClicks, 1);
}

TEST_F(KelDBGridSort, TheSortColumnIsForgottenWhenColumnsAreRebuiltWithoutIt) {
    F.ClickTitle(F.TitleCenter(2));
    ASSERT_EQ(F.Grid->SortColumn(), Column(1));
    F.Table.FieldByName("N")->SetVisible(false);
    F.Grid->Columns().RebuildColumns();
    EXPECT_EQ(F.Grid->SortColumn(), nullptr) << "Name moved to index 0: another place";
    F.Table.FieldByName("N")->SetVisible(true);
    F.Grid->Columns().RebuildColumns();
    EXPECT_EQ(F.Grid->SortColumn(), nullptr) << "once forgotten, stays forgotten";
    F.ClickTitle(F.TitleCenter(2));
    EXPECT_EQ(F.Grid->SortDest(), sdAscending) << "the next click counts as a new column";
}

TEST_F(KelDBGridSort, TheSortColumnFollowsADrag) {
    F.ClickTitle(F.TitleCenter(2));
    ASSERT_EQ(F.Grid->SortColumn(), Column(1));
    QPoint from, to;
    QWidget* header = F.TargetAt(F.TitleCenter(1), from);
    F.TargetAt(F.TitleCenter(3), to);
    QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(header, to);
    QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_EQ(Column(0)->FieldName, QString("Name")) << "N went to the end";
    EXPECT_EQ(F.Grid->SortColumn(), Column(0)) << "the mark stays on Name";
    F.ClickTitle(F.TitleCenter(1));
    EXPECT_EQ(F.Grid->SortDest(), sdDescending) << "the same column again: descending";
}

TEST_F(KelDBGridSort, FitTitleShortensFromTheEnd) {
    TKelDBGrid& grid = *F.Grid;
    const TCanvas& canvas = grid.Canvas();
    const QString caption = "Наименование на получателя";
    const auto cut = [&](int n) { return caption.left(caption.size() - n) + "..."; };
    const int full = canvas.TextWidth(caption);
    const int dots = canvas.TextWidth("...");
    ASSERT_GT(full, canvas.TextWidth(cut(3)));
    struct {
        int Width;
        QString Expected;
        const char* Reason;
    } cases[] = {
        {full + 4, caption, "fits the room of width - 4"},
        {full + 5, caption, "more room than needed"},
        {canvas.TextWidth(cut(3)) + 4, cut(3), "the longest cut that fits"},
        {canvas.TextWidth(cut(3)) + 3, cut(4), "one pixel less: one letter more goes"},
        {canvas.TextWidth(cut(20)) + 4, cut(20), "keeps what fits"},
        {dots + 4, "...", "only the dots fit"},
        {dots + 3, ".", "not even the dots fit"},
        {0, ".", "no room at all"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid.FitTitle(caption, c.Width, 3), c.Expected) << c.Reason;

    F.ClickTitle(F.TitleCenter(2)); // Name becomes the sort column
    EXPECT_EQ(grid.FitTitle(caption, full + 17, 2), caption) << "sort column: room width - 17";
    EXPECT_EQ(grid.FitTitle(caption, full + 16, 2), grid.FitTitle(caption, full + 3, 3))
        << "sort column one pixel short: shortened like a plain column one pixel short";
    EXPECT_NE(grid.FitTitle(caption, full + 16, 2), caption);
}

TEST_F(KelDBGridSort, TheMarkPointsUpThenDownAndNotOnANarrowColumn) {
    auto markPixels = [&](int acol) {
        const QImage image = F.Grid->grab().toImage();
        const QRect cell = F.Grid->CellRect(acol, 0);
        const QPoint origin = F.Grid->horizontalHeader()->mapTo(F.Grid, QPoint(0, 0));
        const int x = cell.left() + cell.width() + origin.x();
        // Top and bottom rows of the triangle: white pixels of the base.
        const bool upBase = image.pixelColor(x - 10, 12 + origin.y()) == QColor(Qt::white);
        const bool downBase = image.pixelColor(x - 10, 5 + origin.y()) == QColor(128, 128, 128);
        return std::make_pair(upBase, downBase);
    };
    F.ClickTitle(F.TitleCenter(2));
    EXPECT_EQ(markPixels(2), std::make_pair(true, false)) << "ascending: up";
    F.ClickTitle(F.TitleCenter(2));
    EXPECT_EQ(markPixels(2), std::make_pair(false, true)) << "descending: down";
    Column(1)->SetWidth(15);
    EXPECT_EQ(markPixels(2), std::make_pair(false, false)) << "narrower than 16: no mark";
}

TEST(KelDBGridFormat, FormatFloatText) {
    struct {
        double Value;
        QString Format;
        QString Expected;
        const char* Reason;
    } cases[] = {
        {1.5, "", "1,5", "general form"},
        {1234567.25, "", "1234567,25", "general, no grouping"},
        {3, "#,##0.00", "3,00", "two characters after the dot"},
        {2.345, "0.0", "2,3", "one decimal"},
        {-7.5, "0.000 лв", "-7,500000", "every character after the dot counts"},
        {12, "0", "12", "no dot: general"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TKelDBGrid::FormatFloatText(c.Value, c.Format), c.Expected) << c.Reason;
}

TEST(KelDBGridAutoFit, WidestValueOrTitleWithCtrl) {
    TGridFixture f(5);
    TField* name = f.Table.FieldByName("Name");
    f.Table.SetRecNo(3);
    f.Table.Edit();
    name->SetAsString(QString::fromUtf8("Най-дългото име в колоната"));
    f.Table.Post();
    f.Table.SetRecNo(2);
    TColumn* column = f.Grid->Columns()[1];
    const TCanvas& canvas = f.Grid->Canvas();

    f.DoubleClickTitle(f.RightBorder(2));
    EXPECT_EQ(column->Width(),
              canvas.TextWidth(QString::fromUtf8("Най-дългото име в колоната")) + 5);
    EXPECT_EQ(f.Table.RecNo(), 2) << "the current record comes back";
    EXPECT_FALSE(f.Table.ControlsDisabled());

    f.DoubleClickTitle(f.RightBorder(2), Qt::ControlModifier);
    EXPECT_EQ(column->Width(), canvas.TextWidth(column->TitleCaption()) + 5) << "Ctrl: the title";
    f.DoubleClickTitle(f.RightBorder(2));
    ASSERT_GT(column->Width(), canvas.TextWidth(column->TitleCaption()) + 5);
    // Ctrl pressed while another window had the keyboard: only the mouse event tells.
    f.MoveOnTitle(f.RightBorder(2));
    QPoint local;
    QWidget* target = f.TargetAt(f.RightBorder(2), local);
    QTest::mouseDClick(target, Qt::LeftButton, Qt::ControlModifier, local);
    EXPECT_EQ(column->Width(), canvas.TextWidth(column->TitleCaption()) + 5)
        << "Ctrl of the double click";

    TColumn* amount = f.Grid->Columns()[2];
    amount->SetWidth(200);
    f.Table.FieldByName("Amount")->SetDisplayFormat("0.00");
    f.DoubleClickTitle(f.RightBorder(3));
    EXPECT_EQ(amount->Width(), canvas.TextWidth("7,50") + 5) << "floats in their format";
}

TEST(KelDBGridAutoFit, KeepsTheWidestOfMixedTexts) {
    // Texts whose widths differ by kerning and by letters of equal count.
    const char* texts[] = {"AVAVAVAV",     "WWWW",       "Тъмно",    "ТуТуТуТу",
                           "iiiiiiiiiiii", "MMMMMM",     "1111111",  "0000000",
                           "Ъъ Юю Щщ",     "fififififi", "LTLTLTLT", "АВТО"};
    TGridFixture f(int(std::size(texts)));
    TField* name = f.Table.FieldByName("Name");
    int expected = 1;
    f.Table.First();
    for (const char* t : texts) {
        f.Table.Edit();
        name->SetAsString(QString::fromUtf8(t));
        f.Table.Post();
        expected = std::max(expected, f.Grid->Canvas().TextWidth(QString::fromUtf8(t)));
        f.Table.Next();
    }
    f.Grid->AutoFitColumn(f.Grid->Columns()[1]);
    EXPECT_EQ(f.Grid->Columns()[1]->Width(), expected + 5);
}

TEST(KelDBGridScreenshot, MarkedRowsBlockAndSortedColumn) {
    TGridFixture f(12);
    f.Grid->SortKBMEMTABLE = true;
    f.ClickTitle(f.TitleCenter(2));
    f.ClickTitle(f.TitleCenter(2));
    f.Grid->SetSelectedIndex(1);
    f.Table.SetRecNo(7);
    f.Key(Qt::Key_F7);
    f.Grid->SetSelectedIndex(2);
    f.Table.SetRecNo(9);
    f.Key(Qt::Key_F8);
    // Marks and block exclude each other by the keys: the marks are set directly here.
    for (int row : {2, 3, 4}) {
        f.Table.SetRecNo(row);
        f.Grid->SelectedRows().SetCurrentRowSelected(true);
    }
    f.Grid->SetSelectedIndex(2);
    f.Table.SetRecNo(8);
    const QString path = QDir::temp().filePath("keldbgrid.png");
    ASSERT_TRUE(f.Window.grab().save(path));
    EXPECT_EQ(f.CellColor(2, 7), QColor(Qt::red));
}

} // namespace
