#include "components/controls/FlatBtn.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

// A window with an edit box that writes its text into a field when it loses the focus, and a
// flat button "Запис".
class TFlatBtnWindow : public ::testing::Test {
protected:
    void SetUp() override {
        Window.resize(300, 100);
        Edit = new QLineEdit(&Window);
        Edit->setGeometry(10, 10, 150, 22);
        QObject::connect(Edit, &QLineEdit::editingFinished, [this] { Field = Edit->text(); });
        Btn = new TFlatBtn(&Window);
        Btn->move(10, 50);
        Btn->SetBtnCaption("Запис");
        Window.show();
        QApplication::setActiveWindow(&Window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    }

    // A click on the flat button's 2-pixel frame, through the window so that it lands where a
    // real click would.
    void ClickFrame() {
        QTest::mouseClick(Window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          Btn->mapTo(&Window, QPoint(1, 1)));
    }

    QWidget Window;
    QLineEdit* Edit = nullptr;
    TFlatBtn* Btn = nullptr;
    QString Field;
};

TEST_F(TFlatBtnWindow, ClickTakesTheFocusSoThatTheEditBoxWritesItsTextFirst) {
    Edit->setFocus();
    zorel::test::TypeText(Edit, "Кредитен превод");
    QString seen;
    QObject* sender = nullptr;
    Btn->OnClick = [&](QObject* s) {
        seen = Field;
        sender = s;
    };
    QTest::mouseClick(Btn->Button(), Qt::LeftButton);
    EXPECT_EQ(seen, "Кредитен превод");
    EXPECT_EQ(sender, Btn);
    EXPECT_TRUE(Btn->hasFocus());
}

TEST_F(TFlatBtnWindow, ClicksFromInnerButtonAndFrameOnlyWhenEnabled) {
    struct {
        bool Enabled;
        bool OnFrame;
        int Expected;
        const char* Reason;
    } cases[] = {
        {true, false, 1, "inner button"},
        {true, true, 1, "frame, same as the inner button"},
        {false, false, 0, "disabled inner button"},
        {false, true, 0, "disabled: frame reports nothing"},
    };
    for (const auto& c : cases) {
        int clicks = 0;
        Btn->OnClick = [&](QObject*) { ++clicks; };
        Btn->SetEnabled(c.Enabled);
        if (c.OnFrame)
            ClickFrame();
        else
            QTest::mouseClick(Window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              Btn->mapTo(&Window, QPoint(30, 12)));
        EXPECT_EQ(clicks, c.Expected) << c.Reason;
        EXPECT_EQ(Btn->Button()->isEnabled(), c.Enabled) << c.Reason;
        EXPECT_TRUE(Btn->isEnabled()) << "the panel itself stays enabled";
    }
}

TEST_F(TFlatBtnWindow, MouseEventsComeWithTheFlatButtonAndInnerCoordinates) {
    QObject* sender = nullptr;
    QPoint down, up;
    int doubles = 0;
    Btn->OnMouseDown = [&](QObject* s, TMouseButton, TShiftState, int x, int y) {
        sender = s;
        down = QPoint(x, y);
    };
    Btn->OnMouseUp = [&](QObject*, TMouseButton, TShiftState, int x, int y) { up = QPoint(x, y); };
    Btn->OnDblClick = [&](QObject* s) {
        EXPECT_EQ(s, Btn);
        ++doubles;
    };
    QTest::mouseClick(Btn->Button(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    EXPECT_EQ(sender, Btn);
    EXPECT_EQ(down, QPoint(5, 6));
    EXPECT_EQ(up, QPoint(5, 6));
    QTest::mouseDClick(Btn->Button(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    EXPECT_EQ(doubles, 1);
}

TEST(FlatBtn, NewButtonDefaults) {
    TFlatBtn btn;
    EXPECT_EQ(btn.size(), QSize(75, 25));
    EXPECT_EQ(btn.BevelInner(), bvRaised);
    EXPECT_EQ(btn.BevelOuter(), bvLowered);
    EXPECT_EQ(btn.Caption(), " ");
    EXPECT_FALSE(btn.TabStop());
    EXPECT_EQ(btn.Button()->parentWidget(), &btn);
    EXPECT_EQ(btn.Button()->geometry(), QRect(2, 2, 71, 21));
    EXPECT_TRUE(btn.Button()->Flat());
    EXPECT_EQ(btn.BtnCaption(), "");
    EXPECT_EQ(btn.NumGlyphs(), 1);
    EXPECT_EQ(btn.Layout(), blGlyphLeft);
    EXPECT_EQ(btn.Margin(), -1);
    EXPECT_EQ(btn.Spacing(), 4);
    EXPECT_FALSE(btn.Down());
    EXPECT_TRUE(btn.Enabled());
}

TEST(FlatBtn, ResizeKeepsATwoPixelFrameAfterPaint) {
    struct {
        QSize Size;
        const char* Reason;
    } cases[] = {{{120, 40}, "larger"}, {{30, 12}, "smaller"}, {{75, 25}, "back to default"}};
    TFlatBtn btn;
    btn.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&btn));
    for (const auto& c : cases) {
        btn.resize(c.Size);
        btn.repaint();
        EXPECT_EQ(btn.Button()->geometry(), QRect(2, 2, c.Size.width() - 4, c.Size.height() - 4))
            << c.Reason;
    }
}

TEST(FlatBtn, MarginBelowMinusOneChangesNothing) {
    struct {
        int Set;
        int Expected;
        const char* Reason;
    } cases[] = {
        {-2, -1, "below -1: ignored"},  {0, 0, "0 applies"},
        {7, 7, "larger value applies"}, {-5, 7, "ignored again"},
        {-1, -1, "-1 itself applies"},
    };
    TFlatBtn btn;
    for (const auto& c : cases) {
        btn.SetMargin(c.Set);
        EXPECT_EQ(btn.Margin(), c.Expected) << c.Reason;
        EXPECT_EQ(btn.Button()->Margin(), c.Expected) << c.Reason;
    }
    btn.SetLayout(blGlyphTop);
    EXPECT_EQ(btn.Button()->Layout(), blGlyphTop);
}

TEST(FlatBtn, CaptionNamesTheButtonForAccessibility) {
    TFlatBtn btn;
    btn.SetBtnCaption("Изход");
    EXPECT_EQ(btn.accessibleName(), "Изход");
    EXPECT_EQ(btn.Button()->accessibleName(), "Изход");
    EXPECT_EQ(btn.Button()->text(), "Изход");
}

} // namespace
