// TdxfColorButton: the ball faces, the oval window and the caption layout.
#include "components/controls/ColorButton.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <cmath>

namespace {

// Each channel of c blended i/n of the way from the edge colour to white.
QColor Blend(const QColor& edge, int i, int n) {
    auto channel = [&](int e) { return e + (255 - e) * i / n; };
    return QColor(channel(edge.red()), channel(edge.green()), channel(edge.blue()));
}

int IntSqrt(int value) {
    return static_cast<int>(std::sqrt(static_cast<double>(value)));
}

void Ellipse(QPainter& p, const QColor& color, int x1, int y1, int x2, int y2) {
    p.setPen(color);
    p.setBrush(color);
    // Corners as a bounding box whose right and bottom edges lie outside the ellipse.
    p.drawEllipse(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)));
}

} // namespace

TdxfColorButton::TdxfColorButton(QWidget* parent) : TdxfShapedButton(parent) {
    resize(100, 40);
    BuildFaces();
    UpdateRegion();
}

void TdxfColorButton::SetColor(const QColor& color) {
    if (color == FColor)
        return;
    FColor = color;
    BuildFaces();
    update();
}

void TdxfColorButton::SetCaption(const QStringList& lines) {
    FCaption = lines;
    setAccessibleName(lines.join(QLatin1Char(' ')));
    update();
}

void TdxfColorButton::SetFont(const QFont& font) {
    setFont(font);
    update();
}

void TdxfColorButton::SetGlyph(const QPixmap& glyph) {
    FGlyph = glyph;
    if (!FGlyph.isNull()) {
        const QImage image = FGlyph.toImage();
        const QColor transparent = image.pixelColor(0, image.height() - 1);
        FGlyph.setMask(QBitmap::fromImage(image.createMaskFromColor(transparent.rgb())));
    }
    update();
}

void TdxfColorButton::SetLayout(TdxfButtonLayout layout) {
    if (layout == FLayout)
        return;
    FLayout = layout;
    update();
}

void TdxfColorButton::SetVisible(bool visible) {
    FVisible = visible;
    UpdateRegion();
    update();
}

void TdxfColorButton::UpdateRegion() {
    if (FVisible) {
        setMask(QRegion(QRect(-1, -1, width() + 2, height() + 2), QRegion::Ellipse));
    } else {
        // An empty mask would mean no mask at all: one pixel outside the control hides it whole.
        setMask(QRegion(-2, -2, 1, 1));
    }
}

void TdxfColorButton::resizeEvent(QResizeEvent*) {
    UpdateRegion();
    BuildFaces();
}

void TdxfColorButton::BuildFaces() {
    FNormalFace = BuildFace(width(), height(), FColor, false);
    FPressedFace = BuildFace(width(), height(), FColor, true);
}

QImage TdxfColorButton::BuildFace(int w, int h, const QColor& c, bool pressed) {
    QImage face(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    // 1. Edge colour: 3/5 of each channel.
    const QColor edge(c.red() * 3 / 5, c.green() * 3 / 5, c.blue() * 3 / 5);
    // 2. The fill.
    face.fill(edge);
    // 3. Radius and blend steps.
    const int r = IntSqrt((w / 2) * (w / 2) + (h / 2) * (h / 2));
    const int n = r * 12 / 10;
    if (r == 0 || w < 2 || h < 2)
        return face;
    QPainter p(&face);
    // 4. Ellipses shrinking towards (w/5, h/5); 5. the pressed face stops early.
    for (int i = 0; i <= r; ++i) {
        const int x1 = w / 5 * i / r, y1 = h / 5 * i / r;
        Ellipse(p, Blend(edge, i, n), x1, y1, w - (w - w / 5) * i / r, h - (h - h / 5) * i / r);
        if (pressed && x1 > 3 * (w / 10) && y1 > 3 * (h / 10))
            break;
    }
    if (!pressed)
        return face;
    // 5. The inner ball, lit from the bottom right.
    const int dx = w / 10, dy = h / 10;
    const int a = w - 2 * dx, b = h - 2 * dy;
    const int q = IntSqrt((a / 2) * (a / 2) + (b / 2) * (b / 2));
    const int m = q * 12 / 10;
    if (q == 0)
        return face;
    for (int i = 0; i <= q; ++i)
        Ellipse(p, Blend(edge, i, m), dx + (a - a / 5) * i / q, dy + (b - b / 5) * i / q,
                dx + a - (a / 5) * i / q, dy + b - (b / 5) * i / q);
    return face;
}

void TdxfColorButton::CalcLayout(QPoint* glyphPos, QPoint* textPos, int* textWidth) const {
    const QFontMetrics metrics(font());
    const int lineHeight = metrics.height();
    const int th = int(FCaption.size()) * lineHeight;
    int tw = 0;
    for (const QString& line : FCaption)
        tw = std::max(tw, metrics.horizontalAdvance(line));
    const int gw = FGlyph.isNull() ? 0 : FGlyph.width();
    const int gh = FGlyph.isNull() ? 0 : FGlyph.height();
    const int s = gw > 0 && tw > 0 ? 4 : 0;
    const int w = width(), h = height();
    QPoint g, t;
    switch (FLayout) {
    case dxfGlyphLeft:
        g = {(w - gw - s - tw) / 2, (h - gh) / 2};
        t = {g.x() + gw + s, (h - th) / 2};
        break;
    case dxfGlyphRight:
        t = {(w - gw - s - tw) / 2, (h - th) / 2};
        g = {t.x() + tw + s, (h - gh) / 2};
        break;
    case dxfGlyphTop:
        g = {(w - gw) / 2, (h - gh - th - s) / 2};
        t = {(w - tw) / 2, g.y() + gh + s};
        break;
    case dxfGlyphBottom:
        t = {(w - tw) / 2, (h - gh - th - s) / 2};
        g = {(w - gw) / 2, t.y() + th + s};
        break;
    }
    *glyphPos = g;
    *textPos = t;
    *textWidth = tw;
}

void TdxfColorButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, DrawnPressed() ? FPressedFace : FNormalFace);
    QPoint g, t;
    int tw = 0;
    CalcLayout(&g, &t, &tw);
    if (DrawnPressed()) {
        g += QPoint(1, 1);
        t += QPoint(1, 1);
    }
    if (!FGlyph.isNull())
        p.drawPixmap(g, FGlyph);
    p.setFont(font());
    const QFontMetrics metrics(font());
    const int lineHeight = metrics.height();
    for (int k = 0; k < FCaption.size(); ++k) {
        const QString& line = FCaption[k];
        const int lw = metrics.horizontalAdvance(line);
        const int offset = FLayout == dxfGlyphLeft    ? 0
                           : FLayout == dxfGlyphRight ? tw - lw
                                                      : (tw - lw) / 2;
        const QPoint at(t.x() + offset, t.y() + k * lineHeight + metrics.ascent());
        if (Enabled()) {
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(at, line);
        } else {
            p.setPen(palette().color(QPalette::Light));
            p.drawText(at + QPoint(1, 1), line);
            p.setPen(palette().color(QPalette::Dark));
            p.drawText(at, line);
        }
    }
}
