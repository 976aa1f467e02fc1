#pragma once
// Draws a paper form from its layout: white paper, tinted framed boxes with their captions, the
// title, and the header's lines.
#include "libs/paperforms/PaperFormLayout.h"

#include <QImage>

class QPainter;

namespace paperforms {

// Paints the form in the painter's coordinates, one unit a pixel of the picture, from (0, 0) to
// layout.Size; the paper itself is left as it is. On a scaled painter the form is vectors.
void PaintPaperForm(QPainter& painter, const TPaperFormLayout& layout);

// The form's picture: PaintPaperForm on white, without antialiasing of lines.
QImage DrawPaperForm(const TPaperFormLayout& layout);

} // namespace paperforms
