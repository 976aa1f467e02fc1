#include "platform/ui/SpinEdit.h"

#include <QApplication>
#include <QLineEdit>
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

// Whole numbers in bounds: letters, signs and numbers above the bound are refused as typed, a
// box left empty or below the bound gets its last good number back.
TEST(SpinEdit, WholeNumbersRefuseWhatIsNotOneInBounds) {
    QWidget window;
    TSpinEdit edit(&window);
    QLineEdit other(&window);
    other.move(0, 40);
    QStringList refused;
    edit.OnRefuse = [&](TSpinEdit*, const QString& text) { refused << text; };
    edit.SetText("2");
    edit.SetWholeNumbers(1, 12);
    window.show();
    edit.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const struct {
        const char* Typed;
        const char* Shown;
        bool Refused;
        const char* Reason;
    } cases[] = {
        {"7", "7", false, "a number in bounds"},
        {"x", "", true, "a letter"},
        {"1x2", "12", true, "a letter between digits"},
        {"-3", "3", true, "a sign"},
        {"13", "1", true, "above the bound"},
        {"3,5", "3", true, "not whole; 35 is above the bound, so the 5 is refused too"},
    };
    for (const auto& c : cases) {
        edit.SetText("");
        refused.clear();
        QTest::keyClicks(&edit, c.Typed);
        EXPECT_EQ(edit.Text(), c.Shown) << c.Reason;
        EXPECT_EQ(!refused.isEmpty(), c.Refused) << c.Reason;
    }
    // Left empty (or at 0), the last good number comes back.
    edit.SetText("9");
    edit.setFocus();
    edit.SetText("");
    QTest::keyClicks(&edit, "0");
    other.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit.Text(), "9");
    // The arrows stay in bounds, even when both bounds are one.
    edit.stepBy(10);
    EXPECT_EQ(edit.Text(), "12");
    edit.SetWholeNumbers(1, 1);
    edit.stepBy(1);
    EXPECT_EQ(edit.Text(), "1");
    edit.stepBy(-5);
    EXPECT_EQ(edit.Text(), "1");
}

} // namespace
