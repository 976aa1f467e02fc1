#include "platform/ui/Canvas.h"

#include <QFontMetrics>
#include <QPainter>

int TCanvas::TextWidth(const QString& text) const {
    return QFontMetrics(Font).horizontalAdvance(text);
}

void TCanvas::FillRect(const QRect& rect) {
    if (FPainter)
        FPainter->fillRect(rect, BrushColor);
}

void TCanvas::TextRect(const QRect& rect, int x, int y, const QString& text) {
    if (!FPainter)
        return;
    FPainter->save();
    FPainter->fillRect(rect, BrushColor);
    FPainter->setClipRect(rect, Qt::IntersectClip);
    FPainter->setFont(Font);
    FPainter->setPen(FontColor);
    const QFontMetrics metrics(Font);
    FPainter->drawText(QPoint(x, y + metrics.ascent()), text);
    FPainter->restore();
}

void TCanvas::MoveTo(int x, int y) {
    FPenPos = QPoint(x, y);
}

void TCanvas::LineTo(int x, int y) {
    if (FPainter) {
        FPainter->save();
        FPainter->setPen(PenColor);
        FPainter->drawLine(FPenPos, QPoint(x, y));
        FPainter->restore();
    }
    FPenPos = QPoint(x, y);
}
