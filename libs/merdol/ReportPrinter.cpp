#include "libs/merdol/ReportPrinter.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QRawFont>
#include <algorithm>
#include <cmath>

#include "libs/merdol/ReportOutput.h"

namespace {

using namespace reportsize;
constexpr double BaseSize = Base;
constexpr double TextSize = reportsize::Text;
constexpr double TitleSize = reportsize::Title;
constexpr QChar Separator = QChar(0x1F);
// The letters of the sheets that continue a page's rows.
const QString SheetLetters = QStringLiteral("абвгдежзиклмнопрстуфхцчшщюя");

// Texts of one font painted as glyphs placed by the report's own advances: no shaping per
// text, a text drawn exactly as wide as it was measured, and the texts of a row gathered into
// one run of glyphs.
class TGlyphWriter {
public:
    TGlyphWriter(const QFont& font, const TTextMeasure& measure, double unit)
        : FRaw(QRawFont::fromFont(font)), FMeasure(measure), FUnit(unit), FGlyph(65536, NoGlyph) {
        FRaw.setPixelSize(font.pointSizeF() * unit);
    }
    // Adds text with its baseline's left end at (x, baseline), in points.
    void Add(double x, double baseline, QStringView text) const {
        double at = x;
        for (const QChar c : text) {
            quint32& glyph = FGlyph[c.unicode()];
            if (glyph == NoGlyph) {
                int count = 1;
                if (!FRaw.glyphIndexesForChars(&c, 1, &glyph, &count) || count != 1)
                    glyph = 0;
            }
            FIndexes.push_back(glyph);
            FPositions.emplace_back(at * FUnit, baseline * FUnit);
            at += FMeasure.Advance(c);
        }
    }
    // Paints what was added.
    void Flush(QPainter& p) const {
        if (FIndexes.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(FRaw);
        run.setGlyphIndexes(FIndexes);
        run.setPositions(FPositions);
        p.drawGlyphRun(QPointF(0, 0), run);
        FIndexes.clear();
        FPositions.clear();
    }

private:
    static constexpr quint32 NoGlyph = 0xFFFFFFFFu;
    QRawFont FRaw;
    const TTextMeasure& FMeasure;
    double FUnit;
    mutable std::vector<quint32> FGlyph; // per UTF-16 code, NoGlyph until looked up
    mutable QList<quint32> FIndexes;
    mutable QList<QPointF> FPositions;
};

QString CaptionWord(bool last) {
    return last ? QStringLiteral("Общо") : QStringLiteral("Пренос");
}

} // namespace

TReportPrinter::TReportPrinter(const TReportTable& table, TReportHeading heading,
                               const TProgress& progress)
    : FTable(table), FHeading(std::move(heading)), FColumnCount(table.Columns().size()),
      FTotals(table.Columns()) {
    ReadRecords(progress);
    if (!FComplete)
        return;
    LayOut();
    Paginate();
    CarryForward();
}

void TReportPrinter::ReadRecords(const TProgress& progress) {
    const auto& columns = FTable.Columns();
    TColumnMeter meter;
    meter.Begin(columns);
    const int total = FTable.RecordCount();
    FRows.reserve(std::size_t(std::max(0, total)));
    FWidths.reserve(std::size_t(std::max(0, total)) * FColumnCount);
    std::vector<QString> cells(FColumnCount);
    FComplete = FTable.ForEachRecord([&](int index) {
        QString joined;
        for (std::size_t c = 0; c < FColumnCount; ++c) {
            cells[c] = TReportTable::CellText(columns[c]);
            cells[c].replace(Separator, QLatin1Char(' '));
            if (c > 0)
                joined += Separator;
            joined += cells[c];
            double width = 0;
            meter.Add(c, cells[c], &width);
            FWidths.push_back(float(width));
        }
        FRows.push_back(std::move(joined));
        const QString currency = FTable.Currency();
        auto known = std::find(FCurrencies.begin(), FCurrencies.end(), currency);
        if (known == FCurrencies.end())
            known = FCurrencies.insert(FCurrencies.end(), currency);
        FRowCurrency.push_back((unsigned short)(known - FCurrencies.begin()));
        FTotals.Add(currency, [&](int c) { return cells[std::size_t(c)]; });
        return !progress || (index % 512 != 0) || progress(index, total);
    });
    for (const TReportTotals::TLine& line : FTotals.Lines())
        for (std::size_t c = 0; c < FColumnCount; ++c)
            if (columns[c].Total)
                meter.AddTotal(c, FTotals.Text(line, int(c)));
    FNeeds = std::move(meter.Needs);
}

void TReportPrinter::LayOut() {
    FColumns = LayOutColumns(FNeeds, FTable.KeyColumn(), ReportLimits());
    FPaperWidth = FColumns.Landscape ? A4Long : A4Short;
    FPaperHeight = FColumns.Landscape ? A4Short : A4Long;
    FColumnWidth.assign(FColumnCount, 0.0);
    for (const TSheetColumns& sheet : FColumns.Sheets)
        for (std::size_t i = 0; i < sheet.Columns.size(); ++i)
            FColumnWidth[std::size_t(sheet.Columns[i])] = sheet.Widths[i];
    const double size = CellPointSize();
    FText = std::make_unique<TTextMeasure>(ReportFont(TextSize));
    FTitle = std::make_unique<TTextMeasure>(ReportFont(TitleSize, true));
    FSized = std::make_unique<TTextMeasure>(ReportFont(size));
    FSizedBold = std::make_unique<TTextMeasure>(ReportFont(size, true));
    const TTextMeasure& sizedBold = *FSizedBold;
    FLine = FSized->LineHeight();
    FPad = Pad * FColumns.Scale;
    // Rows as tall as their tallest cell.
    FRowLines.resize(FRows.size());
    for (std::size_t r = 0; r < FRows.size(); ++r) {
        int lines = 1;
        for (std::size_t c = 0; c < FColumnCount; ++c)
            lines = std::max(lines, LinesOf(int(r), int(c)));
        FRowLines[r] = (unsigned short)std::min(lines, 65535);
    }
    // The header row: the titles wrap at their spaces.
    const auto& columns = FTable.Columns();
    int headerLines = 1;
    for (std::size_t c = 0; c < FColumnCount; ++c)
        headerLines = std::max(
            headerLines,
            int(BreakLines(columns[c].Label, ColumnWidth(int(c)) - 2 * FPad, sizedBold).size()));
    FHeaderHeight = headerLines * sizedBold.LineHeight() + 2 * FPad;
    // A total or carried line: its caption over the columns before the first sum, the sums on
    // one line.
    int captionLines = 1;
    for (int side = 0; side < ColumnSheets(); ++side) {
        const std::vector<TEdge> edges = ColumnEdges(side);
        const auto [from, to] = CaptionSpan(side);
        const double width = edges[to - 1].Right - edges[from].Left - 2 * FPad;
        for (const TReportTotals::TLine& line : FTotals.Lines())
            for (const bool last : {false, true})
                captionLines = std::max(
                    captionLines, int(BreakLines(TReportTotals::Caption(CaptionWord(last), line),
                                                 width, sizedBold)
                                          .size()));
    }
    FTotalHeight = captionLines * sizedBold.LineHeight() + 2 * FPad;
    // The heading: the title, then its lines wrapped over the sheet's width.
    const TTextMeasure& text = *FText;
    const double width = FPaperWidth - 2 * Margin;
    int headingLines = 0;
    for (const QString& line : FHeading.Lines())
        headingLines += int(BreakLines(line, width, text).size());
    FHeadingHeight =
        FTitle->LineHeight() * 1.5 + headingLines * text.LineHeight() + text.LineHeight() * 0.8;
}

double TReportPrinter::CellPointSize() const {
    return BaseSize * FColumns.Scale;
}

QStringView TReportPrinter::Cell(const QString& row, int column) const {
    qsizetype from = 0;
    for (int c = 0; c < column; ++c) {
        from = row.indexOf(Separator, from);
        if (from < 0)
            return {};
        ++from;
    }
    qsizetype to = row.indexOf(Separator, from);
    if (to < 0)
        to = row.size();
    return QStringView(row).mid(from, to - from);
}

double TReportPrinter::ColumnWidth(int column) const {
    return column >= 0 && std::size_t(column) < FColumnWidth.size()
               ? FColumnWidth[std::size_t(column)]
               : 0.0;
}

int TReportPrinter::LinesOf(int row, int column) const {
    const double inner = ColumnWidth(column) - 2 * FPad;
    const double width = FWidths[std::size_t(row) * FColumnCount + std::size_t(column)];
    if (width * FColumns.Scale <= inner - 0.01 || FTable.Columns()[std::size_t(column)].Whole)
        return 1;
    return int(BreakLines(Cell(FRows[std::size_t(row)], column), inner, *FSized).size());
}

void TReportPrinter::Paginate() {
    const double footer = FText->LineHeight() * 2;
    const bool money = FTable.HasTotals();
    const double block = double(std::max<std::size_t>(1, FTotals.Lines().size())) * FTotalHeight;
    const double bottom = FPaperHeight - Margin - footer - block;
    auto bodyTop = [&](std::size_t page) {
        return Margin + (page == 0 ? FHeadingHeight : 0) + FHeaderHeight +
               (page > 0 && money ? block : 0);
    };
    constexpr double Slack = 1e-6;
    FPages.assign(1, TPage{});
    double y = bodyTop(0);
    auto newPage = [&] {
        FPages.push_back({int(FBands.size()), 0});
        y = bodyTop(FPages.size() - 1);
    };
    auto add = [&](int row, int first, int lines) {
        FBands.push_back({row, first, lines});
        ++FPages.back().Bands;
        y += lines * FLine + 2 * FPad;
    };
    for (std::size_t r = 0; r < FRows.size(); ++r) {
        int lines = FRowLines[r], first = 0;
        while (lines > 0) {
            const double need = lines * FLine + 2 * FPad;
            if (y + need <= bottom + Slack) {
                add(int(r), first, lines);
                break;
            }
            const bool empty = FPages.back().Bands == 0;
            if (!empty && need <= bottom - bodyTop(FPages.size()) + Slack) {
                newPage();
                continue;
            }
            int fit = int(std::floor((bottom - y - 2 * FPad) / FLine + Slack));
            if (fit < 1 && !empty) {
                newPage();
                continue;
            }
            fit = std::clamp(fit, 1, lines);
            add(int(r), first, fit);
            first += fit;
            lines -= fit;
            if (lines > 0)
                newPage();
        }
    }
    if (!FHeading.DownText.isEmpty()) {
        const TTextMeasure& text = *FText;
        const double down =
            (double(BreakLines(FHeading.DownText, FPaperWidth - 2 * Margin, text).size()) + 1) *
            text.LineHeight();
        FDownOwnPage = y + block + down > FPaperHeight - Margin - footer;
    }
}

void TReportPrinter::CarryForward() {
    TReportTotals running(FTable.Columns());
    for (const TPage& page : FPages) {
        for (int b = page.FirstBand; b < page.FirstBand + page.Bands; ++b) {
            const TBand& band = FBands[std::size_t(b)];
            if (band.FirstLine != 0)
                continue;
            const QString& row = FRows[std::size_t(band.Row)];
            running.Add(FCurrencies[FRowCurrency[std::size_t(band.Row)]],
                        [&](int c) { return Cell(row, c).toString(); });
        }
        FCarry.push_back(running.Lines());
    }
}

int TReportPrinter::SheetCount() const {
    return int(FPages.size() * FColumns.Sheets.size()) + (FDownOwnPage ? 1 : 0);
}

QString TReportPrinter::SheetCaption(int sheet) const {
    const int sides = std::max(1, ColumnSheets());
    const int pages = int(FPages.size()) + (FDownOwnPage ? 1 : 0);
    const int page = std::min(sheet / sides, int(FPages.size()));
    QString number = QString::number(page + 1);
    if (sides > 1 && page < int(FPages.size())) {
        const int side = sheet % sides;
        number += side < SheetLetters.size() ? QString(SheetLetters[side])
                                             : QStringLiteral(".%1").arg(side + 1);
    }
    return QStringLiteral("стр. %1 от %2").arg(number).arg(pages);
}

std::vector<TReportPrinter::TEdge> TReportPrinter::ColumnEdges(int columnSheet) const {
    std::vector<TEdge> edges;
    if (columnSheet < 0 || columnSheet >= ColumnSheets())
        return edges;
    const TSheetColumns& sheet = FColumns.Sheets[std::size_t(columnSheet)];
    double x = Margin;
    for (std::size_t i = 0; i < sheet.Columns.size(); ++i) {
        edges.push_back({sheet.Columns[i], x, x + sheet.Widths[i]});
        x += sheet.Widths[i];
    }
    return edges;
}

std::pair<std::size_t, std::size_t> TReportPrinter::CaptionSpan(int columnSheet) const {
    const std::vector<TEdge> edges = ColumnEdges(columnSheet);
    std::size_t from = 0;
    for (std::size_t i = 0; i < edges.size(); ++i)
        if (edges[i].Column == FTable.KeyColumn())
            from = i;
    std::size_t to = from + 1;
    while (to < edges.size() && !FTable.Columns()[std::size_t(edges[to].Column)].Total)
        ++to;
    return {from, std::max(to, from + 1)};
}

// The cells' fonts, plain and bold, on one printer.
struct TReportPrinter::TGlyphs {
    TGlyphWriter Plain, Bold;
};

void TReportPrinter::PaintSheet(QPainter& p, double unit, const TGlyphs& glyphs, int page,
                                int columnSheet) const {
    const auto& columns = FTable.Columns();
    const std::vector<TEdge> edges = ColumnEdges(columnSheet);
    const bool last = page + 1 == int(FPages.size());
    const double left = Margin;
    const double right = edges.empty() ? left : edges.back().Right;
    auto draw = [&](double x, double baseline, const QString& text) {
        p.drawText(QPointF(x * unit, baseline * unit), text);
    };
    double y = Margin;
    // The heading on the first page's sheets.
    if (page == 0) {
        const TTextMeasure& titleMeasure = *FTitle;
        p.setFont(ReportFont(TitleSize, true));
        const QString titleLine = FHeading.TitleLine();
        draw(std::max(left, (FPaperWidth - titleMeasure.Width(titleLine)) / 2),
             y + titleMeasure.Ascent(), titleLine);
        y += titleMeasure.LineHeight() * 1.5;
        const TTextMeasure& text = *FText;
        p.setFont(ReportFont(TextSize));
        for (const QString& line : FHeading.Lines())
            for (const auto& [from, length] : BreakLines(line, FPaperWidth - 2 * Margin, text)) {
                draw(left, y + text.Ascent(), line.mid(from, length));
                y += text.LineHeight();
            }
        y = Margin + FHeadingHeight;
    }
    const double tableTop = y;
    std::vector<double> rules{tableTop};
    // Stretches of the table whose inner rules are left out: the captions of total lines.
    struct TSpan {
        double Top, Bottom, Left, Right;
    };
    std::vector<TSpan> spans;
    // Not a structured binding: clang 14 cannot capture one in the lambdas below.
    const auto span = CaptionSpan(columnSheet);
    const auto spanFrom = span.first;
    const auto spanTo = span.second;
    // The header row.
    p.fillRect(QRectF(left * unit, y * unit, (right - left) * unit, FHeaderHeight * unit),
               QColor(230, 230, 230));
    p.setPen(Qt::black);
    p.setFont(ReportFont(CellPointSize(), true));
    for (const TEdge& edge : edges) {
        const QString& label = columns[std::size_t(edge.Column)].Label;
        double line = y + FPad + FSizedBold->Ascent();
        for (const auto& [from, length] :
             BreakLines(label, edge.Right - edge.Left - 2 * FPad, *FSizedBold)) {
            glyphs.Bold.Add(edge.Left + FPad, line, QStringView(label).mid(from, length));
            line += FSizedBold->LineHeight();
        }
    }
    y += FHeaderHeight;
    rules.push_back(y);
    // Total or carried lines: the caption over the columns before the first sum, the sums
    // right in theirs.
    auto totalLines = [&](std::vector<TReportTotals::TLine> lines, bool final) {
        if (lines.empty())
            lines.push_back({QString(), 0, std::vector<TDecimalSum>(FColumnCount)});
        p.setFont(ReportFont(CellPointSize(), true));
        const double captionLeft = edges[spanFrom].Left, captionRight = edges[spanTo - 1].Right;
        for (const TReportTotals::TLine& line : lines) {
            const double baseline = y + FPad + FSizedBold->Ascent();
            const QString caption = TReportTotals::Caption(CaptionWord(final), line);
            double lineY = baseline;
            for (const auto& [from, length] :
                 BreakLines(caption, captionRight - captionLeft - 2 * FPad, *FSizedBold)) {
                glyphs.Bold.Add(captionLeft + FPad, lineY, QStringView(caption).mid(from, length));
                lineY += FSizedBold->LineHeight();
            }
            for (const TEdge& edge : edges) {
                const QString sum = FTotals.Text(line, edge.Column);
                if (!sum.isEmpty())
                    glyphs.Bold.Add(edge.Right - FPad - FSizedBold->Width(sum), baseline, sum);
            }
            spans.push_back({y, y + FTotalHeight, captionLeft, captionRight});
            y += FTotalHeight;
            rules.push_back(y);
        }
    };
    if (page > 0 && FTable.HasTotals())
        totalLines(FCarry[std::size_t(page - 1)], false);
    // The rows.
    p.setFont(ReportFont(CellPointSize()));
    const TPage& bands = FPages[std::size_t(page)];
    for (int b = bands.FirstBand; b < bands.FirstBand + bands.Bands; ++b) {
        const TBand& band = FBands[std::size_t(b)];
        const QString& row = FRows[std::size_t(band.Row)];
        const double baseline = y + FPad + FSized->Ascent();
        for (const TEdge& edge : edges) {
            const TReportColumn& column = columns[std::size_t(edge.Column)];
            const QStringView cell = Cell(row, edge.Column);
            if (cell.isEmpty())
                continue;
            const double inner = edge.Right - edge.Left - 2 * FPad;
            if (LinesOf(band.Row, edge.Column) == 1) {
                if (band.FirstLine != 0)
                    continue;
                const double x =
                    column.Right ? edge.Right - FPad - FSized->Width(cell) : edge.Left + FPad;
                glyphs.Plain.Add(x, baseline, cell);
                continue;
            }
            const auto lines = BreakLines(cell, inner, *FSized);
            const int to = std::min(int(lines.size()), band.FirstLine + band.Lines);
            for (int l = band.FirstLine; l < to; ++l) {
                const QStringView part =
                    cell.mid(lines[std::size_t(l)].first, lines[std::size_t(l)].second);
                const double x =
                    column.Right ? edge.Right - FPad - FSized->Width(part) : edge.Left + FPad;
                glyphs.Plain.Add(x, baseline + (l - band.FirstLine) * FLine, part);
            }
        }
        y += band.Lines * FLine + 2 * FPad;
        rules.push_back(y);
    }
    // The totals after the last row, the amounts carried to the next page on the others.
    if (last)
        totalLines(FTotals.Lines(), true);
    else if (FTable.HasTotals())
        totalLines(FCarry[std::size_t(page)], false);
    glyphs.Plain.Flush(p);
    glyphs.Bold.Flush(p);
    // The rules of the table.
    p.setPen(QPen(Qt::black, 0.4 * unit));
    for (const double at : rules)
        p.drawLine(QPointF(left * unit, at * unit), QPointF(right * unit, at * unit));
    p.drawLine(QPointF(left * unit, tableTop * unit), QPointF(left * unit, y * unit));
    for (const TEdge& edge : edges) {
        // Down the whole table, broken where a caption spans over the edge.
        double from = tableTop;
        for (const TSpan& span : spans)
            if (edge.Right > span.Left + 0.01 && edge.Right < span.Right - 0.01) {
                p.drawLine(QPointF(edge.Right * unit, from * unit),
                           QPointF(edge.Right * unit, span.Top * unit));
                from = span.Bottom;
            }
        p.drawLine(QPointF(edge.Right * unit, from * unit), QPointF(edge.Right * unit, y * unit));
    }
    if (last && !FDownOwnPage)
        PaintDownText(p, unit, y + FLine);
}

void TReportPrinter::PaintDownText(QPainter& p, double unit, double top) const {
    if (FHeading.DownText.isEmpty())
        return;
    const TTextMeasure& text = *FText;
    p.setFont(ReportFont(TextSize));
    double y = top + text.Ascent();
    for (const auto& [from, length] :
         BreakLines(FHeading.DownText, FPaperWidth - 2 * Margin, text)) {
        p.drawText(QPointF(Margin * unit, y * unit), FHeading.DownText.mid(from, length));
        y += text.LineHeight();
    }
}

void TReportPrinter::PaintFooter(QPainter& p, double unit, int sheet) const {
    const TTextMeasure& text = *FText;
    const QString caption = SheetCaption(sheet);
    p.setFont(ReportFont(TextSize));
    p.drawText(QPointF((FPaperWidth - text.Width(caption)) / 2 * unit,
                       (FPaperHeight - Margin - text.LineHeight() * 0.3) * unit),
               caption);
}

bool TReportPrinter::Print(QPrinter& printer, const TProgress& progress) const {
    printer.setFullPage(true);
    printer.setPageOrientation(Landscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter p(&printer);
    if (!p.isActive())
        return false;
    const double unit = printer.resolution() / 72.0;
    const TGlyphs glyphs{{ReportFont(CellPointSize()), *FSized, unit},
                         {ReportFont(CellPointSize(), true), *FSizedBold, unit}};
    const int sheets = SheetCount();
    int sheet = 0;
    auto next = [&] {
        if (sheet > 0)
            printer.newPage();
    };
    for (std::size_t page = 0; page < FPages.size(); ++page)
        for (int side = 0; side < ColumnSheets(); ++side) {
            next();
            PaintSheet(p, unit, glyphs, int(page), side);
            PaintFooter(p, unit, sheet++);
            if (progress && !progress(sheet, sheets))
                return false;
        }
    if (FDownOwnPage) {
        next();
        PaintDownText(p, unit, Margin);
        PaintFooter(p, unit, sheet++);
    }
    return true;
}

void TReportPrinter::Preview() const {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
    printer.setPageOrientation(Landscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintPreviewDialog dialog(&printer);
    dialog.setWindowTitle(FHeading.TitleLine());
    QObject::connect(
        &dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this, &dialog](QPrinter* target) {
            QProgressDialog progress(QStringLiteral("Подготовка на справката..."),
                                     QStringLiteral("Отказ"), 0, SheetCount(), &dialog);
            progress.setWindowTitle(FHeading.TitleLine());
            progress.setWindowModality(Qt::WindowModal);
            progress.setMinimumDuration(500);
            Print(*target, [&progress](int done, int total) {
                progress.setMaximum(total);
                progress.setValue(done);
                return !progress.wasCanceled();
            });
        });
    dialog.resize(1000, 800);
    dialog.exec();
}

bool TReportPrinter::WritePdf(const QString& fileName, QString* error,
                              const TProgress& progress) const {
    TOutputFile output(fileName);
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (output.Path().isEmpty())
        return fail(output.Error());
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output.Path());
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setCreator(QStringLiteral("ЗОРЕЛ"));
        printer.setDocName(FHeading.TitleLine());
        if (!Print(printer, progress))
            return fail(QStringLiteral("Записът е спрян."));
        if (printer.printerState() == QPrinter::Error)
            return fail(QStringLiteral("Файлът не може да бъде записан."));
    }
    if (!output.Commit())
        return fail(output.Error());
    return true;
}
