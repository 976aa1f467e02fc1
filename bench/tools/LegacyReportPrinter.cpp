#include "bench/tools/LegacyReportPrinter.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Formats.h"
#include "platform/ui/Guards.h"

namespace {

// A float field shown with two decimals holds money.
bool IsMoney(const TField& field) {
    return field.DataType() == TFieldType::ftFloat &&
           field.DisplayFormat().contains(QLatin1String("0.00"));
}

TLegacyReportColumn::TKind KindOf(const TField& field) {
    switch (field.DataType()) {
    case TFieldType::ftFloat:
        return TLegacyReportColumn::Number;
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc:
        return TLegacyReportColumn::Integer;
    case TFieldType::ftDate:
        return TLegacyReportColumn::Date;
    default:
        return TLegacyReportColumn::Text;
    }
}

} // namespace

TLegacyReportTable::TLegacyReportTable(TDataSet& dataSet) : FDataSet(dataSet) {
    for (const auto& field : dataSet.Fields()) {
        if (!field->Visible())
            continue;
        const TLegacyReportColumn::TKind kind =
            field->Lookup() ? TLegacyReportColumn::Text : KindOf(*field);
        FColumns.push_back(
            {field.get(), field->DisplayLabel(),
             std::max({1, field->DisplayWidth(), int(field->DisplayLabel().size())}),
             kind == TLegacyReportColumn::Number || kind == TLegacyReportColumn::Integer,
             IsMoney(*field), kind, field->DisplayFormat()});
    }
}

int TLegacyReportTable::TotalWidth() const {
    int total = 0;
    for (const TLegacyReportColumn& column : FColumns)
        total += column.Width;
    return total;
}

void TLegacyReportTable::ForEachRecord(const std::function<void(int index)>& row) const {
    TDisableControlsGuard<TDataSet> controls(FDataSet);
    TBookmarkGuard back(FDataSet);
    int index = 0;
    for (FDataSet.First(); !FDataSet.Eof(); FDataSet.Next())
        row(index++);
}

QString TLegacyReportTable::CellText(const TLegacyReportColumn& column) {
    return column.Field->DisplayText();
}

std::vector<double> TLegacyReportTable::Totals() const {
    std::vector<double> totals(FColumns.size(), 0.0);
    if (!HasTotals())
        return totals;
    ForEachRecord([&](int) {
        for (std::size_t i = 0; i < FColumns.size(); ++i)
            if (FColumns[i].Total && !FColumns[i].Field->IsNull())
                totals[i] += FColumns[i].Field->AsFloat();
    });
    return totals;
}

bool TLegacyReportTable::HasTotals() const {
    for (const TLegacyReportColumn& column : FColumns)
        if (column.Total)
            return true;
    return false;
}

QString TLegacyReportTable::TotalText(const TLegacyReportColumn& column, double value) {
    return dbformat::FormatFloat(column.Format, value);
}

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <cmath>

namespace {

constexpr double MarginMm = 12.0;
constexpr double CellPointSize = 8.5;
constexpr double TitlePointSize = 13.0;
constexpr double PortraitWidthMm = 210.0 - 2 * MarginMm;
// The smallest cell font a report shrinks to before it cuts texts.
constexpr double MinPointSize = 5.5;
// Room beside a cell's text, in character heights.
constexpr double PadShare = 0.3;

QFont CellFont(double size = CellPointSize) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(size);
    return font;
}

QFont BoldFont(double size) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(size);
    font.setBold(true);
    return font;
}

} // namespace

struct TLegacyReportPrinter::TLayout {
    double PointSize = CellPointSize; // of the cells, shrunk so that the columns fit
    QRectF Area;                      // the printable area inside the margins, device pixels
    std::vector<double> Left;         // each column's left edge
    std::vector<double> Width;        // each column's width
    double RowHeight = 0;
    double TitleHeight = 0; // first page only
    double FooterHeight = 0;
    int FirstPageRows = 0;
    int PageRows = 0;
    int Pages = 1;
    double DownHeight = 0; // the text under the table
};

TLegacyReportPrinter::TLegacyReportPrinter(const TLegacyReportTable& table, QString topText,
                                           QString downText)
    : FTable(table), FTopText(std::move(topText)), FDownText(std::move(downText)) {
    const auto& columns = table.Columns();
    table.ForEachRecord([&](int) {
        QStringList cells;
        cells.reserve(int(columns.size()));
        for (const TLegacyReportColumn& column : columns)
            cells << TLegacyReportTable::CellText(column);
        FRows.push_back(std::move(cells));
    });
    if (table.HasTotals()) {
        const std::vector<double> totals = table.Totals();
        for (std::size_t i = 0; i < columns.size(); ++i)
            FTotals << (columns[i].Total ? TLegacyReportTable::TotalText(columns[i], totals[i])
                                         : QString());
    }
    FLandscape = NaturalWidthMm() > PortraitWidthMm;
}

std::vector<double> TLegacyReportPrinter::NaturalWidths(const QPaintDevice* device,
                                                        double size) const {
    const QFontMetricsF cell(CellFont(size), const_cast<QPaintDevice*>(device));
    const QFontMetricsF bold(BoldFont(size), const_cast<QPaintDevice*>(device));
    const auto& columns = FTable.Columns();
    std::vector<double> widths(columns.size(), 0.0);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        double w = bold.horizontalAdvance(columns[c].Label);
        for (const QStringList& row : FRows)
            w = std::max(w, cell.horizontalAdvance(row.value(int(c))));
        if (!FTotals.isEmpty())
            w = std::max(w, bold.horizontalAdvance(FTotals.value(int(c))));
        // A digit's width to spare for the rounding of hinted fonts.
        widths[c] = w + 2 * PadShare * cell.height() + cell.horizontalAdvance(QLatin1Char('0'));
    }
    return widths;
}

double TLegacyReportPrinter::NaturalWidthMm() const {
    // Measured at the screen's resolution: only the share of the page matters here.
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(3780);
    probe.setDotsPerMeterY(3780);
    double total = 0;
    for (double w : NaturalWidths(&probe, CellPointSize))
        total += w;
    return total / 3.78;
}

TLegacyReportPrinter::TLayout TLegacyReportPrinter::Measure(QPrinter& printer) const {
    TLayout layout;
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const double dpmm = printer.resolution() / 25.4;
    layout.Area = QRectF(0, 0, page.width(), page.height())
                      .adjusted(MarginMm * dpmm - page.left(), MarginMm * dpmm - page.top(),
                                -(MarginMm * dpmm - page.left()), -(MarginMm * dpmm - page.top()));
    // The columns as wide as their widest text, spread over the page's width; when they do not
    // fit, the font shrinks (down to MinPointSize) and then texts that still do not fit are cut.
    const auto& columns = FTable.Columns();
    std::vector<double> widths = NaturalWidths(&printer, CellPointSize);
    double total = 0;
    for (double w : widths)
        total += w;
    if (total > layout.Area.width()) {
        layout.PointSize =
            std::max(MinPointSize, CellPointSize * layout.Area.width() / std::max(1.0, total));
        widths = NaturalWidths(&printer, layout.PointSize);
        total = 0;
        for (double w : widths)
            total += w;
    }
    // Spread over the page; when they still do not fit, only the text columns give up width, so
    // that numbers and totals are never cut.
    std::vector<double> spread(widths.size(), total > 0 ? layout.Area.width() / total : 1.0);
    if (total > layout.Area.width()) {
        double numbers = 0;
        for (std::size_t c = 0; c < widths.size(); ++c)
            if (columns[c].Right)
                numbers += widths[c];
        const double room = layout.Area.width() - numbers;
        if (room > 0 && total > numbers)
            for (std::size_t c = 0; c < widths.size(); ++c)
                spread[c] = columns[c].Right ? 1.0 : room / (total - numbers);
    }
    double x = layout.Area.left();
    for (std::size_t c = 0; c < widths.size(); ++c) {
        layout.Left.push_back(x);
        layout.Width.push_back(widths[c] * spread[c]);
        x += layout.Width.back();
    }
    const QFontMetricsF cell(CellFont(layout.PointSize), &printer);
    layout.RowHeight = cell.height() * 1.45;
    layout.TitleHeight =
        FTopText.isEmpty() ? 0 : QFontMetricsF(BoldFont(TitlePointSize), &printer).height() * 2;
    layout.FooterHeight = QFontMetricsF(CellFont(), &printer).height() * 2;
    const double body = layout.Area.height() - layout.FooterHeight - layout.RowHeight; // header
    layout.PageRows = std::max(1, int(body / layout.RowHeight));
    layout.FirstPageRows = std::max(1, int((body - layout.TitleHeight) / layout.RowHeight));
    // The total line and the text under the table follow the last row.
    QFont cellFont = CellFont(layout.PointSize);
    layout.DownHeight = FDownText.isEmpty()
                            ? 0
                            : QFontMetricsF(cellFont, &printer)
                                      .boundingRect(QRectF(0, 0, layout.Area.width(), 1e6),
                                                    Qt::TextWordWrap, FDownText)
                                      .height() +
                                  layout.RowHeight;
    const int lines = int(FRows.size()) + (FTotals.isEmpty() ? 0 : 1);
    const int extraRows = int(std::ceil(layout.DownHeight / layout.RowHeight));
    const int all = lines + extraRows;
    layout.Pages = all <= layout.FirstPageRows
                       ? 1
                       : 1 + (all - layout.FirstPageRows + layout.PageRows - 1) / layout.PageRows;
    return layout;
}

int TLegacyReportPrinter::PageCount(QPrinter& printer) const {
    return Measure(printer).Pages;
}

void TLegacyReportPrinter::PaintPage(QPainter& p, const TLayout& layout, int page) const {
    const auto& columns = FTable.Columns();
    double y = layout.Area.top();
    if (page == 0 && !FTopText.isEmpty()) {
        p.setFont(BoldFont(TitlePointSize));
        p.drawText(QRectF(layout.Area.left(), y, layout.Area.width(), layout.TitleHeight),
                   Qt::AlignHCenter | Qt::AlignVCenter, FTopText);
        y += layout.TitleHeight;
    }
    const double pad = layout.RowHeight / 1.45 * PadShare;
    auto drawRow = [&](const QStringList& cells, bool frame) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const QRectF box(layout.Left[c], y, layout.Width[c], layout.RowHeight);
            if (frame)
                p.drawRect(box);
            const QRectF inner = box.adjusted(pad, 0, -pad, 0);
            const QString text =
                QFontMetricsF(p.font(), p.device())
                    .elidedText(cells.value(int(c)), Qt::ElideRight, inner.width());
            p.drawText(inner,
                       Qt::AlignVCenter | (columns[c].Right ? Qt::AlignRight : Qt::AlignLeft),
                       text);
        }
        y += layout.RowHeight;
    };
    // The header.
    QStringList labels;
    for (const TLegacyReportColumn& column : columns)
        labels << column.Label;
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(QColor(230, 230, 230));
    p.setFont(BoldFont(layout.PointSize));
    for (std::size_t c = 0; c < columns.size(); ++c)
        p.drawRect(QRectF(layout.Left[c], y, layout.Width[c], layout.RowHeight));
    p.setBrush(Qt::NoBrush);
    drawRow(labels, false);
    // The rows of this page.
    p.setFont(CellFont(layout.PointSize));
    const int first = page == 0 ? 0 : layout.FirstPageRows + (page - 1) * layout.PageRows;
    const int count = page == 0 ? layout.FirstPageRows : layout.PageRows;
    const int last = std::min(int(FRows.size()), first + count);
    for (int r = first; r < last; ++r)
        drawRow(FRows[std::size_t(r)], true);
    int used = std::max(0, last - first);
    // The total line after the last row, when it fits on this page.
    const int totalIndex = int(FRows.size());
    if (!FTotals.isEmpty() && totalIndex >= first && totalIndex < first + count) {
        p.setFont(BoldFont(layout.PointSize));
        QStringList totals = FTotals;
        if (totals.value(0).isEmpty())
            totals[0] = QStringLiteral("Общо");
        drawRow(totals, true);
        ++used;
    }
    // The text under the table on the last page.
    if (page == layout.Pages - 1 && !FDownText.isEmpty()) {
        p.setFont(CellFont(layout.PointSize));
        p.drawText(QRectF(layout.Area.left(), y + layout.RowHeight / 2, layout.Area.width(),
                          layout.DownHeight),
                   Qt::TextWordWrap, FDownText);
    }
    // The page number.
    p.setFont(CellFont());
    p.drawText(QRectF(layout.Area.left(), layout.Area.bottom() - layout.FooterHeight / 2,
                      layout.Area.width(), layout.FooterHeight / 2),
               Qt::AlignHCenter | Qt::AlignBottom,
               QStringLiteral("стр. %1 от %2").arg(page + 1).arg(layout.Pages));
}

void TLegacyReportPrinter::Print(QPrinter& printer) const {
    printer.setPageOrientation(FLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const TLayout layout = Measure(printer);
    QPainter p(&printer);
    if (!p.isActive())
        return;
    for (int page = 0; page < layout.Pages; ++page) {
        if (page > 0)
            printer.newPage();
        PaintPage(p, layout, page);
    }
}

void TLegacyReportPrinter::Preview() const {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(FLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintPreviewDialog dialog(&printer);
    dialog.setWindowTitle(FTopText.isEmpty() ? QStringLiteral("Справка") : FTopText);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [this](QPrinter* target) { Print(*target); });
    dialog.resize(1000, 800);
    dialog.exec();
}

bool TLegacyReportPrinter::WritePdf(const QString& fileName) const {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setCreator(QStringLiteral("ЗОРЕЛ"));
    printer.setDocName(FTopText);
    Print(printer);
    return QFileInfo::exists(fileName);
}
