#include "platform/ui/SpinEdit.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(SpinEdit, ShowsFreeTextAndStepsOnlyIntegers) {
    struct {
        QString Text;
        int Steps;
        int Min, Max;
        QString Expected;
        const char* Reason;
    } cases[] = {
        {"85", 1, 0, 0, "86", "up"},
        {"5", -7, 0, 0, "-2", "no bounds by default"},
        {"abc", 1, 0, 0, "abc", "free text stays, arrows do nothing"},
        {"", 1, 0, 0, "", "empty stays empty"},
        {"9", 5, 1, 10, "10", "bounded when bounds differ"},
    };
    for (const auto& c : cases) {
        TSpinEdit edit;
        edit.SetMinValue(c.Min);
        edit.SetMaxValue(c.Max);
        edit.SetText(c.Text);
        EXPECT_EQ(edit.Text(), c.Text) << c.Reason;
        edit.stepBy(c.Steps);
        EXPECT_EQ(edit.Text(), c.Expected) << c.Reason;
    }
}

TEST(SpinEdit, UpKeyTypedTextAndValue) {
    TSpinEdit edit;
    int changes = 0;
    edit.OnChange = [&](QObject*) { ++changes; };
    edit.show();
    edit.SetText("2");
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.Value(), 3);
    edit.SetText("");
    QTest::keyClicks(&edit, "1x");
    EXPECT_EQ(edit.Text(), "1x");
    EXPECT_EQ(edit.Value(), 0);
    EXPECT_GE(changes, 3);
}

} // namespace
