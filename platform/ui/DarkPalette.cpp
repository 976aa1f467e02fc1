#include "platform/ui/DarkPalette.h"

#include <QImage>

bool IsDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() <
           palette.color(QPalette::WindowText).lightnessF();
}

QColor ReadableColor(const QColor& color, const QPalette& palette) {
    if (!IsDarkPalette(palette))
        return color;
    const QColor hsl = color.toHsl();
    constexpr float Light = 0.75f;
    if (hsl.lightnessF() >= Light)
        return color;
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), Light, hsl.alphaF()).toRgb();
}

QPixmap ReadableGlyph(const QPixmap& glyph, const QPalette& palette) {
    if (glyph.isNull() || !IsDarkPalette(palette))
        return glyph;
    QImage image = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel != transparent && qAlpha(pixel) > 0)
                image.setPixel(x, y, ReadableColor(QColor::fromRgba(pixel), palette).rgba());
        }
    return QPixmap::fromImage(image);
}
