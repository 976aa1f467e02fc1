#include "libs/tovrak/TovrakPrint.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QRawFont>
#include <algorithm>
#include <map>
#include <optional>

#include "libs/bgbank/AmountInWords.h"
#include "libs/bgbank/AmountText.h"
#include "libs/paperforms/PaperForms.h"
#include "libs/paperforms/TextFit.h"
#include "libs/tovrak/TovrakCalibration.h"
#include "libs/tovrak/TovrakLayout.h"
#include "libs/tovrak/TovrakPlainForm.h"

namespace tovrak {

namespace {

// How strongly the form's picture shows behind the orders in the preview.
constexpr double PictureOpacity = 0.3;

// The amount in words starts at the size whose line fits a box of the usual height (pixels of
// the picture) and shrinks on one line down to the floor's share of it before it wraps.
constexpr int WordsNominalLinePx = 20;
constexpr double WordsFloorShare = 14.0 / 19.0;
constexpr double WordsSizeStep = 0.1; // points
constexpr double WordsWidthReserve = 0.97;
// Texts whose widths or glyphs are kept before the memory starts over.
constexpr qsizetype MaxKeptTexts = 4096;

QFont PrintFont() {
    QFont font;
    font.setFamilies({"Liberation Mono", "Courier New", "DejaVu Sans Mono"});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

// The preview paints through its own engine, which records pictures of the pages.
bool IsPreview(QPainter& painter) {
    return painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Picture;
}

class TSheetPainter {
public:
    TSheetPainter(const TTovrakJob& job, QPainter& painter, double dotsPerMm)
        : FJob(job), FPainter(painter), FDotsPerMm(dotsPerMm),
          FForm(paperforms::PaperForm(OrderKind(job))), FFont(PrintFont()) {
        FFont.setPointSizeF(100);
        FFont100 = FFont;
        const QFontMetricsF metrics(FFont, FPainter.device());
        FAdvanceMmPerPoint = metrics.horizontalAdvance(QChar('W')) / 100.0 / FDotsPerMm;
        FHeightMmPerPoint = metrics.height() / 100.0 / FDotsPerMm;
    }

    void ShowPicture(const QImage& picture) { FPicture = picture; }
    // Plain paper: the whole form, drawn behind each order's values, in the edition the order
    // needs.
    void DrawForm() {
        FPlainForm.emplace(FForm.Kind, paperforms::TFormEdition::fePrevious);
        FPlainCurrent.emplace(FForm.Kind, paperforms::TFormEdition::feCurrent);
    }

    // One form of an order at its place on the current sheet.
    void PaintForm(const QStringList& values, int slot) {
        const QRectF formMm = FormRectMm(FJob, FForm, slot);
        if (!FPicture.isNull()) {
            FPainter.save();
            FPainter.setOpacity(PictureOpacity);
            FPainter.drawImage(ToDevice(formMm), FPicture);
            FPainter.restore();
        }
        if (FPlainForm) {
            const auto edition = paperforms::EditionOf(
                FForm, [&](const char* field) { return ValueOf(values, field); });
            (edition == paperforms::TFormEdition::feCurrent ? *FPlainCurrent : *FPlainForm)
                .Paint(FPainter, ToDevice(formMm));
        }
        FPainter.setPen(Qt::black);
        // The amount's digits and its words come from the same cents (AmountText.h): an amount
        // with more decimals is printed rounded half up, the same as its words.
        const std::optional<qint64> parsed =
            bgbank::AmountCents(FForm.AmountField ? ValueOf(values, FForm.AmountField) : QString());
        const qint64 cents = parsed.value_or(0);
        for (size_t i = 0; i < FJob.Fields.size(); ++i) {
            const TJobField& field = FJob.Fields[i];
            const bool amount = parsed && field.Name.compare(QLatin1String(FForm.AmountField),
                                                             Qt::CaseInsensitive) == 0;
            PaintValue(field, formMm,
                       amount ? bgbank::AmountDigits(cents) : values.value(qsizetype(i)));
        }
        if (parsed)
            PaintWords(cents, ValueOf(values, FForm.CurrencyField), formMm);
    }

private:
    // A font of a size with its metrics.
    struct TSizedFont {
        QFont Font;
        QRawFont Raw; // at the device's resolution
        double Ascent = 0;
        double Height = 0;
        QHash<QString, QGlyphRun> Runs; // the glyphs of each text drawn, placed from 0
    };

    QString ValueOf(const QStringList& values, const char* name) const {
        for (size_t i = 0; i < FJob.Fields.size(); ++i)
            if (FJob.Fields[i].Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return values.value(qsizetype(i));
        return QString();
    }

    // The amount in words in its box, from the order's cents and currency.
    void PaintWords(qint64 cents, const QString& currency, const QRectF& formMm) {
        if (!FForm.WordsBox)
            return;
        const QString words = bgbank::AmountInWords(cents, currency);
        const QRectF boxMm = BoxRectMm(FJob, formMm, FForm.WordsBox->Rect());
        // The width grows with the size: each text is measured once, at 100 pt.
        const paperforms::TTextMeasure measure{
            [&](const QString& text, double size) {
                return WidthAt100(text) / 100.0 * size / FDotsPerMm;
            },
            [&](double size) { return FHeightMmPerPoint * size; }};
        const double nominal =
            WordsNominalLinePx * MmPerPixel * FJob.ScaleY / 100.0 / FHeightMmPerPoint;
        const paperforms::TTextFit fit =
            paperforms::FitText(words, QSizeF(boxMm.width() * WordsWidthReserve, boxMm.height()),
                                nominal, nominal * WordsFloorShare, WordsSizeStep, measure);
        TSizedFont& font = FontOfSize(fit.Size);
        const double lineMm = FHeightMmPerPoint * fit.Size;
        double top = boxMm.top() + (boxMm.height() - lineMm * fit.Lines.size()) / 2;
        for (const QString& line : fit.Lines) {
            PaintLine(font, ToDevice(QRectF(boxMm.left(), top, boxMm.width(), lineMm)), line);
            top += lineMm;
        }
    }

    // The advance of a text at 100 pt, measured once per distinct text.
    double WidthAt100(const QString& text) {
        auto it = FWidths.find(text);
        if (it == FWidths.end()) {
            if (FWidths.size() > MaxKeptTexts)
                FWidths.clear();
            const QFontMetricsF metrics(FFont100, FPainter.device());
            it = FWidths.insert(text, metrics.horizontalAdvance(text));
        }
        return it.value();
    }

    // One line from the rectangle's left edge, centred on its height: the glyphs of the
    // monospaced font straight from its character map, without shaping or a text layout. A text
    // with a character the font lacks goes through the full text layout, with its fallbacks.
    void PaintLine(TSizedFont& font, const QRectF& device, const QString& text) {
        auto run = font.Runs.find(text);
        if (run == font.Runs.end()) {
            const QList<quint32> glyphs = font.Raw.glyphIndexesForString(text);
            if (glyphs.size() != text.size() || glyphs.contains(0u)) {
                FPainter.setFont(font.Font);
                FPainter.drawText(device, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                                  text);
                return;
            }
            const QList<QPointF> advances = font.Raw.advancesForGlyphIndexes(glyphs);
            QList<QPointF> positions(glyphs.size());
            double x = 0;
            for (qsizetype i = 0; i < glyphs.size(); ++i) {
                positions[i] = QPointF(x, 0);
                x += advances[i].x();
            }
            QGlyphRun glyphRun;
            glyphRun.setRawFont(font.Raw);
            glyphRun.setGlyphIndexes(glyphs);
            glyphRun.setPositions(positions);
            if (font.Runs.size() > MaxKeptTexts)
                font.Runs.clear();
            run = font.Runs.insert(text, glyphRun);
        }
        FPainter.drawGlyphRun(
            QPointF(device.left(),
                    device.top() + (device.height() - font.Height) / 2 + font.Ascent),
            *run);
    }

    void PaintValue(const TJobField& field, const QRectF& formMm, const QString& value) {
        const paperforms::TBox* box = paperforms::FindBox(FForm.Kind, field.Name);
        if (!box || value.isEmpty())
            return;
        const QRectF boxMm = BoxRectMm(FJob, formMm, box->Rect());
        TSizedFont& font = FontOfSize(FitPointSize(boxMm, std::max(field.Width, int(value.size())),
                                                   FAdvanceMmPerPoint, FHeightMmPerPoint));
        PaintLine(font, ToDevice(boxMm), value);
    }

    // A font of each size, made once.
    TSizedFont& FontOfSize(double pointSize) {
        const qint64 key = qRound64(pointSize * 1000);
        auto it = FFonts.find(key);
        if (it == FFonts.end()) {
            TSizedFont sized{FFont, {}, 0, 0, {}};
            sized.Font.setPointSizeF(pointSize);
            sized.Raw = QRawFont::fromFont(sized.Font);
            sized.Raw.setPixelSize(pointSize * FPainter.device()->logicalDpiY() / 72.0);
            const QFontMetricsF metrics(sized.Font, FPainter.device());
            sized.Ascent = metrics.ascent();
            sized.Height = metrics.height();
            it = FFonts.emplace(key, std::move(sized)).first;
        }
        return it->second;
    }

    QRectF ToDevice(const QRectF& mm) const {
        return QRectF(mm.left() * FDotsPerMm, mm.top() * FDotsPerMm, mm.width() * FDotsPerMm,
                      mm.height() * FDotsPerMm);
    }

    const TTovrakJob& FJob;
    QPainter& FPainter;
    double FDotsPerMm;
    const paperforms::TPaperForm& FForm;
    QFont FFont;
    QFont FFont100; // the font at 100 pt, for measuring
    double FAdvanceMmPerPoint = 1;
    double FHeightMmPerPoint = 1;
    QImage FPicture;
    std::map<qint64, TSizedFont> FFonts;
    QHash<QString, double> FWidths;
    std::optional<TPlainForm> FPlainForm;    // the previous edition
    std::optional<TPlainForm> FPlainCurrent; // the current edition
};

} // namespace

void SetupPrinter(QPrinter& printer) {
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

QString PaintTovrakJob(const TTovrakJob& job, QPrinter& printer, const TPrintOptions& options,
                       const std::function<bool(int done, int total)>& progress) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (printer.outputFormat() == QPrinter::PdfFormat)
            return QString("Файлът %1 не може да бъде записан.").arg(printer.outputFileName());
        return QString("Печатът не може да започне на принтера %1.").arg(printer.printerName());
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double dotsPerMm = printer.resolution() / 25.4;
    TSheetPainter sheets(job, painter, dotsPerMm);
    if (options.Form == TFormMode::fmPlain)
        sheets.DrawForm();
    else if (IsPreview(painter))
        sheets.ShowPicture(paperforms::PaperFormPicture(OrderKind(job)));

    if (options.Calibration != TCalibration::caNone) {
        PaintCalibrationPage(job, painter, dotsPerMm);
        if (options.Calibration == TCalibration::caAlone)
            return QString();
        printer.newPage();
    }

    int sheet = 0;
    const qint64 forms = qint64(job.Orders.size()) * job.Copies;
    qint64 done = 0;
    for (qint64 index = 0; index < forms; ++index) {
        const TPlacement place = PlaceForm(index, job.Copies, job.PerSheet);
        if (place.Sheet != sheet) {
            printer.newPage();
            sheet = place.Sheet;
        }
        sheets.PaintForm(job.Orders[size_t(place.Order)], place.Slot);
        if (progress && ++done % 16 == 0 && !progress(int(done), int(forms))) {
            if (!IsPreview(painter))
                printer.abort();
            break;
        }
    }
    painter.end();
    return QString();
}

} // namespace tovrak
