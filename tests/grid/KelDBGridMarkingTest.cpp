// Marked rows, the cell block and their colours in the data grid.
#include <QApplication>
#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "tests/grid/GridFixture.h"
#include "tests/support/TestSupport.h"

using zorel::test::TGridFixture;

namespace {

std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

struct TClickCase {
    std::vector<int> CtrlClicks; // rows toggled first
    int ShiftClick;              // then one Shift+click
    std::vector<int> Expected;
    const char* Reason;
};

const TClickCase ClickCases[] = {
    {{}, 4, {4}, "no marked row: only the clicked row"},
    {{7}, 3, Range(3, 7), "above the last mark: from the clicked row down to it"},
    {{3}, 6, Range(3, 6), "below the last mark: from it down to the clicked row"},
    {{2, 8}, 5, {2, 5, 6, 7, 8}, "above the last mark: rows above the click keep their state"},
    {{2, 4}, 7, {2, 4, 5, 6, 7}, "below: from the last mark (4), row 3 stays unmarked"},
    {{5}, 5, {5}, "on the marked row itself"},
};

TEST(KelDBGridMarking, CtrlAndShiftClicks) {
    for (const TClickCase& c : ClickCases) {
        TGridFixture f(10);
        f.HoldModifier(Qt::Key_Control); // down once for all the Ctrl+clicks
        for (int row : c.CtrlClicks)
            f.ClickCell(2, row, Qt::ControlModifier);
        f.ReleaseModifier(Qt::Key_Control);
        f.HoldModifier(Qt::Key_Shift);
        f.ClickCell(2, c.ShiftClick, Qt::ShiftModifier);
        f.ReleaseModifier(Qt::Key_Shift);
        EXPECT_EQ(f.MarkedRecNos(), c.Expected) << c.Reason;
        EXPECT_EQ(f.Table.RecNo(), c.ShiftClick) << c.Reason << ": the clicked row is current";
        EXPECT_FALSE(f.Table.ControlsDisabled()) << c.Reason;
    }
}

TEST(KelDBGridMarking, CtrlClickTogglesAndPlainClicksKeepMarks) {
    TGridFixture f(6);
    f.HoldModifier(Qt::Key_Control);
    f.ClickCell(1, 2, Qt::ControlModifier);
    f.ClickCell(1, 4, Qt::ControlModifier);
    EXPECT_EQ(f.MarkedRecNos(), (std::vector<int>{2, 4})) << "Ctrl held across both clicks";
    f.ClickCell(1, 2, Qt::ControlModifier);
    EXPECT_EQ(f.MarkedRecNos(), std::vector<int>{4}) << "a second Ctrl+click unmarks";
    f.ReleaseModifier(Qt::Key_Control);
    f.ClickCell(1, 5);
    f.Key(Qt::Key_Up);
    f.Key(Qt::Key_Down);
    EXPECT_EQ(f.MarkedRecNos(), std::vector<int>{4}) << "plain click and arrows keep marks";
}

TEST(KelDBGridMarking, CtrlClickOnAGridWithoutTheFocusMarks) {
    TGridFixture f(6);
    auto* other = new QLineEdit(&f.Window);
    f.Window.layout()->addWidget(other);
    other->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(f.Grid->hasFocus());
    f.HoldModifier(Qt::Key_Control); // pressed on the other box
    f.ClickCell(1, 2, Qt::ControlModifier);
    f.ClickCell(1, 4, Qt::ControlModifier);
    f.ReleaseModifier(Qt::Key_Control);
    EXPECT_EQ(f.MarkedRecNos(), (std::vector<int>{2, 4}));
}

TEST(KelDBGridMarking, AKeyWhoseReleaseWasLostLeavesPlainClicksPlain) {
    const struct {
        Qt::Key Held;
        Qt::Key Then; // pressed with the held modifier; Qt::Key_unknown for none
        const char* Reason;
    } cases[] = {
        {Qt::Key_Control, Qt::Key_unknown, "Ctrl alone"},
        {Qt::Key_Shift, Qt::Key_unknown, "Shift alone"},
        {Qt::Key_Control, Qt::Key_F2, "Ctrl+F2, whose document took the release"},
    };
    zorel::test::TTempAppFolder home;
    qputenv("MERDOL_OUTPUT", QFile::encodeName(home.File("document.odt")));
    for (const auto& c : cases) {
        TGridFixture f(6);
        f.Grid->ReportLibraryName = MERDOL_LIBRARY;
        f.HoldModifier(c.Held); // its release never reaches the grid
        if (c.Then != Qt::Key_unknown)
            f.PressKey(c.Then, c.Held == Qt::Key_Control ? Qt::ControlModifier : Qt::ShiftModifier);
        f.ClickCell(1, 3);
        f.ClickCell(1, 5);
        EXPECT_TRUE(f.MarkedRecNos().empty()) << c.Reason;
        EXPECT_EQ(f.Table.RecNo(), 5) << c.Reason;
    }
    qunsetenv("MERDOL_OUTPUT");
}

TEST(KelDBGridMarking, FocusLossForgetsTheModifiersAndTheMarkingMode) {
    TGridFixture f(6);
    auto* other = new QLineEdit(&f.Window);
    f.Window.layout()->addWidget(other);
    f.HoldModifier(Qt::Key_Control);
    ASSERT_EQ(f.Grid->MarkMode(), mmToggle);
    ASSERT_EQ(f.Grid->KeyShift(), TShiftState(ssCtrl));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.Grid->MarkMode(), mmNone);
    EXPECT_EQ(f.Grid->KeyShift(), TShiftState());
}

TEST(KelDBGridMarking, CtrlAMarksEveryRowAndEndsOnTheLast) {
    TGridFixture f(7);
    f.ClickCell(1, 3, Qt::ControlModifier);
    f.Table.SetRecNo(2);
    f.Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.MarkedRecNos(), Range(1, 7));
    EXPECT_EQ(f.Table.RecNo(), 7);
    f.Grid->ClearMarks();
    f.Table.First();
    f.Key(Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(f.MarkedRecNos(), Range(1, 7)) << "Ctrl+NumPad 1 is code 97, the code of a";
}

struct TStepCase {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    std::vector<int> Before;
    int Start;
    std::vector<int> Expected;
    int End;
    const char* Reason;
};

const TStepCase StepCases[] = {
    {Qt::Key_Down, Qt::ShiftModifier, {}, 3, {4}, 4, "Shift+Down marks the row moved onto"},
    {Qt::Key_Up, Qt::ShiftModifier, {}, 3, {2}, 2, "Shift+Up marks the row moved onto"},
    {Qt::Key_Down, Qt::ShiftModifier, {}, 6, {}, 6, "Shift+Down on the last record: nothing"},
    {Qt::Key_Down, Qt::AltModifier, {}, 3, {4}, 4, "Alt+Down onto an unmarked row marks it"},
    {Qt::Key_Down,
     Qt::AltModifier,
     {3, 4},
     3,
     {4},
     4,
     "Alt+Down onto a marked row unmarks the row left"},
    {Qt::Key_Up,
     Qt::AltModifier,
     {2, 3},
     3,
     {2},
     2,
     "Alt+Up onto a marked row unmarks the row left"},
    {Qt::Key_Up, Qt::AltModifier, {}, 1, {}, 1, "Alt+Up on the first record: nothing"},
};

TEST(KelDBGridMarking, ShiftAndAltArrows) {
    for (const TStepCase& c : StepCases) {
        TGridFixture f(6);
        for (int row : c.Before) {
            f.Table.SetRecNo(row);
            f.Grid->SelectedRows().SetCurrentRowSelected(true);
        }
        f.Table.SetRecNo(c.Start);
        f.Key(c.Key, c.Modifiers);
        EXPECT_EQ(f.MarkedRecNos(), c.Expected) << c.Reason;
        EXPECT_EQ(f.Table.RecNo(), c.End) << c.Reason;
        EXPECT_EQ(f.Grid->MarkMode(), mmNone) << c.Reason << ": forgotten on release";
    }
}

TEST(KelDBGridBlock, CornersOnTheWrongSideLeaveTheBlockInactive) {
    struct {
        int StartCol, StartRow, EndCol, EndRow;
        bool Active;
        const char* Reason;
    } cases[] = {
        {1, 2, 3, 5, true, "upper left then lower right"},
        {2, 3, 2, 3, true, "a single cell"},
        {1, 6, 3, 5, false, "F7 below the lower right corner"},
        {3, 2, 2, 5, false, "F7 right of the lower right corner"},
    };
    for (const auto& c : cases) {
        TGridFixture f(8);
        f.Grid->SetSelectedIndex(c.EndCol - 1);
        f.Table.SetRecNo(c.EndRow);
        f.Key(Qt::Key_F8);
        f.Grid->SetSelectedIndex(c.StartCol - 1);
        f.Table.SetRecNo(c.StartRow);
        f.Key(Qt::Key_F7);
        EXPECT_EQ(f.Grid->BlockActive(), c.Active) << c.Reason;
        EXPECT_EQ(f.Grid->BlockLeft(), c.StartCol) << c.Reason;
        EXPECT_EQ(f.Grid->BlockTop(), c.StartRow) << c.Reason;
        EXPECT_EQ(f.Grid->BlockRight(), c.EndCol) << c.Reason;
        EXPECT_EQ(f.Grid->BlockBottom(), c.EndRow) << c.Reason;
    }
}

TEST(KelDBGridBlock, CornersEmptyTheMarksAndMarkingForgetsTheBlock) {
    TGridFixture f(8);
    f.ClickCell(1, 2, Qt::ControlModifier);
    f.Table.SetRecNo(3);
    f.Key(Qt::Key_F7);
    EXPECT_TRUE(f.MarkedRecNos().empty()) << "a block corner empties the marks";
    f.Table.SetRecNo(5);
    f.Key(Qt::Key_F8);
    ASSERT_TRUE(f.Grid->BlockActive());
    f.ClickCell(1, 7);
    EXPECT_TRUE(f.Grid->BlockActive()) << "a plain click keeps the block";
    f.ClickCell(1, 7, Qt::ControlModifier);
    EXPECT_FALSE(f.Grid->BlockActive()) << "a Ctrl+click forgets the block";
    EXPECT_EQ(f.Grid->BlockLeft(), -1);
    EXPECT_EQ(f.Grid->RowBuffer(), nullptr);
}

TEST(KelDBGridPaint, BlockInItsColours) {
    TGridFixture f(8);
    // Block: Name and Amount of rows 5..6; marks: rows 2 and 3; current cell: Name of row 3.
    f.Grid->SetSelectedIndex(1);
    f.Table.SetRecNo(5);
    f.Key(Qt::Key_F7);
    f.Grid->SetSelectedIndex(2);
    f.Table.SetRecNo(6);
    f.Key(Qt::Key_F8);
    ASSERT_TRUE(f.Grid->BlockActive());
    struct {
        int Col, Row;
        QColor Expected;
        const char* Reason;
    } blockCases[] = {
        {2, 5, Qt::red, "block cell"},          {3, 6, Qt::red, "block cell"},
        {1, 5, Qt::white, "left of the block"}, {2, 7, Qt::white, "below the block"},
        {3, 6, Qt::red, "lower right corner"},
    };
    f.Grid->SetSelectedIndex(0);
    f.Table.SetRecNo(1);
    for (const auto& c : blockCases)
        EXPECT_EQ(f.CellColor(c.Col, c.Row), c.Expected) << c.Reason;
    f.Grid->SetSelectedIndex(2);
    f.Table.SetRecNo(6);
    EXPECT_EQ(f.CellColor(3, 6), QColor(0, 255, 0)) << "the focused cell inside the block";
}

TEST(KelDBGridPaint, MarkedRowsInTheirColours) {
    TGridFixture f(8);
    f.ClickCell(2, 2, Qt::ControlModifier);
    f.ClickCell(2, 3, Qt::ControlModifier);
    struct {
        int Col, Row;
        QColor Expected;
        const char* Reason;
    } markCases[] = {
        {1, 2, Qt::blue, "marked row"},
        {3, 2, Qt::blue, "marked row, other column"},
        {1, 3, Qt::blue, "marked row, not the focused cell"},
        {2, 3, QColor(0, 255, 0), "the focused cell of a marked row"},
        {2, 4, Qt::white, "unmarked row"},
    };
    for (const auto& c : markCases)
        EXPECT_EQ(f.CellColor(c.Col, c.Row), c.Expected) << c.Reason;
}

} // namespace
