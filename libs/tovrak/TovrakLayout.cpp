#include "libs/tovrak/TovrakLayout.h"

#include <algorithm>

namespace tovrak {

namespace {

// Room left between the last character and the box's right edge, as a share of the box.
constexpr double WidthReserve = 0.97;

const char* KindName(paperforms::TOrderKind kind) {
    switch (kind) {
    case paperforms::TOrderKind::PlNarData:
        return "платежно нареждане към бюджета";
    case paperforms::TOrderKind::KrPrevData:
        return "кредитен превод";
    case paperforms::TOrderKind::DirDebData:
        break;
    }
    return "директен дебит";
}

} // namespace

std::vector<TPlacement> PlaceForms(int orders, int copies, int perSheet) {
    std::vector<TPlacement> placements;
    int index = 0;
    for (int order = 0; order < orders; ++order)
        for (int copy = 0; copy < copies; ++copy, ++index)
            placements.push_back({order, copy, index / perSheet, index % perSheet});
    return placements;
}

int SheetCount(int orders, int copies, int perSheet) {
    const int forms = orders * copies;
    return (forms + perSheet - 1) / perSheet;
}

QRectF FormRectMm(const TTovrakJob& job, const paperforms::TPaperForm& form, int slot) {
    const double width = form.Width * MmPerPixel * job.ScaleX / 100.0;
    const double height = form.Height * MmPerPixel * job.ScaleY / 100.0;
    return QRectF(job.Left, job.Top + slot * height, width, height);
}

QRectF BoxRectMm(const TTovrakJob& job, const QRectF& formRectMm, const QRect& boxPx) {
    const double sx = MmPerPixel * job.ScaleX / 100.0;
    const double sy = MmPerPixel * job.ScaleY / 100.0;
    return QRectF(formRectMm.left() + boxPx.left() * sx, formRectMm.top() + boxPx.top() * sy,
                  boxPx.width() * sx, boxPx.height() * sy);
}

double FitPointSize(const QRectF& boxMm, int printWidth, double advanceMmPerPoint,
                    double heightMmPerPoint) {
    const double byWidth =
        boxMm.width() * WidthReserve / (std::max(printWidth, 1) * advanceMmPerPoint);
    const double byHeight = boxMm.height() / heightMmPerPoint;
    return std::min(byWidth, byHeight);
}

paperforms::TOrderKind OrderKind(const TTovrakJob& job) {
    return paperforms::PaperFormOfJobCode(job.Kind)->Kind;
}

QString CheckJobFields(const TTovrakJob& job, const QString& fileName) {
    const paperforms::TOrderKind kind = OrderKind(job);
    for (const TJobField& field : job.Fields)
        if (!paperforms::FindBox(kind, field.Name))
            return QString("Полето %1 от %2 няма място на бланката за %3.")
                .arg(field.Name, fileName, QString::fromUtf8(KindName(kind)));
    return QString();
}

} // namespace tovrak
