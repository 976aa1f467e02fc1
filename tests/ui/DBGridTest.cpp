// The platform data grid on a memory table: columns, cursor in both directions, formats,
// title clicks, marked rows, in-place editing, drawing.
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrid.h"
#include "tests/support/TestSupport.h"

namespace {

class DBGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        M.AddFieldDef("ID", TFieldType::ftAutoInc);
        M.AddFieldDef("F0", TFieldType::ftString, 17);
        M.AddFieldDef("F3", TFieldType::ftDate);
        M.AddFieldDef("F9", TFieldType::ftFloat);
        M.CreateTable();
        M.FieldByName("ID")->SetVisible(false);
        M.FieldByName("F0")->SetDisplayLabel("До");
        M.FieldByName("F3")->SetDisplayLabel("Дата");
        M.FieldByName("F3")->SetDisplayFormat("dd MMMM yyyy");
        M.FieldByName("F9")->SetDisplayLabel("Сума");
        M.FieldByName("F9")->SetDisplayFormat("0.00");
        M.Open();
        for (int i = 1; i <= 6; ++i) {
            M.Append();
            M.FieldByName("F0")->SetAsString(QString("Банка %1").arg(i));
            M.FieldByName("F3")->SetAsDate(QDate(2005, 1, 10 + i));
            M.FieldByName("F9")->SetAsFloat(i * 12.5);
            M.Post();
        }
        M.First();
        Ds.SetDataSet(&M);
        Grid.resize(420, 220);
        Grid.SetDataSource(&Ds);
        Grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Grid));
        Grid.setFocus();
    }
    // The centre of a cell in the viewport's coordinates (data rows) or the header's (titles).
    QPoint CellCentre(int acol, int arow) const {
        const QRect r = Grid.CellRect(acol, arow);
        const int titles = Grid.horizontalHeader()->height();
        return arow == 0 ? r.center() : r.center() - QPoint(0, titles);
    }
    TkbmMemTable M;
    TDataSource Ds;
    TDBGrid Grid;
};

TEST_F(DBGridTest, DefaultColumnsAreTheVisibleFieldsInFieldOrder) {
    ASSERT_EQ(Grid.Columns().Count(), 3) << "ID is hidden";
    EXPECT_FALSE(Grid.Columns().Customized());
    const char* names[] = {"F0", "F3", "F9"};
    const char* titles[] = {"До", "Дата", "Сума"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Grid.Columns()[i]->FieldName, names[i]);
        EXPECT_EQ(Grid.Columns()[i]->TitleCaption(), QString::fromUtf8(titles[i]));
        EXPECT_EQ(Grid.Columns()[i]->Field(), M.FieldByName(names[i]));
    }
    TColumn* first = Grid.Columns()[0];
    M.Close();
    M.Open();
    EXPECT_EQ(Grid.Columns()[0], first) << "a reopen with the same fields keeps the columns";
    M.Close();
    M.FieldByName("F3")->SetVisible(false);
    M.Open();
    ASSERT_EQ(Grid.Columns().Count(), 2) << "a hidden field drops its default column";
    EXPECT_EQ(Grid.Columns()[1]->FieldName, "F9");
}

TEST_F(DBGridTest, DisplayFormatsAreShown) {
    const struct {
        int Col;
        int Row;
        const char* Text;
        const char* Reason;
    } cases[] = {
        {1, 0, "Банка 1", "strings as they are"},
        {2, 0, "11 януари 2005", "long date format in Bulgarian"},
        {3, 1, "25,00", "two decimals with the Bulgarian comma"},
        {3, 5, "75,00", "a row away from the current one"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Grid.model()->data(Grid.model()->index(c.Row, c.Col)).toString(),
                  QString::fromUtf8(c.Text))
            << c.Reason;
    EXPECT_EQ(M.RecNo(), 1) << "reading rows does not move the cursor";
}

TEST_F(DBGridTest, CurrentRecordFollowsClicksAndKeys) {
    QTest::mouseClick(Grid.viewport(), Qt::LeftButton, {}, CellCentre(2, 3));
    EXPECT_EQ(M.RecNo(), 3) << "click on the third row";
    EXPECT_EQ(Grid.SelectedIndex(), 1) << "click on the second column";
    const struct {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int RecNo;
        int SelectedIndex;
        const char* Reason;
    } keys[] = {
        {Qt::Key_Down, {}, 4, 1, "Down moves to the next record"},
        {Qt::Key_Up, {}, 3, 1, "Up to the prior"},
        {Qt::Key_Right, {}, 3, 2, "Right to the next column"},
        {Qt::Key_End, Qt::ControlModifier, 6, 2, "Ctrl+End to the last record"},
        {Qt::Key_Home, {}, 6, 0, "Home to the first column"},
        {Qt::Key_Home, Qt::ControlModifier, 1, 0, "Ctrl+Home to the first record"},
    };
    for (const auto& k : keys) {
        QTest::keyClick(&Grid, k.Key, k.Modifiers);
        EXPECT_EQ(M.RecNo(), k.RecNo) << k.Reason;
        EXPECT_EQ(Grid.SelectedIndex(), k.SelectedIndex) << k.Reason;
    }
    M.SetRecNo(5);
    EXPECT_EQ(Grid.Row(), 5) << "the grid follows the dataset";
    EXPECT_EQ(Grid.currentIndex().row(), 4);
}

TEST_F(DBGridTest, KeysReachHandlersAsWindowsCodes) {
    std::vector<int> downs;
    QString pressed;
    Grid.OnKeyDown = [&](TDBGrid*, WORD& key, TShiftState) {
        downs.push_back(key);
        if (key == VK_DOWN)
            key = 0; // handled: the grid does not move
    };
    Grid.OnKeyPress = [&](TDBGrid*, QChar& key) {
        pressed += key;
        key = QChar(); // swallowed: no editing starts
    };
    QTest::keyClick(&Grid, Qt::Key_Down);
    QTest::keyClick(&Grid, Qt::Key_F5);
    QTest::keyClick(&Grid, Qt::Key_A);
    EXPECT_EQ(downs, (std::vector<int>{VK_DOWN, 116, 65}));
    EXPECT_EQ(M.RecNo(), 1) << "a key the handler zeroed does nothing";
    EXPECT_EQ(pressed, "a");
    EXPECT_EQ(Grid.InplaceEditor(), nullptr);
}

TEST_F(DBGridTest, CtrlLettersOfBothBulgarianLayoutsReachHandlersAsTheirCodes) {
    const struct {
        Qt::Key Key;
        const char* Text;
        Qt::KeyboardModifiers Modifiers;
        int Code;
        const char* Reason;
    } cases[] = {
        {Qt::Key_C, "c", Qt::ControlModifier, 67, "a Latin letter: its virtual-key code"},
        {Qt::Key_unknown, "ц", Qt::ControlModifier, 246, "phonetic layout: ц in Windows-1251"},
        {Qt::Key_unknown, "Ц", Qt::ControlModifier | Qt::ShiftModifier, 214, "capital Ц"},
        {Qt::Key_unknown, "ъ", Qt::ControlModifier, 250, "standard layout: ъ"},
        {Qt::Key_unknown, "ж", Qt::ControlModifier, 230, "ж, of the paste row"},
        {Qt::Key_3, "3", Qt::ControlModifier | Qt::KeypadModifier, 99, "NumPad 3"},
    };
    for (const auto& c : cases) {
        int seen = -1;
        Grid.OnKeyDown = [&](TDBGrid*, WORD& key, TShiftState) { seen = key; };
        QTest::sendKeyEvent(QTest::Press, &Grid, c.Key, QString::fromUtf8(c.Text), c.Modifiers);
        QTest::sendKeyEvent(QTest::Release, &Grid, c.Key, QString::fromUtf8(c.Text), c.Modifiers);
        EXPECT_EQ(seen, c.Code) << c.Reason;
    }
}

TEST_F(DBGridTest, TitleClickReportsTheColumnAndNotOnABorder) {
    std::vector<TColumn*> clicked;
    Grid.OnTitleClick = [&](TColumn* c) { clicked.push_back(c); };
    const QRect title1 = Grid.CellRect(1, 0);
    int border = -1;
    ASSERT_TRUE(Grid.InColumnSizing(title1.right() + 1, title1.center().y(), &border));
    EXPECT_EQ(border, 1) << "the column left of the border";
    EXPECT_FALSE(Grid.InColumnSizing(title1.center().x(), title1.center().y(), &border));
    EXPECT_FALSE(Grid.InColumnSizing(title1.right() + 1, Grid.CellRect(1, 1).center().y(), &border))
        << "only in the title row";

    QTest::mouseClick(Grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, CellCentre(2, 0));
    QTest::mouseClick(Grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(title1.right() + 1, title1.center().y()));
    ASSERT_EQ(clicked.size(), 1u) << "the click on the border reports nothing";
    EXPECT_EQ(clicked[0], Grid.Columns()[1]);
}

TEST_F(DBGridTest, BorderDragSizesAndTitleDragMovesAColumn) {
    QWidget* header = Grid.horizontalHeader()->viewport();
    const QRect title1 = Grid.CellRect(1, 0);
    const int width = Grid.Columns()[0]->Width();
    const QPoint border(title1.right() + 1, title1.center().y());
    QTest::mousePress(header, Qt::LeftButton, {}, border);
    QTest::mouseMove(header, border + QPoint(30, 0));
    QTest::mouseRelease(header, Qt::LeftButton, {}, border + QPoint(30, 0));
    EXPECT_EQ(Grid.Columns()[0]->Width(), width + 30);

    std::vector<std::pair<int, int>> moves;
    int titleClicks = 0;
    Grid.OnColumnMoved = [&](TDBGrid*, int from, int to) { moves.emplace_back(from, to); };
    Grid.OnTitleClick = [&](TColumn*) { ++titleClicks; };
    TColumn* moved = Grid.Columns()[0];
    const QPoint from = CellCentre(1, 0);
    const QPoint to = CellCentre(3, 0);
    QTest::mousePress(header, Qt::LeftButton, {}, from);
    QTest::mouseMove(header, from + QPoint(10, 0));
    QTest::mouseMove(header, to);
    QTest::mouseRelease(header, Qt::LeftButton, {}, to);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], std::make_pair(0, 2));
    EXPECT_EQ(Grid.Columns()[2], moved);
    EXPECT_TRUE(Grid.Columns().Customized());
    EXPECT_EQ(titleClicks, 1) << "the release that ends a drag is reported as a title click";
}

TEST_F(DBGridTest, SelectedRowsAreEmptiedWhenTheDatasetCloses) {
    Grid.SelectedRows().SetCurrentRowSelected(true);
    M.SetRecNo(4);
    Grid.SelectedRows().SetCurrentRowSelected(true);
    ASSERT_EQ(Grid.SelectedRows().Count(), 2);
    M.Close();
    EXPECT_EQ(Grid.SelectedRows().Count(), 0);
    EXPECT_EQ(Grid.model()->rowCount(), 0);
}

TEST_F(DBGridTest, InplaceEditWritesOnEnterAndPostsOnLeavingTheRow) {
    M.SetRecNo(2);
    zorel::test::TypeText(&Grid, "Ф");
    ASSERT_NE(Grid.InplaceEditor(), nullptr) << "a typed character starts editing";
    EXPECT_EQ(M.State(), TDataSetState::dsEdit);
    zorel::test::TypeText(Grid.InplaceEditor(), "ИБ");
    QTest::keyClick(Grid.InplaceEditor(), Qt::Key_Return);
    EXPECT_EQ(Grid.InplaceEditor(), nullptr);
    EXPECT_EQ(M.FieldByName("F0")->AsString(), QString("ФИБ"));
    QTest::keyClick(&Grid, Qt::Key_Down);
    EXPECT_EQ(M.State(), TDataSetState::dsBrowse) << "leaving the row posts";
    M.SetRecNo(2);
    EXPECT_EQ(M.FieldByName("F0")->AsString(), QString("ФИБ"));

    QTest::keyClick(&Grid, Qt::Key_F2);
    ASSERT_NE(Grid.InplaceEditor(), nullptr) << "F2 starts editing";
    EXPECT_EQ(Grid.InplaceEditor()->text(), QString("ФИБ"));
    zorel::test::TypeText(Grid.InplaceEditor(), "X");
    QTest::keyClick(Grid.InplaceEditor(), Qt::Key_Escape);
    EXPECT_EQ(Grid.InplaceEditor(), nullptr);
    EXPECT_EQ(M.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(M.FieldByName("F0")->AsString(), QString("ФИБ")) << "Escape cancels";
}

TEST_F(DBGridTest, ARefusedValueKeepsTheEditorAndReachesTheCaller) {
    QTest::keyClick(&Grid, Qt::Key_F2);
    ASSERT_NE(Grid.InplaceEditor(), nullptr);
    Grid.InplaceEditor()->setMaxLength(100);
    Grid.InplaceEditor()->setText(QString(20, 'x'));
    Grid.InplaceEditor()->setModified(true);
    EXPECT_THROW(QTest::keyClick(Grid.InplaceEditor(), Qt::Key_Return), EDatabaseError)
        << "17 characters at most";
    EXPECT_NE(Grid.InplaceEditor(), nullptr);
}

TEST(DBGridReadOnly, AReadOnlyDatasetRefusesTyping) {
    QTemporaryDir dir;
    TDatabase db;
    db.SetPath(dir.path());
    db.Execute("create table T (F0 varchar(10))");
    db.Execute("insert into T values ('a')");
    TQuery q;
    q.Database = &db;
    q.SQL << "select * from T";
    q.Open();
    TDataSource ds(&q);
    TDBGrid grid;
    grid.SetDataSource(&ds);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setFocus();
    EXPECT_THROW(QTest::keyClick(&grid, Qt::Key_B), EDatabaseError);
    EXPECT_EQ(grid.InplaceEditor(), nullptr);
    EXPECT_EQ(q.FieldByName("F0")->AsString(), "a");
}

TEST_F(DBGridTest, CellsAreDrawnThroughDrawColumnCell) {
    M.SetRecNo(2);
    Grid.OnDrawColumnCell = [](TDBGrid* g, const QRect& rect, int dataCol, TColumn* column,
                               TGridDrawState state) {
        if (g->DrawingRow() == 3 && dataCol == 0) {
            g->Canvas().BrushColor = QColor(255, 0, 0);
            g->Canvas().FontColor = Qt::white;
            g->DefaultDrawColumnCell(rect, dataCol, column, state);
        }
    };
    Grid.Repaint();
    const QImage shot = Grid.grab().toImage();
    shot.save("/tmp/dbgrid.png");
    const QPoint origin =
        Grid.viewport()->mapTo(&Grid, QPoint(0, 0)) - QPoint(0, Grid.horizontalHeader()->height());
    const QRect red = Grid.CellRect(1, 3).translated(origin);
    EXPECT_EQ(shot.pixelColor(red.left() + 1, red.bottom() - 1), QColor(255, 0, 0))
        << "the derived drawing repaints the cell";
    const QRect current = Grid.CellRect(1, 2).translated(origin);
    EXPECT_EQ(shot.pixelColor(current.left() + 1, current.bottom() - 1),
              Grid.palette().color(QPalette::Highlight))
        << "the focused cell is highlighted";
    EXPECT_TRUE(Grid.HighlightCell(0, 2, QString(), 0));
    EXPECT_FALSE(Grid.HighlightCell(1, 2, QString(), 0));
    const QRect indicator = Grid.CellRect(0, 2).translated(origin);
    EXPECT_EQ(shot.pixelColor(indicator.center()), QColor(Qt::black)) << "the triangle";
}

TEST(DBGridLarge, ManyRowsAreReadOnlyWhereShown) {
    constexpr int Rows = 20000; // appending is quadratic in the memory table today
    TkbmMemTable m;
    m.AddFieldDef("N", TFieldType::ftInteger);
    m.CreateTable();
    m.Open();
    for (int i = 1; i <= Rows; ++i) {
        m.Append();
        m.FieldByName("N")->SetAsInteger(i);
        m.Post();
    }
    m.First();
    TDataSource ds(&m);
    TDBGrid grid;
    grid.SetDataSource(&ds);
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_EQ(grid.model()->rowCount(), Rows);
    m.Last();
    EXPECT_EQ(grid.Row(), Rows);
    EXPECT_TRUE(grid.CellRect(1, Rows).isValid()) << "the last row is scrolled into view";
    EXPECT_FALSE(grid.CellRect(1, 1).isValid()) << "the first is out of view";
    grid.setAccessibleName(QString());
    grid.Name = "KelDBGrid1";
    grid.hide();
    grid.show();
    EXPECT_EQ(grid.accessibleName(), "KelDBGrid1");
}

TEST(DBGridPages, AGridFilledOnAHiddenPageShowsItsIndicatorColumn) {
    TkbmMemTable m;
    for (const char* name : {"F0", "F1", "F2", "F3"}) // wider together than the page
        m.AddFieldDef(name, TFieldType::ftString, 35);
    m.CreateTable();
    TDataSource ds(&m);
    QTabWidget pages;
    pages.addTab(new QWidget, "Първа");
    auto* grid = new TDBGrid(&pages); // a child from the start, as on a form
    grid->SetDataSource(&ds);
    pages.addTab(grid, "Втора");
    pages.resize(600, 300);
    pages.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pages));
    m.Open(); // filled while its page is hidden
    for (int i = 1; i <= 3; ++i) {
        m.Append();
        m.FieldByName("F0")->SetAsString(QString("Ред %1").arg(i));
        m.Post();
    }
    m.First();
    pages.setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(grid->columnViewportPosition(0), 0) << "the indicator column is in view";
    m.Last();
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0) << "moving along the rows keeps it";
}

} // namespace

namespace {

// How many pixels of the viewport differ between two pictures of it.
int Differing(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}

} // namespace

TEST_F(DBGridTest, TheEmptyHintIsDrawnOnlyWhileTheDatasetHasNoRecords) {
    auto shot = [&] {
        Grid.Repaint();
        return Grid.viewport()->grab().toImage();
    };
    const QImage filled = shot();
    Grid.SetEmptyHint("Няма нареждания.");
    EXPECT_EQ(Differing(shot(), filled), 0) << "records: no hint";
    while (!M.IsEmpty())
        M.Delete();
    const QImage emptyWithHint = shot();
    Grid.SetEmptyHint(QString());
    const QImage empty = shot();
    EXPECT_GT(Differing(emptyWithHint, empty), 20) << "the hint's letters";
    EXPECT_EQ(Grid.EmptyHint(), QString());
}
