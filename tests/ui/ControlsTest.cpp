#include "platform/ui/DatePicker.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/StatusBar.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(Panel, BevelsMakeTheFrameAndCaptionNamesIt) {
    struct {
        TPanelBevel Outer, Inner;
        int BevelWidth, Border;
        int Expected;
        const char* Reason;
    } cases[] = {
        {bvRaised, bvNone, 1, 0, 1, "default panel"},
        {bvLowered, bvRaised, 1, 0, 2, "flat button's frame"},
        {bvNone, bvNone, 3, 0, 0, "no bevels"},
        {bvRaised, bvLowered, 2, 1, 5, "both bevels and a border"},
    };
    for (const auto& c : cases) {
        TPanel panel;
        panel.SetBevelOuter(c.Outer);
        panel.SetBevelInner(c.Inner);
        panel.SetBevelWidth(c.BevelWidth);
        panel.SetBorderWidth(c.Border);
        EXPECT_EQ(panel.FrameWidth(), c.Expected) << c.Reason;
    }
    TPanel panel;
    panel.SetCaption(" Филтър ");
    EXPECT_EQ(panel.accessibleName(), "Филтър");
}

TEST(SpeedButton, ReportsClicksAndMouseOnlyWhenEnabled) {
    for (bool enabled : {true, false}) {
        TSpeedButton button;
        button.resize(40, 20);
        button.SetEnabled(enabled);
        int clicks = 0;
        QPoint down;
        button.OnClick = [&](QObject* sender) {
            EXPECT_EQ(sender, &button);
            ++clicks;
        };
        button.OnMouseDown = [&](QObject*, TMouseButton b, TShiftState s, int x, int y) {
            EXPECT_EQ(b, mbLeft);
            EXPECT_TRUE(s.testFlag(ssLeft));
            down = QPoint(x, y);
        };
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(7, 9));
        EXPECT_EQ(clicks, enabled ? 1 : 0);
        EXPECT_EQ(down, enabled ? QPoint(7, 9) : QPoint()) << "coordinates of the button";
    }
}

TEST(SpeedButton, MarginAndLayoutPlaceTheGlyph) {
    TSpeedButton button;
    button.resize(100, 30);
    QPixmap glyph(16, 16);
    glyph.fill(Qt::red);
    button.SetGlyph(glyph);
    struct {
        TButtonLayout Layout;
        int Margin;
        QPoint GlyphTopLeft;
        const char* Reason;
    } cases[] = {
        {blGlyphLeft, 0, {1, 7}, "against the left edge inside the 1-pixel face"},
        {blGlyphLeft, 5, {6, 7}, "5 pixels in"},
        {blGlyphRight, 0, {83, 7}, "against the right edge"},
        {blGlyphTop, 2, {42, 3}, "top, centred across"},
        {blGlyphLeft, -1, {42, 7}, "no caption: centred in the 98-pixel face"},
    };
    for (const auto& c : cases) {
        button.SetLayout(c.Layout);
        button.SetMargin(c.Margin);
        QRect g;
        button.CalcLayout(&g, nullptr);
        EXPECT_EQ(g.topLeft(), c.GlyphTopLeft) << c.Reason;
    }
}

TEST(SpeedButton, FlatFaceShowsItsFrameOnlyUnderTheMouseOrSunk) {
    TSpeedButton button;
    button.SetFlat(true);
    EXPECT_FALSE(button.FrameShown());
    button.SetDown(true);
    EXPECT_TRUE(button.FrameShown());
    EXPECT_TRUE(button.IsSunk());
    button.SetDown(false);
    button.SetFlat(false);
    EXPECT_TRUE(button.FrameShown());
}

TEST(StatusBar, PanelsSideBySideAndTheLastReachesTheEdge) {
    TStatusBar bar;
    bar.resize(400, 19);
    bar.AddPanel()->SetWidth(125);
    bar.AddPanel()->SetWidth(125);
    bar.Panel(0)->SetText("Брой записи: 3");
    bar.Panel(1)->SetText("Текущ запис: 1");
    EXPECT_EQ(bar.PanelRect(0).left(), 0);
    EXPECT_EQ(bar.PanelRect(0).width(), 125);
    EXPECT_EQ(bar.PanelRect(1).left(), 127);
    EXPECT_EQ(bar.PanelRect(1).right(), 399);
    EXPECT_EQ(bar.accessibleName(), "Брой записи: 3; Текущ запис: 1");
    EXPECT_EQ(bar.Panel(2), nullptr);
}

TEST(StatusBar, APanelGrowsToFitItsText) {
    enum TWidth { wKept, wAtLeast, wGrown };
    const struct {
        const char* Text;
        TWidth Width;
        const char* Reason;
    } cases[] = {
        {"Брой записи: 3", wKept, "a short text keeps the panel's width"},
        {"Брой записи: 100000", wAtLeast, "fits or grows, as the font needs"},
        {"Брой записи: 1234567890123", wGrown, "a long text widens the panel"},
    };
    for (const auto& c : cases) {
        TStatusBar bar;
        bar.resize(600, 19);
        bar.AddPanel()->SetWidth(125);
        bar.AddPanel()->SetWidth(125);
        const QString text = QString::fromUtf8(c.Text);
        bar.Panel(0)->SetText(text);
        const QRect panel = bar.PanelRect(0);
        const int textRoom = panel.width() - 6; // inside the frame and the margins
        EXPECT_GE(textRoom, bar.fontMetrics().horizontalAdvance(text)) << c.Reason;
        EXPECT_GE(panel.width(), 125) << c.Reason;
        if (c.Width == wKept) {
            EXPECT_EQ(panel.width(), 125) << c.Reason;
        }
        if (c.Width == wGrown) {
            EXPECT_GT(panel.width(), 125) << c.Reason;
        }
        EXPECT_EQ(bar.PanelRect(1).left(), panel.right() + 3) << c.Reason << ": the next follows";
        EXPECT_EQ(bar.Panel(0)->Width(), 125) << c.Reason << ": Width stays as set";
    }
}

TEST(PopupMenu, OnPopupSetsStatesBeforeTheMenuShows) {
    TPopupMenu menu;
    TMenuItem* n1 = menu.Add("N1", "Нов");
    TMenuItem* n2 = menu.Add("N2", "Редакция");
    menu.Add("N6", "-");
    TMenuItem* n4 = n1->Add("N4", "празна бланка");
    TMenuItem* n5 = n1->Add("N5", "инициализирана бланка");
    int recordCount = 0;
    menu.OnPopup = [&](QObject*) {
        n2->SetEnabled(recordCount > 0);
        n5->SetEnabled(recordCount > 0);
    };
    int clicked = 0;
    n4->OnClick = [&](QObject* sender) {
        EXPECT_EQ(sender, n4);
        ++clicked;
    };

    menu.Popup(QPoint(10, 10));
    EXPECT_FALSE(n2->Enabled());
    EXPECT_FALSE(n5->Enabled());
    EXPECT_TRUE(n4->Enabled());
    menu.Menu()->close();

    recordCount = 3;
    menu.Popup(QPoint(10, 10));
    EXPECT_TRUE(n2->Enabled());
    EXPECT_TRUE(n5->Enabled());
    menu.Menu()->close();

    const QList<QAction*> top = menu.Menu()->actions();
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top[0]->menu<QMenu*>(), n1->SubMenu()) << "N1 became a submenu in place";
    EXPECT_TRUE(top[2]->isSeparator());
    EXPECT_EQ(menu.FindItem("n5"), n5);
    n4->Entry()->trigger();
    EXPECT_EQ(clicked, 1);
}

TEST(DatePicker, ShortDateFormatAndOnChange) {
    TDateTimePicker picker;
    int changes = 0;
    picker.OnChange = [&](QObject*) { ++changes; };
    picker.SetDate(QDate(2005, 1, 11));
    EXPECT_EQ(picker.text(), "11.01.2005");
    EXPECT_TRUE(picker.calendarPopup());
    EXPECT_EQ(changes, 1);
    picker.SetDate(QDate(2005, 1, 11));
    EXPECT_EQ(changes, 1) << "the same date is no change";
}

TEST(DatePicker, DigitsTypedAfterAClickReplaceThePartClickedInto) {
    const struct {
        int Character; // the place clicked: before this character of "01.02.2024"
        const char* Typed;
        QDate Date;
        const char* Why;
    } cases[] = {
        {1, "19", QDate(2024, 2, 19), "the day"},
        {4, "05", QDate(2024, 5, 1), "the month"},
        {8, "2031", QDate(2031, 2, 1), "the year"},
    };
    for (const auto& c : cases) {
        TDateTimePicker picker;
        picker.SetDate(QDate(2024, 2, 1));
        picker.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
        auto* edit = picker.findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        const QString text = edit->text();
        // The pixel of the place: the caret's place once the caret stands there.
        edit->setCursorPosition(c.Character);
        const QPoint at = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        edit->setCursorPosition(0);
        QTest::mouseClick(edit, Qt::LeftButton, {}, at);
        QApplication::processEvents();
        QTest::keyClicks(edit, c.Typed);
        EXPECT_EQ(picker.Date(), c.Date)
            << c.Why << ": " << edit->text().toStdString() << " from " << text.toStdString();
    }
}

} // namespace
