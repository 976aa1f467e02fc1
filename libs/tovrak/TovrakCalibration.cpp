#include "libs/tovrak/TovrakCalibration.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <algorithm>

#include "libs/paperforms/PaperFormLayout.h"
#include "libs/tovrak/TovrakLayout.h"

namespace tovrak {

namespace {

constexpr double SheetWidthMm = 210;
constexpr double SheetHeightMm = 297;
// Rulers: tick lengths from the paper's edge, every millimetre, every 5 and every 10.
constexpr double TickMm = 2, FiveTickMm = 3.5, TenTickMm = 5;
constexpr double RulerFontPt = 5;
constexpr double NameFontPt = 4;
constexpr double TextFontPt = 8;

QFont SansFont(double points) {
    QFont font;
    font.setFamilies({"Liberation Sans", "DejaVu Sans"});
    font.setPointSizeF(points);
    return font;
}

class TCalibrationPainter {
public:
    TCalibrationPainter(const TTovrakJob& job, QPainter& painter, double dotsPerMm)
        : FJob(job), FPainter(painter), FDotsPerMm(dotsPerMm) {}

    void Paint() {
        FPainter.save();
        FPainter.setPen(ThinPen());
        FPainter.setBrush(Qt::NoBrush);
        PaintRulers();
        FPainter.drawRect(ToDevice(CalibrationFrameMm(FJob)));
        PaintBoxes();
        PaintLegend();
        FPainter.restore();
    }

private:
    QPen ThinPen() const {
        QPen pen(Qt::black, ThinLineMm * FDotsPerMm);
        pen.setCapStyle(Qt::FlatCap);
        return pen;
    }

    void Line(double x1, double y1, double x2, double y2) {
        FPainter.drawLine(QPointF(x1, y1) * FDotsPerMm, QPointF(x2, y2) * FDotsPerMm);
    }

    static double TickLength(int mm) {
        return mm % 10 == 0 ? TenTickMm : mm % 5 == 0 ? FiveTickMm : TickMm;
    }

    // Ticks from the edge into the sheet; the numbers beside the 10 mm ticks, inside the ruler.
    void PaintRulers() {
        FPainter.setFont(SansFont(RulerFontPt));
        const QFontMetricsF metrics(FPainter.font(), FPainter.device());
        const double textHeightMm = metrics.height() / FDotsPerMm;
        for (int mm = 1; mm < int(SheetWidthMm); ++mm) {
            Line(mm, 0, mm, TickLength(mm));
            if (mm % 10 == 0)
                Text(QRectF(mm + 0.4, TickMm + 0.2, 10, textHeightMm), QString::number(mm),
                     Qt::AlignLeft | Qt::AlignTop);
        }
        for (int mm = 1; mm < int(SheetHeightMm); ++mm) {
            Line(0, mm, TickLength(mm), mm);
            if (mm % 10 == 0)
                Text(QRectF(TickMm + 0.2, mm + 0.2, 10, textHeightMm), QString::number(mm),
                     Qt::AlignLeft | Qt::AlignTop);
        }
    }

    void PaintBoxes() {
        for (const QPointF& at : CalibrationCrossesMm(FJob)) {
            Line(at.x() - CrossArmMm, at.y(), at.x() + CrossArmMm, at.y());
            Line(at.x(), at.y() - CrossArmMm, at.x(), at.y() + CrossArmMm);
        }
        const paperforms::TPaperForm& form = paperforms::PaperForm(OrderKind(FJob));
        const QRectF formMm = FormRectMm(FJob, form, 0);
        FPainter.setFont(SansFont(NameFontPt));
        for (const paperforms::TBox& box : form.Boxes) {
            const QRectF boxMm = BoxRectMm(FJob, formMm, box.Rect());
            Text(boxMm.adjusted(CrossArmMm, 0, 0, 0), QString::fromLatin1(box.Field),
                 Qt::AlignLeft | Qt::AlignVCenter);
        }
    }

    // The settings and how to read the page, below the form when there is room, else above it.
    void PaintLegend() {
        const QString lines[] = {
            QString("Калибриране: Отляво %1 мм, Отгоре %2 мм, Мащаб X %3 %, Мащаб Y %4 %")
                .arg(FJob.Left)
                .arg(FJob.Top)
                .arg(FJob.ScaleX)
                .arg(FJob.ScaleY),
            "Сложете листа върху бланка срещу светлината: кръстчетата трябва да са в ъглите на "
            "полетата.",
            "Кръстчетата са вдясно (вляво) от ъглите: намалете (увеличете) \"Отляво\" с "
            "разликата в мм.",
            "Кръстчетата са по-ниско (по-високо): намалете (увеличете) \"Отгоре\" с разликата в "
            "мм.",
            "Разликата расте към десния край: нов \"Мащаб X\" = Мащаб X x ширината на бланката / "
            "ширината на рамката.",
            "Разликата расте към долния край: нов \"Мащаб Y\" = Мащаб Y x височината на бланката / "
            "височината на рамката.",
        };
        FPainter.setFont(SansFont(TextFontPt));
        const QFontMetricsF metrics(FPainter.font(), FPainter.device());
        const double lineMm = metrics.height() / FDotsPerMm * 1.2;
        const double blockMm = lineMm * std::size(lines);
        const QRectF frame = CalibrationFrameMm(FJob);
        double top = frame.bottom() + 8;
        if (top + blockMm > SheetHeightMm - 10)
            top = std::max(frame.top() - 8 - blockMm, TenTickMm + 5);
        const double left = std::clamp(frame.left(), TenTickMm + 5, SheetWidthMm / 2);
        for (const QString& line : lines) {
            Text(QRectF(left, top, SheetWidthMm - 10 - left, lineMm), line,
                 Qt::AlignLeft | Qt::AlignVCenter);
            top += lineMm;
        }
    }

    void Text(const QRectF& mm, const QString& text, Qt::Alignment alignment) {
        FPainter.drawText(ToDevice(mm), int(alignment) | Qt::TextSingleLine, text);
    }

    QRectF ToDevice(const QRectF& mm) const {
        return QRectF(mm.topLeft() * FDotsPerMm, mm.size() * FDotsPerMm);
    }

    const TTovrakJob& FJob;
    QPainter& FPainter;
    double FDotsPerMm;
};

} // namespace

std::vector<QPointF> CalibrationCrossesMm(const TTovrakJob& job) {
    const paperforms::TPaperForm& form = paperforms::PaperForm(OrderKind(job));
    const QRectF formMm = FormRectMm(job, form, 0);
    std::vector<QRect> boxes;
    for (const paperforms::TBox& box : form.Boxes)
        boxes.push_back(box.Rect());
    if (form.WordsBox)
        boxes.push_back(form.WordsBox->Rect());
    std::vector<QPointF> crosses;
    for (const QRect& box : boxes) {
        const QRectF mm = BoxRectMm(job, formMm, box);
        crosses.insert(crosses.end(),
                       {mm.topLeft(), mm.topRight(), mm.bottomLeft(), mm.bottomRight()});
    }
    return crosses;
}

QRectF CalibrationFrameMm(const TTovrakJob& job) {
    const paperforms::TPaperForm& form = paperforms::PaperForm(OrderKind(job));
    QRect frame;
    for (const paperforms::TLayoutCell& cell : paperforms::PaperFormLayout(form.Kind).Cells)
        frame = frame.united(cell.Frame);
    return BoxRectMm(job, FormRectMm(job, form, 0), frame);
}

void PaintCalibrationPage(const TTovrakJob& job, QPainter& painter, double dotsPerMm) {
    TCalibrationPainter(job, painter, dotsPerMm).Paint();
}

} // namespace tovrak
