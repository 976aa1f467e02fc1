#include "platform/ui/Guards.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <stdexcept>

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

} // namespace
