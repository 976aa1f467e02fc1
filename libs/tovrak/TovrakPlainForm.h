#pragma once
// The whole paper form for printing on plain paper: frames, captions, tinted IBAN rows, title
// band and header lines, drawn as vectors from the same layout as the form's picture.
#include "libs/paperforms/PaperFormLayout.h"

#include <QRectF>

class QPainter;

namespace tovrak {

class TPlainForm {
public:
    explicit TPlainForm(paperforms::TOrderKind kind,
                        paperforms::TFormEdition edition = paperforms::TFormEdition::fePrevious);

    // Paints the form stretched over the rectangle (device units of the painter), the picture's
    // pixel (x, y) at deviceRect's corner + (x, y) * deviceRect's size / the picture's size.
    void Paint(QPainter& painter, const QRectF& deviceRect) const;

private:
    paperforms::TPaperFormLayout FLayout;
};

} // namespace tovrak
