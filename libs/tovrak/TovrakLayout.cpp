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
    const double height = paperforms::FormHeightMm(form, job.ScaleY);
    return QRectF(job.Left, job.Top + slot * height, paperforms::FormWidthMm(form, job.ScaleX),
                  height);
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

QString SheetFaultMessage(const paperforms::TSheetFault& fault, const QString& fileName) {
    struct TSettingName {
        const char* Name;
        const char* Unit;
        const char* Given; // what the limit holds the others at
    };
    static const TSettingName names[] = {{"Отляво", "mm", "с тези мащаби"},
                                         {"Отгоре", "mm", "с тези мащаби"},
                                         {"Мащаб X", "%", "с това отместване отляво"},
                                         {"Мащаб Y", "%", "с това отместване отгоре"},
                                         {"На стр.", "", "с тези мащаби"}};
    const TSettingName& name = names[int(fault.Setting)];
    const QString setting = QString::fromUtf8(name.Name);
    const bool perSheet = fault.Setting == paperforms::TSheetSetting::ssPerSheet;
    const QString valueUnit = perSheet ? QString() : ' ' + QString::fromUtf8(name.Unit);
    const QString limitUnit =
        perSheet ? (fault.Limit == 1 ? QStringLiteral(" бланка") : QStringLiteral(" бланки"))
                 : valueUnit;
    const QString fix =
        fault.AtLeast ? QString("%1: най-малко %2%3").arg(setting).arg(fault.Limit).arg(limitUnit)
                      : QString("%1: най-много %2%3 %4")
                            .arg(setting)
                            .arg(fault.Limit)
                            .arg(limitUnit, QString::fromUtf8(name.Given));
    return QString("С \"%1\" %2%3 в %4 бланка излиза извън листа A4 (210 x 297 mm) и би била "
                   "отрязана или изпусната. %5. Нищо не е отпечатано.")
        .arg(setting)
        .arg(fault.Value)
        .arg(valueUnit, fileName, fix);
}

} // namespace

QString CheckJobPrintable(const TTovrakJob& job, const QString& fileName) {
    const qint64 forms = qint64(job.Orders.size()) * job.Copies;
    const qint64 sheets = SheetCount(int(job.Orders.size()), job.Copies, job.PerSheet);
    if (sheets > MaxSheets)
        return QString("Печатът от %1 би заел %2 листа, а най-много са %3: намалете \"Копия\" "
                       "(%4) или броя на нарежданията.")
            .arg(fileName)
            .arg(sheets)
            .arg(MaxSheets)
            .arg(job.Copies);
    const paperforms::TSheetSettings settings{job.Left, job.Top, job.ScaleX, job.ScaleY,
                                              job.PerSheet};
    if (const auto fault = paperforms::CheckSheet(paperforms::PaperForm(OrderKind(job)), settings,
                                                  int(std::min<qint64>(forms, job.PerSheet))))
        return SheetFaultMessage(*fault, fileName);
    return QString();
}

} // namespace tovrak
