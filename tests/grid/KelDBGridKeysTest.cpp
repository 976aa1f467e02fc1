// Key table, F2 editing, current-row deletion and the wheel of the data grid.
#include <QKeyEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "platform/base/Abort.h"
#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/TestSupport.h"

using zorel::test::TGridFixture;

namespace {

TEST(KelDBGridDefaults, PropertiesStartAsDeclared) {
    TKelDBGrid grid;
    EXPECT_EQ(grid.KeyOptions.Stored(), 4194302u);
    EXPECT_FALSE(grid.KeyOptions.Contains(dgkF2));
    EXPECT_TRUE(grid.KeyOptions.Contains(dgkAltF5));
    EXPECT_EQ(grid.Options(), 3325u);
    EXPECT_FALSE(grid.NewMultiSelect());
    EXPECT_TRUE(grid.ConfirmDelete);
    EXPECT_EQ(grid.DeleteMsg, QString("Да бъде ли изтрит текущия запис?"));
    EXPECT_EQ(grid.DeleteMsgSel, QString("Да бъдат ли изтрити маркираните записи?"));
    EXPECT_EQ(grid.DeleteMsgBlock, QString("Да бъдат ли изтрити редовете на блока?"));
    EXPECT_EQ(QColorOfColor(grid.NewMultiSelectColor), QColor(Qt::blue));
    EXPECT_EQ(QColorOfColor(grid.NewMultiSelectFontColor), QColor(Qt::white));
    EXPECT_EQ(QColorOfColor(grid.BlockColor), QColor(Qt::red));
    EXPECT_EQ(QColorOfColor(grid.SelectedCellColor), QColor(0, 255, 0));
    EXPECT_EQ(QColorOfColor(grid.SelectedCellFontColor), QColor(Qt::black));
    EXPECT_TRUE(grid.ShowErrorMessages);
    EXPECT_FALSE(grid.Filtrate);
    EXPECT_FALSE(grid.SortKBMEMTABLE);
    EXPECT_TRUE(grid.TopText.isEmpty() && grid.DownText.isEmpty());
    EXPECT_EQ(grid.BlockLeft(), -1);
    EXPECT_EQ(grid.BlockBottom(), -1);
    EXPECT_FALSE(grid.BlockActive());
    EXPECT_EQ(grid.SortDest(), sdNone);
    EXPECT_EQ(grid.SortColumn(), nullptr);
}

TEST(KelDBGridOptions, MultiSelectAndNewMultiSelectExcludeEachOther) {
    TKelDBGrid grid;
    grid.SetOptions(grid.Options() | DBGridOption(dgMultiSelect));
    grid.SetNewMultiSelect(true);
    EXPECT_FALSE(grid.HasOption(dgMultiSelect)) << "switching the marking on drops dgMultiSelect";
    grid.SetOptions(grid.Options() | DBGridOption(dgMultiSelect));
    EXPECT_FALSE(grid.NewMultiSelect()) << "dgMultiSelect switches the marking off";
}

struct TKeyTableCase {
    int QtKey;
    Qt::KeyboardModifiers Modifiers;
    const char* Text;
    TKelGridCommand Expected;
    const char* Reason;
};

const TKeyTableCase KeyTableCases[] = {
    {Qt::Key_C, Qt::ControlModifier, "", gcFillRowBuffer, "Ctrl+C (67)"},
    {Qt::Key_3, Qt::ControlModifier | Qt::KeypadModifier, "", gcFillRowBuffer,
     "Ctrl+NumPad 3 is code 99, the code of c"},
    {0x0426, Qt::ControlModifier | Qt::ShiftModifier, "Ц", gcFillRowBuffer, "Ctrl+Ц (214)"},
    {0x042A, Qt::ControlModifier | Qt::ShiftModifier, "Ъ", gcFillRowBuffer, "Ctrl+Ъ (218)"},
    {0x0426, Qt::ControlModifier, "ц", gcFillRowBuffer, "Ctrl+ц (246)"},
    {0x042A, Qt::ControlModifier, "", gcFillRowBuffer, "Ctrl+ъ without text (250)"},
    {Qt::Key_V, Qt::ControlModifier, "", gcAppendRowBuffer, "Ctrl+V (86)"},
    {0x0416, Qt::ControlModifier | Qt::ShiftModifier, "Ж", gcAppendRowBuffer, "Ctrl+Ж (198)"},
    {0x042D, Qt::ControlModifier | Qt::ShiftModifier, "Э", gcAppendRowBuffer, "Ctrl+Э (221)"},
    {0x0416, Qt::ControlModifier, "ж", gcAppendRowBuffer, "Ctrl+ж (230)"},
    {0x042D, Qt::ControlModifier, "э", gcAppendRowBuffer, "Ctrl+э (253)"},
    {0x0411, Qt::ControlModifier, "б", gcNone, "Ctrl+б has no command"},
    {Qt::Key_1, Qt::ControlModifier, "", gcColumnSum, "Ctrl+1"},
    {Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier, "", gcNone,
     "Ctrl+NumPad 1 (97) is no sum"},
    {Qt::Key_F, Qt::ControlModifier, "", gcQuickFilter, "Ctrl+F"},
    {Qt::Key_F2, Qt::ControlModifier, "", gcReportRedactor, "Ctrl+F2"},
    {Qt::Key_F3, Qt::ControlModifier, "", gcClearCell, "Ctrl+F3"},
    {Qt::Key_F4, Qt::ControlModifier, "", gcCopyCell, "Ctrl+F4"},
    {Qt::Key_F5, Qt::ControlModifier, "", gcPasteCell, "Ctrl+F5"},
    {Qt::Key_F6, Qt::ControlModifier, "", gcDeleteSelection, "Ctrl+F6"},
    {Qt::Key_F7, Qt::ControlModifier, "", gcReportExcel, "Ctrl+F7 is the report first"},
    {Qt::Key_F10, Qt::ControlModifier, "", gcNoCommand, "Ctrl+F10"},
    {Qt::Key_F3, Qt::NoModifier, "", gcReportSpravka, "F3"},
    {Qt::Key_F5, Qt::ShiftModifier, "", gcInsertRecord, "Shift+F5: Shift does not matter"},
    {Qt::Key_F6, Qt::NoModifier, "", gcDeleteCurrent, "F6"},
    {Qt::Key_F7, Qt::NoModifier, "", gcMarkBlockStart, "F7"},
    {Qt::Key_F8, Qt::NoModifier, "", gcMarkBlockEnd, "F8"},
    {Qt::Key_F9, Qt::NoModifier, "", gcDuplicateRows, "F9"},
    {Qt::Key_F10, Qt::NoModifier, "", gcChooseFields, "F10"},
    {Qt::Key_F11, Qt::NoModifier, "", gcNone, "F11 has no command"},
    {Qt::Key_F4, Qt::AltModifier, "", gcClearMarksAndBlock, "Alt+F4"},
    {Qt::Key_Escape, Qt::NoModifier, "", gcClearMarksAndBlock, "Escape, for desktops"},
    {Qt::Key_Escape, Qt::ControlModifier, "", gcNone, "Ctrl+Escape is no clearing"},
    {Qt::Key_F5, Qt::AltModifier, "", gcFillBlockColumn, "Alt+F5"},
    {Qt::Key_G, Qt::AltModifier, "", gcGoToRow, "Alt+G"},
    {Qt::Key_G, Qt::AltModifier | Qt::ShiftModifier, "", gcNone, "go-to-row wants Alt alone"},
    {Qt::Key_F4, Qt::AltModifier | Qt::ControlModifier, "", gcNone, "Ctrl+Alt runs nothing"},
    {Qt::Key_C, Qt::AltModifier | Qt::ControlModifier, "", gcNone, "Ctrl+Alt+C runs nothing"},
};

TEST(KelDBGridKeyTable, RealKeyEventsGiveTheirCommands) {
    for (const TKeyTableCase& c : KeyTableCases) {
        QKeyEvent event(QEvent::KeyPress, c.QtKey, c.Modifiers, QString::fromUtf8(c.Text));
        const int code = KeyCode(event);
        EXPECT_EQ(TKelDBGrid::KeyCommand(WORD(code), ShiftStateOf(c.Modifiers)), c.Expected)
            << c.Reason << " (key code " << code << ")";
    }
}

TEST(KelDBGridKeyTable, OptionsAndReadOnlyGateTheCommands) {
    TKelDBGrid grid;
    EXPECT_TRUE(grid.CommandEnabled(gcDeleteCurrent));
    grid.KeyOptions.Exclude(dgkF6);
    EXPECT_FALSE(grid.CommandEnabled(gcDeleteCurrent)) << "option off";
    EXPECT_FALSE(grid.CommandEnabled(gcQuickFilter)) << "Ctrl+F needs Filtrate";
    grid.Filtrate = true;
    EXPECT_TRUE(grid.CommandEnabled(gcQuickFilter));
    grid.SetReadOnly(true);
    EXPECT_FALSE(grid.CommandEnabled(gcInsertRecord)) << "read-only: no insert";
    EXPECT_FALSE(grid.CommandEnabled(gcPasteCell)) << "read-only: no paste";
    EXPECT_TRUE(grid.CommandEnabled(gcMarkBlockStart)) << "read-only still marks the block";
}

TEST(KelDBGridKeys, F5InsertsAndNothingOnAReadOnlyGrid) {
    TGridFixture f(5);
    f.Key(Qt::Key_F5);
    EXPECT_EQ(f.Table.State(), TDataSetState::dsInsert);
    f.Table.Cancel();
    f.Grid->SetReadOnly(true);
    f.Key(Qt::Key_F5);
    EXPECT_EQ(f.Table.State(), TDataSetState::dsBrowse);
}

// Counts the key presses that reach a widget.
class TKeyCounter : public QObject {
public:
    int Presses = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4)
            ++Presses;
        return false;
    }
};

TEST(KelDBGridKeys, AltF4ClearsMarksAndBlockAndNeverReachesTheWindow) {
    TGridFixture f(6);
    TKeyCounter window;
    f.Window.installEventFilter(&window);
    f.ClickCell(1, 2, Qt::ControlModifier);
    ASSERT_EQ(f.MarkedRecNos(), std::vector<int>{2});
    f.Key(Qt::Key_F4, Qt::AltModifier);
    EXPECT_TRUE(f.MarkedRecNos().empty());

    f.Key(Qt::Key_F7);
    f.Key(Qt::Key_Down);
    f.Key(Qt::Key_F8);
    ASSERT_TRUE(f.Grid->BlockActive());
    f.Key(Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(f.Grid->BlockActive());
    EXPECT_EQ(f.Grid->BlockTop(), -1);
    EXPECT_TRUE(f.Window.isVisible());
    EXPECT_EQ(window.Presses, 0) << "the grid keeps Alt+F4, so the window does not close";
}

TEST(KelDBGridKeys, AltF4WithTheOptionOffGoesOnToTheWindow) {
    TGridFixture f(6);
    TKeyCounter window;
    f.Window.installEventFilter(&window);
    f.Grid->KeyOptions.Exclude(dgkAltF4);
    f.ClickCell(1, 2, Qt::ControlModifier);
    f.Key(Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(f.MarkedRecNos(), std::vector<int>{2});
    EXPECT_EQ(window.Presses, 1) << "Alt+F4 goes on to the window, which closes as usual";
}

TEST(KelDBGridKeys, EscapeOutsideAnEditClearsMarksAndBlock) {
    const struct {
        const char* Edit; // "" none, "F2" the in-place editor, "F5" a new record
        bool Option;
        bool Cleared;
        const char* Reason;
    } cases[] = {
        {"", true, true, "browsing: Escape clears as Alt+F4 does"},
        {"F2", true, false, "in the in-place editor: Escape ends the edit only"},
        {"F5", true, false, "on a new record: Escape cancels it only"},
        {"", false, false, "dgkAltF4 off: Escape clears nothing"},
    };
    for (const auto& c : cases) {
        TGridFixture f(6);
        if (!c.Option)
            f.Grid->KeyOptions.Exclude(dgkAltF4);
        f.ClickCell(1, 2, Qt::ControlModifier);
        f.ClickCell(1, 4, Qt::ControlModifier);
        if (*c.Edit)
            f.Key(QString(c.Edit) == "F2" ? Qt::Key_F2 : Qt::Key_F5);
        f.Key(Qt::Key_Escape);
        EXPECT_EQ(f.MarkedRecNos().empty(), c.Cleared) << c.Reason;
        EXPECT_EQ(f.Table.State(), TDataSetState::dsBrowse) << c.Reason;
        EXPECT_FALSE(f.Grid->EditorMode()) << c.Reason;
    }
    TGridFixture f(6);
    f.Key(Qt::Key_F7);
    f.Key(Qt::Key_Down);
    f.Key(Qt::Key_F8);
    ASSERT_TRUE(f.Grid->BlockActive());
    f.Key(Qt::Key_Escape);
    EXPECT_FALSE(f.Grid->BlockActive()) << "the block goes too";
}

TEST(KelDBGridKeys, WithF2OptionTypingIsSwallowedUntilF2) {
    TGridFixture f(3, false);
    f.Grid->KeyOptions.Include(dgkF2);
    f.Grid->SetSelectedIndex(1); // Name
    const QString before = f.Table.FieldByName("Name")->AsString();
    zorel::test::TypeText(f.Grid, QString::fromUtf8("Жюя a1 "));
    QTest::keyClick(f.Grid, Qt::Key_Backspace);
    EXPECT_EQ(f.Table.State(), TDataSetState::dsBrowse) << "letters, digits, space, backspace";
    EXPECT_EQ(f.Grid->InplaceEditor(), nullptr);

    f.Key(Qt::Key_F2);
    EXPECT_EQ(f.Table.State(), TDataSetState::dsEdit);
    ASSERT_NE(f.Grid->InplaceEditor(), nullptr);
    f.Grid->InplaceEditor()->clear();
    zorel::test::TypeText(f.Grid->InplaceEditor(), QString::fromUtf8("Щит"));
    QTest::keyClick(f.Grid->InplaceEditor(), Qt::Key_Return);
    EXPECT_EQ(f.Table.FieldByName("Name")->AsString(), QString::fromUtf8("Щит"))
        << before.toStdString();
}

TEST(KelDBGridKeys, WithoutF2OptionALetterStartsEditing) {
    TGridFixture f(3, false);
    f.Grid->SetSelectedIndex(1);
    zorel::test::TypeText(f.Grid, QString::fromUtf8("Ж"));
    EXPECT_EQ(f.Table.State(), TDataSetState::dsEdit);
    ASSERT_NE(f.Grid->InplaceEditor(), nullptr);
    EXPECT_EQ(f.Grid->InplaceEditor()->text(), QString::fromUtf8("Ж"));
}

TEST(KelDBGridKeys, F2SelectsTheWholeNumberOfANumericField) {
    TGridFixture f(3, false);
    f.Grid->KeyOptions.Include(dgkF2);
    f.Grid->SetSelectedIndex(2); // Amount
    f.Key(Qt::Key_F2);
    ASSERT_NE(f.Grid->InplaceEditor(), nullptr);
    EXPECT_EQ(f.Grid->InplaceEditor()->selectedText(), f.Grid->InplaceEditor()->text());
    EXPECT_FALSE(f.Grid->InplaceEditor()->text().isEmpty());
}

// ---- deletion ----------------------------------------------------------------------------

struct TDeleteCase {
    bool Confirm;
    TModalResult Answer;
    int CurrentRecNo;
    int BlockTop, BlockBottom;
    int ExpectedCount;
    int ExpectedBottom;
    int ExpectedMessages;
    const char* Reason;
};

const TDeleteCase DeleteCases[] = {
    {true, mrYes, 4, 3, 5, 5, 4, 1, "Yes deletes; a row inside the block shrinks it"},
    {true, mrNo, 4, 3, 5, 6, 5, 1, "No keeps the row and the block"},
    {false, mrNone, 4, 3, 5, 5, 4, 0, "no question with ConfirmDelete off"},
    {true, mrYes, 1, 3, 5, 5, 5, 1, "a row above the block leaves the block as it is"},
    {true, mrYes, 3, 3, 3, 5, 2, 1, "the only block row: bottom above top"},
};

TEST(KelDBGridDelete, DeleteCurrentAsksAndShrinksTheBlock) {
    for (const TDeleteCase& c : DeleteCases) {
        TGridFixture f(6);
        f.Grid->ConfirmDelete = c.Confirm;
        f.Table.SetRecNo(c.BlockTop);
        f.Grid->SetSelectedIndex(0);
        f.Grid->MarkBlockStart();
        f.Table.SetRecNo(c.BlockBottom);
        f.Grid->MarkBlockEnd();
        ASSERT_TRUE(f.Grid->BlockActive()) << c.Reason;
        f.Table.SetRecNo(c.CurrentRecNo);
        f.Grid->SelectedRows().SetCurrentRowSelected(true);
        TDialogSeam seam;
        if (c.Answer != mrNone)
            seam.Answer(c.Answer);
        f.Key(Qt::Key_F6);
        EXPECT_EQ(f.Table.RecordCount(), c.ExpectedCount) << c.Reason;
        EXPECT_EQ(f.Grid->BlockBottom(), c.ExpectedBottom) << c.Reason;
        EXPECT_TRUE(f.Grid->BlockActive()) << c.Reason;
        EXPECT_FALSE(f.Table.ControlsDisabled()) << c.Reason;
        ASSERT_EQ(int(seam.Messages().size()), c.ExpectedMessages) << c.Reason;
        if (c.ExpectedMessages) {
            EXPECT_EQ(seam.Messages()[0].Text, f.Grid->DeleteMsg);
            EXPECT_EQ(seam.Messages()[0].Type, mtConfirmation);
            EXPECT_EQ(seam.Messages()[0].Buttons, TMsgDlgButtons(mbYes | mbNo));
        }
        const bool deleted = c.ExpectedCount < 6;
        EXPECT_EQ(f.MarkedRecNos().empty(), deleted) << c.Reason << ": marks go with a deletion";
    }
}

TEST(KelDBGridDelete, NoEndsInASilentAbortAndReadOnlyDoesNothing) {
    TGridFixture f(3);
    {
        TDialogSeam seam;
        seam.Answer(mrNo);
        EXPECT_THROW(f.Grid->DeleteCurrent(), EAbort);
    }
    EXPECT_EQ(f.Table.RecordCount(), 3);
    EXPECT_FALSE(f.Table.ControlsDisabled());
    f.Grid->SetReadOnly(true);
    TDialogSeam seam;
    f.Grid->DeleteCurrent();
    EXPECT_TRUE(seam.Messages().empty());
    EXPECT_EQ(f.Table.RecordCount(), 3);
}

// ---- wheel -------------------------------------------------------------------------------

TEST(KelDBGridWheel, EveryMessageMovesExactlyOneRecord) {
    struct {
        int Delta;
        int Expected;
        const char* Reason;
    } cases[] = {
        {-120, 6, "one notch down"}, {-960, 6, "eight notches at once: still one"},
        {-1, 6, "a touch-pad step"}, {0, 6, "zero moves down"},
        {120, 4, "one notch up"},    {720, 4, "six notches up: still one"},
        {1, 4, "a small step up"},
    };
    TGridFixture f(10);
    for (const auto& c : cases) {
        f.Table.SetRecNo(5);
        const QPoint pos = f.Grid->viewport()->rect().center();
        QWheelEvent event(pos, f.Grid->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, c.Delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.Grid->viewport(), &event);
        EXPECT_EQ(f.Table.RecNo(), c.Expected) << c.Reason;
    }
}

} // namespace
