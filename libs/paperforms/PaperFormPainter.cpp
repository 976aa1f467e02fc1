#include "libs/paperforms/PaperFormPainter.h"

#include <QPainter>

namespace paperforms {

namespace {

const QColor Ink(40, 40, 60);

void DrawText(QPainter& painter, const TText& text) {
    painter.setFont(text.Font);
    painter.drawText(text.At, text.Text);
}

void DrawCell(QPainter& painter, const TLayoutCell& cell) {
    painter.fillRect(cell.Frame.adjusted(1, 1, -1, -1), cell.Tint);
    painter.setPen(Ink);
    // A 1-pixel rectangle stroke covers one pixel more than its size: the outer pixels are Frame.
    painter.drawRect(cell.Frame.adjusted(0, 0, -1, -1));
    for (const TText& text : cell.Texts)
        DrawText(painter, text);
}

void DrawHeaderLine(QPainter& painter, const THeaderLine& line) {
    painter.setPen(Ink);
    painter.drawLine(line.Line);
    DrawText(painter, line.Label);
}

} // namespace

void PaintPaperForm(QPainter& painter, const TPaperFormLayout& layout) {
    painter.save();
    painter.setBrush(Qt::NoBrush);
    for (const TLayoutCell& cell : layout.Cells)
        DrawCell(painter, cell);
    for (const THeaderLine& line : layout.Header)
        DrawHeaderLine(painter, line);
    painter.restore();
}

QImage DrawPaperForm(const TPaperFormLayout& layout) {
    QImage image(layout.Size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    PaintPaperForm(painter, layout);
    return image;
}

} // namespace paperforms
