// The row buffer of the data grid (Ctrl+C, Ctrl+V, F9) and the deletion of the marked rows and
// the block's rows (Ctrl+F6).
#include <QFile>
#include <gtest/gtest.h>

#include "platform/base/Abort.h"
#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/TestSupport.h"

using zorel::test::TGridFixture;

namespace {

// Sets the block from (col1, row1) to (col2, row2), grid column numbers and record numbers.
void SetBlock(TGridFixture& f, int col1, int row1, int col2, int row2) {
    f.Table.SetRecNo(row1);
    f.Grid->SetSelectedIndex(col1 - 1);
    f.Grid->MarkBlockStart();
    f.Table.SetRecNo(row2);
    f.Grid->SetSelectedIndex(col2 - 1);
    f.Grid->MarkBlockEnd();
    ASSERT_TRUE(f.Grid->BlockActive());
}

void Mark(TGridFixture& f, std::initializer_list<int> rows) {
    for (int row : rows) {
        f.Table.SetRecNo(row);
        f.Grid->SelectedRows().SetCurrentRowSelected(true);
    }
}

// The values of one field of the buffer, in buffer order.
std::vector<QString> BufferColumn(TkbmMemTable* buffer, const char* name) {
    std::vector<QString> values;
    for (buffer->First(); !buffer->Eof(); buffer->Next())
        values.push_back(buffer->FieldByName(name)->AsString());
    return values;
}

// The names of the buffer's fields, each with "-" added when it is hidden.
std::vector<QString> BufferFields(TkbmMemTable* buffer) {
    std::vector<QString> names;
    for (const auto& field : buffer->Fields())
        names.push_back(field->FieldName() + (field->Visible() ? "" : "-"));
    return names;
}

std::vector<QString> Strings(std::initializer_list<const char*> texts) {
    std::vector<QString> v;
    for (const char* t : texts)
        v.push_back(QString::fromUtf8(t));
    return v;
}

std::vector<QString> TableColumn(TkbmMemTable& table, const char* name) {
    return BufferColumn(&table, name);
}

} // namespace

TEST(KelDBGridRowBuffer, CtrlCWithNothingMarkedCopiesTheCurrentRowAndCtrlVAppendsNothing) {
    TGridFixture f(5);
    f.Table.SetRecNo(3);
    f.Key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_NE(f.Grid->RowBuffer(), nullptr);
    EXPECT_EQ(BufferColumn(f.Grid->RowBuffer(), "N"), Strings({"3"}));
    EXPECT_EQ(BufferFields(f.Grid->RowBuffer()), Strings({"N", "Name", "Amount"}));
    f.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.Table.RecordCount(), 5) << "Ctrl+V needs marks or a block";
    EXPECT_EQ(f.Table.RecNo(), 3);
}

TEST(KelDBGridRowBuffer, WhatCtrlCCopies) {
    struct {
        bool Block;    // block from (2, 2) to (3, 4): Name and Amount of rows 2..4
        bool HideName; // the Name column hidden
        const char* AddFields;
        std::initializer_list<int> Marks;
        std::vector<QString> Fields;
        std::vector<QString> Ns;
        const char* Reason;
    } cases[] = {
        {false,
         false,
         "",
         {2, 5},
         Strings({"N", "Name", "Amount"}),
         Strings({"2", "5"}),
         "marked rows: every field, in list order"},
        {true, false, "", {}, Strings({"Name", "Amount"}), {}, "the block's columns only"},
        {true, false, "", {6}, Strings({"Name", "Amount"}), {}, "marks and block: the block"},
        {true, true, "", {}, Strings({"Amount"}), {}, "a hidden block column is left out"},
        {true,
         false,
         "N",
         {},
         Strings({"Name", "Amount", "N-"}),
         Strings({"2", "3", "4"}),
         "AddFields are copied hidden"},
    };
    for (const auto& c : cases) {
        TGridFixture f(6);
        if (c.HideName)
            f.Grid->Columns()[1]->SetVisible(false);
        if (c.Block)
            SetBlock(f, 2, 2, 3, 4);
        Mark(f, c.Marks);
        f.Table.SetRecNo(1);
        std::vector<int> events;
        f.Grid->BeforeFillMemTable = [&](int from, int to, QString& add) {
            events.insert(events.end(), {from, to});
            add = QString::fromUtf8(c.AddFields);
        };
        f.Grid->AfterFillMemTable = [&](int from, int to) {
            events.insert(events.end(), {from, to});
        };
        EXPECT_TRUE(f.Grid->FillRowBuffer()) << c.Reason;
        TkbmMemTable* buffer = f.Grid->RowBuffer();
        ASSERT_NE(buffer, nullptr) << c.Reason;
        EXPECT_EQ(BufferFields(buffer), c.Fields) << c.Reason;
        if (!c.Ns.empty()) {
            EXPECT_EQ(BufferColumn(buffer, "N"), c.Ns) << c.Reason;
        }
        if (c.Block) {
            if (!c.HideName) {
                EXPECT_EQ(BufferColumn(buffer, "Name"), Strings({"Ред 2", "Ред 3", "Ред 4"}))
                    << c.Reason;
            }
            EXPECT_EQ(events, (std::vector<int>{1, 2, 1, 2})) << c.Reason << ": column indexes";
        }
        EXPECT_EQ(f.Table.RecNo(), 1) << c.Reason << ": the current row comes back";
        EXPECT_FALSE(f.Table.ControlsDisabled()) << c.Reason;
    }
}

TEST(KelDBGridRowBuffer, ABlockCopyThatFailsShowsItsErrorAndLeavesNoBuffer) {
    TGridFixture f(4);
    SetBlock(f, 1, 1, 2, 2);
    f.Grid->BeforeFillMemTable = [](int, int, QString& add) { add = "Missing"; };
    TDialogSeam seam;
    EXPECT_FALSE(f.Grid->FillRowBuffer());
    EXPECT_EQ(f.Grid->RowBuffer(), nullptr);
    ASSERT_EQ(seam.Messages().size(), 1u);
    EXPECT_EQ(seam.Messages()[0].Type, mtError);
    EXPECT_TRUE(seam.Messages()[0].Text.contains("Missing"))
        << seam.Messages()[0].Text.toStdString();
    EXPECT_FALSE(f.Table.ControlsDisabled());
}

TEST(KelDBGridRowBuffer, F9DuplicatesMarkedRowsAndBlockRows) {
    struct {
        bool Block;
        std::initializer_list<int> Marks;
        std::vector<QString> Appended;
        const char* Reason;
    } cases[] = {
        {false, {2, 4}, Strings({"Ред 2", "Ред 4"}), "marked rows in list order"},
        {true, {}, Strings({"Ред 2", "Ред 3", "Ред 4"}), "the block's rows"},
    };
    for (const auto& c : cases) {
        TGridFixture f(5);
        if (c.Block)
            SetBlock(f, 2, 2, 2, 4);
        Mark(f, c.Marks);
        int before = 0, after = 0;
        f.Grid->BeforeCopyBlock = [&](int, int, int, int, TBookmarkList&) { ++before; };
        f.Grid->AfterCopyBlock = [&](int, int, int, int, TBookmarkList&) { ++after; };
        f.Key(Qt::Key_F9);
        const std::vector<QString> names = TableColumn(f.Table, "Name");
        ASSERT_EQ(names.size(), 5 + c.Appended.size()) << c.Reason;
        EXPECT_EQ(std::vector<QString>(names.begin() + 5, names.end()), c.Appended) << c.Reason;
        EXPECT_EQ(before, 1) << c.Reason;
        EXPECT_EQ(after, 1) << c.Reason;
        EXPECT_FALSE(f.Table.ControlsDisabled()) << c.Reason;
    }
}

TEST(KelDBGridRowBuffer, AFailedRowIsCancelledAndTheNextOneFollows) {
    TGridFixture f(4);
    Mark(f, {1, 2, 3});
    f.Key(Qt::Key_C, Qt::ControlModifier);
    int failures = 0;
    f.Grid->OnCopyError = [&] { ++failures; };
    f.Table.BeforePost = [](TDataSet& d) {
        if (d.FieldByName("N")->AsInteger() == 2)
            throw std::runtime_error("refused");
    };
    f.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(TableColumn(f.Table, "N"), Strings({"1", "2", "3", "4", "1", "3"}));
    EXPECT_EQ(f.Table.State(), TDataSetState::dsBrowse);
}

TEST(KelDBGridRowBuffer, AMarkingClickBetweenCopyAndPasteEmptiesTheBuffer) {
    TGridFixture f(5);
    Mark(f, {2});
    f.Key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_NE(f.Grid->RowBuffer(), nullptr);
    f.ClickCell(1, 4, Qt::ControlModifier);
    EXPECT_EQ(f.Grid->RowBuffer(), nullptr);
    f.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.Table.RecordCount(), 5);
}

TEST(KelDBGridRowBuffer, CtrlF7AppendsOnlyWithTheReportKeyOff) {
    zorel::test::TTempAppFolder home;
    qputenv("MERDOL_OUTPUT", QFile::encodeName(home.File("list.xlsx")));
    for (bool reportOn : {true, false}) {
        TGridFixture f(3);
        f.Grid->ReportLibraryName = MERDOL_LIBRARY;
        Mark(f, {1});
        f.Grid->FillRowBuffer();
        if (!reportOn)
            f.Grid->KeyOptions.Exclude(dgkCtrlF7);
        f.Key(Qt::Key_F7, Qt::ControlModifier);
        EXPECT_EQ(f.Table.RecordCount(), reportOn ? 3 : 4) << "report key on: " << reportOn;
        EXPECT_EQ(QFile::exists(home.File("list.xlsx")), reportOn) << "the spreadsheet of Ctrl+F7";
        QFile::remove(home.File("list.xlsx"));
    }
    qunsetenv("MERDOL_OUTPUT");
}

// ---- deletion ----------------------------------------------------------------------------

TEST(KelDBGridDeleteSelection, MarkedRowsAfterTheirQuestion) {
    struct {
        std::initializer_list<int> Marks;
        TModalResult Answer;
        std::vector<QString> Left;
        const char* Question;
        const char* Reason;
    } cases[] = {
        {{3},
         mrYes,
         Strings({"1", "2", "4", "5"}),
         "Да бъде ли изтрит маркирания запис?",
         "one marked row"},
        {{1, 4, 5},
         mrYes,
         Strings({"2", "3"}),
         "Да бъдат ли изтрити маркираните записи?",
         "several marked rows"},
        {{1, 4},
         mrNo,
         Strings({"1", "2", "3", "4", "5"}),
         "Да бъдат ли изтрити маркираните записи?",
         "No deletes nothing"},
    };
    for (const auto& c : cases) {
        TGridFixture f(5);
        Mark(f, c.Marks);
        int before = 0, after = 0;
        f.Grid->BeforeBlockDelete = [&](int, int, int, int, TBookmarkList&) { ++before; };
        f.Grid->AfterBlockDelete = [&](int, int, int, int, TBookmarkList&) { ++after; };
        TDialogSeam seam;
        seam.Answer(c.Answer);
        if (c.Answer == mrNo) {
            EXPECT_THROW(f.Grid->DeleteSelection(), EAbort) << c.Reason << ": silently";
        } else
            f.Key(Qt::Key_F6, Qt::ControlModifier);
        EXPECT_EQ(TableColumn(f.Table, "N"), c.Left) << c.Reason;
        ASSERT_EQ(seam.Messages().size(), 1u) << c.Reason;
        EXPECT_EQ(seam.Messages()[0].Text, QString::fromUtf8(c.Question)) << c.Reason;
        EXPECT_EQ(seam.Messages()[0].Type, mtConfirmation) << c.Reason;
        EXPECT_EQ(f.Grid->SelectedRows().Count(), c.Answer == mrYes ? 0 : int(c.Marks.size()))
            << c.Reason;
        EXPECT_EQ(before, 1) << c.Reason;
        EXPECT_EQ(after, 1) << c.Reason;
        EXPECT_FALSE(f.Table.ControlsDisabled()) << c.Reason;
    }
}

TEST(KelDBGridDeleteSelection, BlockRowsAfterDeleteMsgBlock) {
    struct {
        QString Question;
        TModalResult Answer;
        int Top, Bottom;
        std::vector<QString> Left;
        int Asked;
        const char* Reason;
    } cases[] = {
        {"Да бъдат ли изтрити редовете на блока?", mrYes, 2, 4, Strings({"1", "5", "6"}), 1,
         "Yes deletes the block's whole records"},
        {"Да бъдат ли изтрити редовете на блока?", mrNo, 2, 4,
         Strings({"1", "2", "3", "4", "5", "6"}), 1, "No skips the block"},
        {"", mrNone, 5, 6, Strings({"1", "2", "3", "4"}), 0,
         "an empty DeleteMsgBlock asks nothing"},
    };
    for (const auto& c : cases) {
        TGridFixture f(6);
        f.Grid->DeleteMsgBlock = c.Question;
        SetBlock(f, 2, c.Top, 2, c.Bottom);
        std::vector<int> args;
        f.Grid->BeforeBlockDelete = [&](int tx, int ty, int dx, int dy, TBookmarkList&) {
            args = {tx, ty, dx, dy};
        };
        TDialogSeam seam;
        if (c.Answer != mrNone)
            seam.Answer(c.Answer);
        f.Key(Qt::Key_F6, Qt::ControlModifier);
        EXPECT_EQ(TableColumn(f.Table, "N"), c.Left) << c.Reason;
        EXPECT_EQ(int(seam.Messages().size()), c.Asked) << c.Reason;
        const bool deleted = c.Left.size() < 6;
        EXPECT_EQ(f.Grid->BlockActive(), !deleted) << c.Reason;
        if (deleted) {
            EXPECT_EQ(args, (std::vector<int>{1, c.Top, 1, c.Bottom})) << c.Reason;
        }
        EXPECT_FALSE(f.Table.ControlsDisabled()) << c.Reason;
    }
}

TEST(KelDBGridDeleteSelection, ABlockPastTheLastRecordDeletesOnlyItsOwnRows) {
    TGridFixture f(6);
    SetBlock(f, 1, 5, 1, 6);
    f.Table.Last();
    f.Table.Delete(); // the block now reaches one row past the end
    TDialogSeam seam;
    f.Grid->DeleteSelection();
    EXPECT_EQ(TableColumn(f.Table, "N"), Strings({"1", "2", "3", "4"}));
}

TEST(KelDBGridDeleteSelection, AReadOnlyGridChangesNothing) {
    TGridFixture f(4);
    Mark(f, {1, 2});
    f.Grid->FillRowBuffer();
    f.Grid->SetReadOnly(true);
    TDialogSeam seam;
    f.Key(Qt::Key_V, Qt::ControlModifier);
    f.Key(Qt::Key_F9);
    f.Key(Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(f.Table.RecordCount(), 4);
    EXPECT_TRUE(seam.Messages().empty());
}
