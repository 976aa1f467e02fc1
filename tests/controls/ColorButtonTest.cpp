#include "components/controls/ColorButton.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

int Brightness(const QImage& img, int x, int y) {
    const QColor c = img.pixelColor(x, y);
    return c.red() + c.green() + c.blue();
}

TEST(ColorButtonFace, NormalBallIsLitTopLeftAndPressedBallBottomRight) {
    const QImage normal = TdxfColorButton::BuildFace(100, 40, Qt::white, false);
    const QImage pressed = TdxfColorButton::BuildFace(100, 40, Qt::white, true);
    // The corner outside the ball is the edge colour: 3/5 of each channel.
    EXPECT_EQ(normal.pixelColor(0, 0), QColor(153, 153, 153));
    EXPECT_EQ(pressed.pixelColor(0, 0), QColor(153, 153, 153));
    EXPECT_GT(Brightness(normal, 30, 14), Brightness(normal, 75, 30));
    EXPECT_GT(Brightness(pressed, 75, 30), Brightness(pressed, 30, 14));
    // A red ball stays red: blends run from dark red to white.
    const QImage red = TdxfColorButton::BuildFace(100, 40, QColor(255, 0, 0), false);
    EXPECT_EQ(red.pixelColor(0, 0), QColor(153, 0, 0));
    EXPECT_GT(red.pixelColor(50, 20).red(), red.pixelColor(50, 20).green());
}

TEST(ColorButtonFace, TinyButtonIsOnlyFilled) {
    const QImage face = TdxfColorButton::BuildFace(1, 1, Qt::white, false);
    EXPECT_EQ(face.pixelColor(0, 0), QColor(153, 153, 153));
}

TEST(ColorButtonLayout, GlyphAndLinesArePlacedByLayout) {
    TdxfColorButton button;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    button.SetFont(font);
    const QFontMetrics m(font);
    QPixmap glyph(10, 8);
    glyph.fill(Qt::red);
    struct {
        TdxfButtonLayout Layout;
        QStringList Lines;
        bool Glyph;
        const char* Why;
    } cases[] = {
        {dxfGlyphLeft, {"Запис"}, false, "one line, no glyph: centred"},
        {dxfGlyphLeft, {"Запис"}, true, "glyph left of the text"},
        {dxfGlyphRight, {"Запис"}, true, "glyph right of the text"},
        {dxfGlyphTop, {"Запис", "ред"}, true, "glyph above two lines"},
        {dxfGlyphBottom, {"Запис"}, true, "glyph below the text"},
    };
    for (const auto& c : cases) {
        button.SetLayout(c.Layout);
        button.SetCaption(c.Lines);
        button.SetGlyph(c.Glyph ? glyph : QPixmap());
        QPoint g, t;
        int tw = 0;
        button.CalcLayout(&g, &t, &tw);
        int widest = 0;
        for (const QString& line : c.Lines)
            widest = std::max(widest, m.horizontalAdvance(line));
        const int th = int(c.Lines.size()) * m.height();
        const int gw = c.Glyph ? 10 : 0, gh = c.Glyph ? 8 : 0, s = c.Glyph ? 4 : 0;
        EXPECT_EQ(tw, widest) << c.Why;
        switch (c.Layout) {
        case dxfGlyphLeft:
            EXPECT_EQ(t, QPoint((100 - gw - s - widest) / 2 + gw + s, (40 - th) / 2)) << c.Why;
            break;
        case dxfGlyphRight:
            EXPECT_EQ(g.x(), t.x() + widest + 4) << c.Why;
            break;
        case dxfGlyphTop:
            EXPECT_EQ(g, QPoint((100 - gw) / 2, (40 - gh - th - s) / 2)) << c.Why;
            EXPECT_EQ(t, QPoint((100 - widest) / 2, g.y() + gh + s)) << c.Why;
            break;
        case dxfGlyphBottom:
            EXPECT_EQ(g.y(), t.y() + th + s) << c.Why;
            break;
        }
    }
}

TEST(ColorButtonShape, ClicksInsideTheOvalOnlyReachTheButton) {
    QWidget window;
    window.resize(200, 100);
    auto* button = new TdxfColorButton(&window);
    button->move(20, 20);
    int clicks = 0;
    button->OnClick = [&](QObject*) { ++clicks; };
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    struct {
        QPoint At; // in button pixels
        int Clicks;
        const char* Why;
    } cases[] = {
        {{50, 20}, 1, "centre"},
        {{3, 20}, 1, "just inside the left end of the oval"},
        {{2, 2}, 0, "the top-left corner lies outside the oval"},
        {{97, 37}, 0, "the bottom-right corner lies outside the oval"},
    };
    for (const auto& c : cases) {
        clicks = 0;
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          button->mapTo(&window, c.At));
        QApplication::processEvents();
        EXPECT_EQ(clicks, c.Clicks) << c.Why;
    }
}

TEST(ColorButtonLook, PaintsThePressedFaceWhileHeld) {
    QWidget window;
    window.resize(200, 100);
    auto* button = new TdxfColorButton(&window);
    button->move(20, 20);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    const QImage normal = button->grab().toImage();
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(70, 40));
    const QImage pressed = button->grab().toImage();
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(70, 40));
    EXPECT_EQ(normal.pixelColor(80, 30), button->NormalFace().pixelColor(80, 30));
    EXPECT_EQ(pressed.pixelColor(80, 30), button->PressedFace().pixelColor(80, 30));
    EXPECT_NE(normal.pixelColor(80, 30), pressed.pixelColor(80, 30));
}

} // namespace
