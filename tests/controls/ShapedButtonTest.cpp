#include "components/controls/ShapedButton.h"

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "components/controls/ArrowGlyph.h"
#include "components/controls/ColorButton.h"
#include "components/controls/PictureButton.h"

namespace {

// Two buttons of one kind side by side in a window, clicked through the window as an operator
// clicks them.
struct TButtonPair {
    QWidget Window;
    TdxfShapedButton* A = nullptr;
    TdxfShapedButton* B = nullptr;

    explicit TButtonPair(bool picture) {
        Window.resize(300, 120);
        for (TdxfShapedButton** b : {&A, &B}) {
            if (picture) {
                auto* button = new TdxfPictureButton(&Window);
                button->SetGlyph(ArrowGlyph(adRight, false, QSize(31, 23)));
                *b = button;
            } else {
                *b = new TdxfColorButton(&Window);
            }
        }
        A->move(10, 10);
        B->move(150, 10);
        Window.show();
        (void)QTest::qWaitForWindowExposed(&Window);
    }
    // A point well inside a button's shape.
    static QPoint Inside(TdxfShapedButton* b) {
        return qobject_cast<TdxfColorButton*>(b) ? b->rect().center() : QPoint(15, 12);
    }
    void Click(TdxfShapedButton* b) {
        QTest::mouseClick(Window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          b->mapTo(&Window, Inside(b)));
        QApplication::processEvents();
    }
};

class ShapedButtonKinds : public ::testing::TestWithParam<bool> {};

TEST_P(ShapedButtonKinds, GroupedButtonsLatchAndReleaseEachOther) {
    struct {
        bool AllowAllUp;
        bool SecondClickOnA; // else the second click goes to B
        bool ADown, BDown;   // after both clicks
        const char* Why;
    } cases[] = {
        {false, true, true, false, "a latched button stays down when clicked again"},
        {true, true, false, false, "with AllowAllUp a latched button is clicked up"},
        {false, false, false, true, "latching one button releases the other of its group"},
    };
    for (const auto& c : cases) {
        TButtonPair pair(GetParam());
        int clicks = 0;
        pair.A->OnClick = [&](QObject*) { ++clicks; };
        for (TdxfShapedButton* b : {pair.A, pair.B}) {
            b->SetGroupIndex(1);
            b->SetAllowAllUp(c.AllowAllUp);
        }
        pair.Click(pair.A);
        EXPECT_TRUE(pair.A->Latched()) << c.Why;
        pair.Click(c.SecondClickOnA ? pair.A : pair.B);
        EXPECT_EQ(pair.A->Latched(), c.ADown) << c.Why;
        EXPECT_EQ(pair.A->DrawnPressed(), c.ADown) << c.Why;
        EXPECT_EQ(pair.B->Latched(), c.BDown) << c.Why;
        EXPECT_EQ(clicks, c.SecondClickOnA ? 2 : 1) << c.Why;
    }
}

TEST_P(ShapedButtonKinds, DownNeedsAGroup) {
    TButtonPair pair(GetParam());
    pair.A->SetDown(true);
    EXPECT_FALSE(pair.A->DrawnPressed());
    pair.A->SetGroupIndex(2);
    pair.B->SetGroupIndex(2);
    pair.A->SetDown(true);
    EXPECT_TRUE(pair.A->Latched());
    pair.B->SetDown(true);
    EXPECT_FALSE(pair.A->Latched());
    EXPECT_TRUE(pair.B->Latched());
}

TEST_P(ShapedButtonKinds, PressedDraggedOffAndBackFollowsThePointer) {
    TButtonPair pair(GetParam());
    QWindow* window = pair.Window.windowHandle();
    const QPoint inside = pair.A->mapTo(&pair.Window, TButtonPair::Inside(pair.A));
    int clicks = 0;
    pair.A->OnClick = [&](QObject*) { ++clicks; };
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_TRUE(pair.A->DrawnPressed());
    QTest::mouseMove(window, QPoint(140, 100));
    EXPECT_FALSE(pair.A->DrawnPressed()) << "dragged off: the normal face";
    QTest::mouseMove(window, inside);
    EXPECT_TRUE(pair.A->DrawnPressed()) << "back on while held: pressed again";
    QTest::mouseMove(window, QPoint(140, 100));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(140, 100));
    EXPECT_FALSE(pair.A->DrawnPressed());
    EXPECT_EQ(clicks, 0) << "released off the button: no click";
}

TEST_P(ShapedButtonKinds, DisabledButtonRaisesNoClick) {
    TButtonPair pair(GetParam());
    int clicks = 0;
    pair.A->OnClick = [&](QObject*) { ++clicks; };
    pair.A->SetEnabled(false);
    pair.Click(pair.A);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(pair.A->DrawnPressed());
    pair.A->SetEnabled(true);
    pair.Click(pair.A);
    EXPECT_EQ(clicks, 1);
}

TEST_P(ShapedButtonKinds, InvisibleButtonStaysInPlaceButTakesNoClick) {
    TButtonPair pair(GetParam());
    int clicks = 0;
    pair.A->OnClick = [&](QObject*) { ++clicks; };
    const QPoint before = pair.A->pos();
    pair.A->SetVisible(false);
    pair.Click(pair.A);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(pair.A->pos(), before);
    EXPECT_TRUE(pair.A->isVisible()) << "the control is still there";
    pair.A->SetVisible(true);
    pair.Click(pair.A);
    EXPECT_EQ(clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(ColourAndPicture, ShapedButtonKinds, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Picture" : "Colour"; });

} // namespace
