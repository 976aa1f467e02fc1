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

TPlacement PlaceForm(qint64 index, int copies, int perSheet) {
    return {int(index / copies), int(index % copies), int(index / perSheet), int(index % perSheet)};
}

std::vector<TPlacement> PlaceForms(int orders, int copies, int perSheet) {
    std::vector<TPlacement> placements;
    const qint64 forms = qint64(orders) * copies;
    for (qint64 index = 0; index < forms; ++index)
        placements.push_back(PlaceForm(index, copies, perSheet));
    return placements;
}

qint64 SheetCount(int orders, int copies, int perSheet) {
    const qint64 forms = qint64(orders) * copies;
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

namespace tovrak {

namespace {

constexpr double SheetWidthMm = 210;
constexpr double SheetHeightMm = 297;

} // namespace

QString CheckJobPrintable(const TTovrakJob& job, const QString& fileName) {
    const qint64 sheets = SheetCount(int(job.Orders.size()), job.Copies, job.PerSheet);
    if (sheets > MaxSheets)
        return QString("Печатът от %1 би заел %2 листа, а най-много са %3: намалете \"Копия\" "
                       "(%4) или броя на нарежданията.")
            .arg(fileName)
            .arg(sheets)
            .arg(MaxSheets)
            .arg(job.Copies);
    const paperforms::TPaperForm& form = paperforms::PaperForm(OrderKind(job));
    const QRectF formMm = FormRectMm(job, form, 0);
    QRectF boxes;
    for (const TJobField& field : job.Fields)
        if (const paperforms::TBox* box = paperforms::FindBox(form.Kind, field.Name))
            boxes |= BoxRectMm(job, formMm, box->Rect());
    const QRectF sheet(0, 0, SheetWidthMm, SheetHeightMm);
    if (boxes.isEmpty() || boxes.intersects(sheet))
        return QString();
    const auto offSheet = [&](const char* setting, int value, const char* unit) {
        return QString("С \"%1\" %2 %3 в %4 нищо от бланката не попада на листа A4 (210 x 297 "
                       "mm): поправете настройката.")
            .arg(QString::fromUtf8(setting))
            .arg(value)
            .arg(QString::fromUtf8(unit), fileName);
    };
    if (boxes.left() >= SheetWidthMm)
        return job.Left >= SheetWidthMm ? offSheet("Отляво", job.Left, "mm")
                                        : offSheet("Мащаб X", job.ScaleX, "%");
    if (boxes.top() >= SheetHeightMm)
        return job.Top >= SheetHeightMm ? offSheet("Отгоре", job.Top, "mm")
                                        : offSheet("Мащаб Y", job.ScaleY, "%");
    return boxes.right() <= 0 ? offSheet("Отляво", job.Left, "mm")
                              : offSheet("Отгоре", job.Top, "mm");
}

} // namespace tovrak
