// ArrowGlyph: arrows drawn as polygons without smoothing, so that the silver stays exact.
#include "components/controls/ArrowGlyph.h"

#include <QPainter>
#include <QPolygon>
#include <QTransform>

namespace {

// A right-pointing arrow with its tip at tipX, in a box of height h: a shaft and a head.
QPolygon RightArrow(int tailX, int tipX, int h) {
    const int mid = h / 2;
    const int headLength = std::max(4, (tipX - tailX) / 2);
    const int headHalf = std::max(3, h / 2 - 2);
    const int shaftHalf = std::max(1, headHalf / 3);
    const int neck = tipX - headLength;
    QPolygon p;
    p << QPoint(tailX, mid - shaftHalf) << QPoint(neck, mid - shaftHalf)
      << QPoint(neck, mid - headHalf) << QPoint(tipX, mid) << QPoint(neck, mid + headHalf)
      << QPoint(neck, mid + shaftHalf) << QPoint(tailX, mid + shaftHalf);
    return p;
}

} // namespace

QImage ArrowGlyph(TArrowDirection direction, bool doubled, QSize size) {
    // Drawn pointing right in a box with the arrow's length along x, then turned.
    const bool vertical = direction == adUp || direction == adDown;
    const int length = vertical ? size.height() : size.width();
    const int breadth = vertical ? size.width() : size.height();
    QImage right(length, breadth, QImage::Format_RGB32);
    right.fill(ArrowSilver);
    {
        QPainter p(&right);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(255, 0, 0));
        const int margin = 3;
        if (doubled) {
            const int half = (length - 2 * margin) / 2;
            p.drawPolygon(RightArrow(margin, margin + half, breadth));
            p.drawPolygon(RightArrow(margin + half - 2, length - margin - 1, breadth));
        } else {
            p.drawPolygon(RightArrow(margin, length - margin - 1, breadth));
        }
    }
    QTransform turn;
    switch (direction) {
    case adRight:
        return right;
    case adLeft:
        return right.mirrored(true, false);
    case adDown:
        turn.rotate(90);
        return right.transformed(turn);
    case adUp:
        turn.rotate(-90);
        return right.transformed(turn);
    }
    return right;
}
