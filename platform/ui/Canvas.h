#pragma once
// The drawing surface of a control: colours and font to draw with, over the QPainter while the
// control paints; outside painting it only measures text with its font.
#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;

class TCanvas {
public:
    QColor BrushColor = Qt::white;
    QColor FontColor = Qt::black;
    QColor PenColor = Qt::black;
    QFont Font;

    // nullptr outside painting.
    QPainter* Painter() const { return FPainter; }
    // Text size in pixels with Font.
    int TextWidth(const QString& text) const;
    // Fills with BrushColor; nothing outside painting.
    void FillRect(const QRect& rect);
    // Fills the rectangle with BrushColor, then writes the text in FontColor with its top-left
    // corner at (x, y), clipped to the rectangle.
    void TextRect(const QRect& rect, int x, int y, const QString& text);
    // Lines in PenColor from the pen position.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);

    // For the owning control: the painter of the paint in progress (nullptr when it ends).
    void SetPainter(QPainter* painter) { FPainter = painter; }

private:
    QPainter* FPainter = nullptr;
    QPoint FPenPos;
};

// Gives a canvas a painter for as long as it lives, and puts the previous one back.
class TCanvasPaintGuard {
public:
    TCanvasPaintGuard(TCanvas& canvas, QPainter* painter)
        : FCanvas(canvas), FPrevious(canvas.Painter()) {
        FCanvas.SetPainter(painter);
    }
    ~TCanvasPaintGuard() { FCanvas.SetPainter(FPrevious); }
    TCanvasPaintGuard(const TCanvasPaintGuard&) = delete;
    TCanvasPaintGuard& operator=(const TCanvasPaintGuard&) = delete;

private:
    TCanvas& FCanvas;
    QPainter* FPrevious;
};
