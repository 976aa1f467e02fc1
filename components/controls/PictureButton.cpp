// TdxfPictureButton: the glyph's shape, the classified edge points and the three faces.
#include "components/controls/PictureButton.h"

#include <QPainter>
#include <QPolygon>

namespace {

constexpr QRgb Grey = qRgb(128, 128, 128);
constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb Black = qRgb(0, 0, 0);

// The glyph drawn over img at an offset, leaving its transparent pixels out.
void DrawTransparent(QImage& img, const QImage& glyph, int dx, int dy) {
    const QRgb t = glyph.pixel(0, 0);
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x) {
            const QRgb c = glyph.pixel(x, y);
            if (c != t && img.rect().contains(x + dx, y + dy))
                img.setPixel(x + dx, y + dy, c);
        }
}

void Put(QImage& img, int x, int y, QRgb c) {
    if (img.rect().contains(x, y))
        img.setPixel(x, y, c);
}

void LayDither(QImage& img, QRgb c) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((x + y) % 2 == 0)
                img.setPixel(x, y, c);
}

} // namespace

TdxfPictureButton::TdxfPictureButton(QWidget* parent) : TdxfShapedButton(parent) {
    resize(40, 40);
    setAutoFillBackground(false);
}

QColor TdxfPictureButton::Color() const {
    const QWidget* parent = parentWidget();
    return (parent ? parent->palette() : palette()).color(QPalette::Window);
}

void TdxfPictureButton::SetGlyph(const QImage& glyph) {
    FGlyph = glyph.convertToFormat(QImage::Format_RGB32);
    if (FGlyph.isNull() || FGlyph.width() == 0 || FGlyph.height() == 0) {
        update();
        return;
    }
    BuildRegionAndFaces();
    resize(FGlyph.width() + 2, FGlyph.height() + 2);
    update();
}

void TdxfPictureButton::SetStyle(TdxfButtonStyle style) {
    if (style == FStyle)
        return;
    FStyle = style;
    if (FRegionBuilt)
        BuildFaces();
    update();
}

void TdxfPictureButton::SetDither(const TdxfDither& dither) {
    FDither = dither;
    if (FRegionBuilt)
        BuildFaces();
    update();
}

void TdxfPictureButton::SetVisible(bool visible) {
    FVisible = visible;
    if (FRegionBuilt)
        BuildRegionAndFaces();
    update();
}

void TdxfPictureButton::Loaded() {
    BuildRegionAndFaces();
    update();
}

void TdxfPictureButton::BuildRegionAndFaces() {
    const bool hasPixels = !FGlyph.isNull() && FGlyph.width() > 0 && FGlyph.height() > 0;
    if (!FVisible || !hasPixels) {
        // An empty mask would mean no mask at all: one pixel outside the control hides it whole.
        setMask(QRegion(-2, -2, 1, 1));
    } else {
        setMask(GlyphRegion(FGlyph));
        BuildFaces();
    }
    FRegionBuilt = true;
}

QRegion TdxfPictureButton::GlyphRegion(const QImage& glyph) {
    const QRgb t = glyph.pixel(0, 0);
    QRegion region;
    int polygons = 0;
    int topRow = -1;
    // The row pass: every run ended by a transparent pixel, grown by one pixel on each side.
    for (int y = 0; y < glyph.height() && polygons < MaxPolygons; ++y) {
        int x = 0;
        while (x < glyph.width() && polygons < MaxPolygons) {
            if (glyph.pixel(x, y) == t) {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < glyph.width() && glyph.pixel(x, y) != t)
                ++x;
            if (x == glyph.width())
                break; // reaches the right edge: not ended
            region += QRect(QPoint(x0 - 1, y - 1), QPoint(x, y + 1));
            ++polygons;
            if (topRow < 0)
                topRow = y;
        }
    }
    // The top pass: a small triangle over each ended run of the top row.
    if (topRow >= 0) {
        const int r = topRow;
        int x = 0;
        while (x < glyph.width() && polygons < MaxPolygons) {
            if (glyph.pixel(x, r) == t) {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < glyph.width() && glyph.pixel(x, r) != t)
                ++x;
            if (x == glyph.width())
                break;
            QPolygon triangle;
            triangle << QPoint(x0, r - 2) << QPoint(x, r - 2) << QPoint(x, r) << QPoint(x0, r - 2);
            region += QRegion(triangle, Qt::WindingFill);
            ++polygons;
        }
    }
    return region;
}

std::vector<TdxfPoint> TdxfPictureButton::ClassifyPoints(const QImage& glyph) {
    const QRgb t = glyph.pixel(0, 0);
    auto differs = [&](int x, int y) {
        return !glyph.rect().contains(x, y) || glyph.pixel(x, y) != t;
    };
    std::vector<TdxfPoint> points;
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x) {
            if (glyph.pixel(x, y) != t)
                continue;
            const auto kind = differs(x + 1, y + 1)   ? TdxfPoint::Light
                              : differs(x - 1, y - 1) ? TdxfPoint::Shadow
                                                      : TdxfPoint::Plain;
            points.push_back({qint16(x), qint16(y), kind});
        }
    return points;
}

QImage TdxfPictureButton::BuildFace(const QImage& glyph, TdxfButtonStyle style,
                                    const TdxfDither& dither, const QColor& color, TFace face) {
    const QRgb c = color.rgb();
    QImage img(glyph.size(), QImage::Format_RGB32);
    img.fill(c);
    // 1. The background points.
    const std::vector<TdxfPoint> points = ClassifyPoints(glyph);
    // 2. The glyph at its offset, or the dither fill of a pressed face.
    if (face == fcPressed && dither.Color.isValid()) {
        const QRgb d = dither.Color.rgb();
        switch (dither.Style) {
        case dxfFill:
            img.fill(d);
            break;
        case dxfDither:
            img.fill(c);
            LayDither(img, d);
            break;
        case dxfDitherBlend:
            DrawTransparent(img, glyph, 1, 1);
            LayDither(img, d);
            break;
        }
    } else if (face == fcPressed) {
        DrawTransparent(img, glyph, 1, 1);
    } else if (face == fcNormal && style == dxfRaised) {
        DrawTransparent(img, glyph, -1, -1);
    } else {
        DrawTransparent(img, glyph, 0, 0);
    }
    // 3. The edge, by style, face and kind.
    for (const TdxfPoint& pt : points) {
        const int x = pt.X, y = pt.Y;
        const TdxfPoint::TKind k = pt.Kind;
        if (k == TdxfPoint::Plain && !(style == dxfRaised && face == fcPressed)) {
            Put(img, x, y, c);
            continue;
        }
        if (style == dxfRaised) {
            if (face == fcPressed) {
                Put(img, x + 1, y + 1, c);
            } else if (k == TdxfPoint::Shadow) {
                for (const QPoint& q :
                     {QPoint(x, y), QPoint(x - 1, y), QPoint(x, y - 1), QPoint(x - 1, y - 1)})
                    Put(img, q.x(), q.y(), Black);
            } // the light side stays as it is
            continue;
        }
        const bool edged = style == dxfHighlight || (style == dxfFlat && face != fcNormal);
        if (face == fcPressed) {
            if (k == TdxfPoint::Light) {
                Put(img, x, y, Black);
                Put(img, x + 1, y + 1, Black);
            } else {
                Put(img, x, y, style == dxfNormal ? c : White);
            }
        } else if (edged) {
            Put(img, x, y, k == TdxfPoint::Shadow ? Grey : White);
        } else {
            Put(img, x, y, c);
        }
    }
    return img;
}

void TdxfPictureButton::BuildFaces() {
    if (FGlyph.isNull())
        return;
    const QColor c = Color();
    FFaces[fcNormal] = BuildFace(FGlyph, FStyle, FDither, c, fcNormal);
    FFaces[fcPressed] = BuildFace(FGlyph, FStyle, FDither, c, fcPressed);
    FFaces[fcHot] = FStyle == dxfFlat ? BuildFace(FGlyph, FStyle, FDither, c, fcHot) : QImage();
}

void TdxfPictureButton::paintEvent(QPaintEvent*) {
    if (FGlyph.isNull() || FFaces[fcNormal].isNull())
        return;
    QPainter p(this);
    p.fillRect(rect(), Color());
    const TFace face = DrawnPressed()                    ? fcPressed
                       : (FStyle == dxfFlat && Inside()) ? fcHot
                                                         : fcNormal;
    p.drawImage(0, 0, FFaces[face]);
}
