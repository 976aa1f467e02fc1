#include "components/controls/PictureButton.h"

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "components/controls/ArrowGlyph.h"

namespace {

constexpr QRgb Silver = 0xFFC0C0C0;
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Blue = 0xFF0000FF;
constexpr QRgb Green = 0xFF00FF00;
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Grey = 0xFF808080;
constexpr QRgb Black = 0xFF000000;

// 6 x 6 silver with a red 2 x 2 square at (2, 2).
QImage SquareGlyph() {
    QImage g(6, 6, QImage::Format_RGB32);
    g.fill(Silver);
    for (int y = 2; y <= 3; ++y)
        for (int x = 2; x <= 3; ++x)
            g.setPixel(x, y, Red);
    return g;
}

// 8 x 8 silver with a red 4 x 4 square at (2, 2) whose top-left pixel is green: the square's
// inside is touched by no edge point.
QImage BigSquareGlyph() {
    QImage g(8, 8, QImage::Format_RGB32);
    g.fill(Silver);
    for (int y = 2; y <= 5; ++y)
        for (int x = 2; x <= 5; ++x)
            g.setPixel(x, y, Red);
    g.setPixel(2, 2, Green);
    return g;
}

TEST(PictureButtonPoints, BackgroundPixelsAreClassifiedBySide) {
    const std::vector<TdxfPoint> points = TdxfPictureButton::ClassifyPoints(SquareGlyph());
    auto kindAt = [&](int x, int y) {
        for (const TdxfPoint& p : points)
            if (p.X == x && p.Y == y)
                return int(p.Kind);
        return 0;
    };
    EXPECT_EQ(points.size(), 32u) << "every silver pixel, none of the red ones";
    EXPECT_EQ(kindAt(1, 1), TdxfPoint::Light) << "above and left of the shape";
    EXPECT_EQ(kindAt(4, 4), TdxfPoint::Shadow) << "below and right of the shape";
    EXPECT_EQ(kindAt(1, 3), TdxfPoint::Plain);
    EXPECT_EQ(kindAt(5, 5), TdxfPoint::Light) << "a neighbour outside counts as different";
    EXPECT_EQ(kindAt(2, 2), 0);
}

TEST(PictureButtonFaces, EdgeByStyleFaceAndKind) {
    const QColor c(Silver);
    struct {
        TdxfButtonStyle Style;
        TdxfPictureButton::TFace Face;
        QRgb Light11, Next22, Shadow44, Plain13;
        const char* Why;
    } cases[] = {
        {dxfHighlight, TdxfPictureButton::fcNormal, White, Red, Grey, Silver, "lit edge"},
        {dxfHighlight, TdxfPictureButton::fcPressed, Black, Black, White, Silver,
         "pressed: dark top-left"},
        {dxfFlat, TdxfPictureButton::fcNormal, Silver, Red, Silver, Silver, "flat: no edge"},
        {dxfFlat, TdxfPictureButton::fcHot, White, Red, Grey, Silver, "flat hot: lit edge"},
        {dxfNormal, TdxfPictureButton::fcNormal, Silver, Red, Silver, Silver, "normal: no edge"},
        {dxfNormal, TdxfPictureButton::fcPressed, Black, Black, Silver, Silver,
         "normal pressed: dark top-left only"},
        {dxfRaised, TdxfPictureButton::fcNormal, Red, Red, Black, Silver,
         "raised: glyph one up-left, black shadow"},
        {dxfRaised, TdxfPictureButton::fcPressed, Silver, Silver, Red, Silver,
         "raised pressed: C one down-right of every point, the moved glyph where none lands"},
    };
    for (const auto& t : cases) {
        const QImage face =
            TdxfPictureButton::BuildFace(SquareGlyph(), t.Style, {dxfFill, QColor()}, c, t.Face);
        EXPECT_EQ(face.pixel(1, 1), t.Light11) << t.Why;
        EXPECT_EQ(face.pixel(2, 2), t.Next22) << t.Why;
        EXPECT_EQ(face.pixel(4, 4), t.Shadow44) << t.Why;
        EXPECT_EQ(face.pixel(1, 3), t.Plain13) << t.Why;
    }
}

TEST(PictureButtonFaces, PressedWithoutDitherIsTheGlyphMovedByOne) {
    const QImage face =
        TdxfPictureButton::BuildFace(BigSquareGlyph(), dxfHighlight, {dxfFill, QColor()},
                                     QColor(Silver), TdxfPictureButton::fcPressed);
    EXPECT_EQ(face.pixel(3, 3), Green) << "the green corner moved by one";
    const QImage filled =
        TdxfPictureButton::BuildFace(BigSquareGlyph(), dxfHighlight, {dxfFill, QColor(Blue)},
                                     QColor(Silver), TdxfPictureButton::fcPressed);
    EXPECT_EQ(filled.pixel(4, 4), Blue) << "a fill colour replaces the glyph";
    EXPECT_EQ(filled.pixel(3, 4), Blue);
    const QImage dithered =
        TdxfPictureButton::BuildFace(BigSquareGlyph(), dxfHighlight, {dxfDither, QColor(Blue)},
                                     QColor(Silver), TdxfPictureButton::fcPressed);
    EXPECT_EQ(dithered.pixel(4, 4), Blue) << "x + y even: the dither colour";
    EXPECT_EQ(dithered.pixel(3, 4), Silver) << "x + y odd: the button's colour";
}

TEST(PictureButtonShape, RunsGrowByOnePixelAndRunsAtTheRightEdgeGiveNothing) {
    QImage g(10, 10, QImage::Format_RGB32);
    g.fill(Silver);
    for (int x = 2; x <= 4; ++x)
        g.setPixel(x, 5, Red); // ended by silver at x = 5
    for (int x = 7; x <= 9; ++x)
        g.setPixel(x, 7, Red); // reaches the right edge
    const QRegion r = TdxfPictureButton::GlyphRegion(g);
    struct {
        QPoint At;
        bool In;
        const char* Why;
    } cases[] = {
        {{3, 5}, true, "the run itself"},
        {{1, 4}, true, "grown up-left by one"},
        {{5, 6}, true, "grown down-right by one"},
        {{6, 5}, false, "two pixels right of the run"},
        {{3, 3}, true, "the triangle over the top row"},
        {{8, 7}, false, "the run at the right edge is not part of the shape"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.contains(c.At), c.In) << c.Why;
}

TEST(PictureButtonShape, SizeFollowsTheGlyphAndClicksOutsideTheArrowPassBy) {
    QWidget window;
    window.resize(120, 80);
    auto* button = new TdxfPictureButton(&window);
    button->move(10, 10);
    const QImage arrow = ArrowGlyph(adRight, false, QSize(31, 23));
    button->SetGlyph(arrow);
    EXPECT_EQ(button->size(), QSize(33, 25));
    int clicks = 0;
    button->OnClick = [&](QObject*) { ++clicks; };
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    auto click = [&](QPoint at) {
        clicks = 0;
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          button->mapTo(&window, at));
        QApplication::processEvents();
        return clicks;
    };
    EXPECT_EQ(click({15, 11}), 1) << "on the arrow's shaft";
    EXPECT_EQ(click({0, 0}), 0) << "the silver corner is not part of the button";
    EXPECT_EQ(click({29, 2}), 0) << "beside the arrow's head";
}

} // namespace
