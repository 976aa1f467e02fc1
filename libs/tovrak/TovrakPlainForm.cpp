#include "libs/tovrak/TovrakPlainForm.h"

#include "libs/paperforms/PaperFormPainter.h"

#include <QPainter>

namespace tovrak {

TPlainForm::TPlainForm(paperforms::TOrderKind kind, paperforms::TFormEdition edition)
    : FLayout(paperforms::PaperFormLayout(kind, edition)) {}

void TPlainForm::Paint(QPainter& painter, const QRectF& deviceRect) const {
    painter.save();
    painter.translate(deviceRect.topLeft());
    painter.scale(deviceRect.width() / FLayout.Size.width(),
                  deviceRect.height() / FLayout.Size.height());
    paperforms::PaintPaperForm(painter, FLayout);
    painter.restore();
}

} // namespace tovrak
