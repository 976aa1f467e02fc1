#pragma once
// Draws the picture of a paper form from its layout.
#include "tools/paperform_gen/PaperFormLayout.h"

#include <QImage>

namespace paperforms {

// White paper, tinted framed boxes with their captions, the title, and the header's lines.
QImage DrawPaperForm(const TPaperFormLayout& layout);

} // namespace paperforms
