#include "platform/ui/Guards.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <stdexcept>

#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "tests/support/TestSupport.h"

namespace {

struct TCountingDataSet {
    int Disabled = 0;
    void DisableControls() { ++Disabled; }
    void EnableControls() { --Disabled; }
};

TEST(Guards, CursorAndControlsAreRestoredOnEveryPath) {
    TCountingDataSet data;
    for (bool fail : {false, true}) {
        try {
            TCursorGuard cursor;
            TDisableControlsGuard<TCountingDataSet> controls(data);
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            EXPECT_EQ(data.Disabled, 1);
            if (fail)
                throw std::runtime_error("failure inside the loop");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << (fail ? "thrown" : "normal end");
        EXPECT_EQ(data.Disabled, 0) << (fail ? "thrown" : "normal end");
    }
    TDisableControlsGuard<TCountingDataSet> none(static_cast<TCountingDataSet*>(nullptr));
}

TEST(Guards, BookmarkGuardReturnsToTheRecordOnEveryPathWhileItExists) {
    struct TCase {
        bool Fail;
        bool DeleteIt;
        bool EditLast;
        int ExpectedN;
        const char* Reason;
    };
    const TCase cases[] = {
        {false, false, false, 3, "normal end: back on the third row"},
        {true, false, false, 3, "thrown: back on the third row"},
        {false, true, false, 5, "the row was deleted: the dataset stays where it is"},
        {true, false, true, 77, "thrown while editing: the edit stays, nothing posted"},
    };
    for (const TCase& c : cases) {
        TkbmMemTable table;
        zorel::test::FillNumberedTable(table, 5);
        table.SetRecNo(3);
        try {
            TBookmarkGuard back(table);
            if (c.DeleteIt)
                table.Delete();
            table.Last();
            if (c.EditLast) {
                table.Edit();
                table.FieldByName("N")->SetAsInteger(77);
            }
            if (c.Fail)
                throw std::runtime_error("failure while walking");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(table.FieldByName("N")->AsInteger(), c.ExpectedN) << c.Reason;
        EXPECT_EQ(table.State(), c.EditLast ? TDataSetState::dsEdit : TDataSetState::dsBrowse)
            << c.Reason;
    }
}

TEST(Guards, CloseGuardDropsTheUnpostedRecordAndClosesOnEveryPath) {
    for (bool fail : {false, true}) {
        TkbmMemTable table;
        zorel::test::FillNumberedTable(table, 2);
        int posts = 0;
        table.BeforePost = [&](TDataSet&) { ++posts; };
        try {
            TCloseGuard close(table);
            table.Append();
            table.FieldByName("N")->SetAsInteger(99);
            if (fail)
                throw std::runtime_error("failure while editing");
        } catch (const std::runtime_error&) {
        }
        EXPECT_FALSE(table.Active()) << (fail ? "thrown" : "normal end");
        EXPECT_EQ(posts, 0) << (fail ? "thrown" : "normal end");
    }
}

} // namespace
