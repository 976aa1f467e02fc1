#include "libs/merdol/ReportDocument.h"

#include <QFile>
#include <QXmlStreamWriter>
#include <algorithm>
#include <numeric>

#include "libs/merdol/ReportLayout.h"
#include "libs/merdol/ReportOutput.h"
#include "libs/merdol/ZipWriter.h"

namespace {

const QString Office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString Style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString TextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString Table = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString Fo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString Svg = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0");
const QString Manifest = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
const QString MimeType = QStringLiteral("application/vnd.oasis.opendocument.text");

// A length in centimetres, as ODF writes lengths: a number and its unit.
QString Cm(double points) {
    return QString::number(points / reportsize::Millimetre / 10, 'f', 3) + QStringLiteral("cm");
}

QString Pt(double points) {
    return QString::number(points, 'f', 1) + QStringLiteral("pt");
}

void Namespaces(QXmlStreamWriter& xml) {
    xml.writeNamespace(Office, QStringLiteral("office"));
    xml.writeNamespace(Style, QStringLiteral("style"));
    xml.writeNamespace(TextNs, QStringLiteral("text"));
    xml.writeNamespace(Table, QStringLiteral("table"));
    xml.writeNamespace(Fo, QStringLiteral("fo"));
    xml.writeNamespace(Svg, QStringLiteral("svg"));
}

void FontFaces(QXmlStreamWriter& xml) {
    xml.writeStartElement(Office, QStringLiteral("font-face-decls"));
    xml.writeStartElement(Style, QStringLiteral("font-face"));
    xml.writeAttribute(Style, QStringLiteral("name"), QStringLiteral("Liberation Sans"));
    xml.writeAttribute(Svg, QStringLiteral("font-family"), QStringLiteral("'Liberation Sans'"));
    xml.writeAttribute(Style, QStringLiteral("font-family-generic"), QStringLiteral("swiss"));
    xml.writeEndElement();
    xml.writeEndElement();
}

// A paragraph style: font size, bold, alignment.
void ParagraphStyle(QXmlStreamWriter& xml, const QString& name, double size, bool bold,
                    const QString& align) {
    xml.writeStartElement(Style, QStringLiteral("style"));
    xml.writeAttribute(Style, QStringLiteral("name"), name);
    xml.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("paragraph"));
    xml.writeStartElement(Style, QStringLiteral("paragraph-properties"));
    xml.writeAttribute(Fo, QStringLiteral("text-align"), align);
    xml.writeAttribute(Fo, QStringLiteral("margin-top"), QStringLiteral("0cm"));
    xml.writeAttribute(Fo, QStringLiteral("margin-bottom"), QStringLiteral("0cm"));
    xml.writeEndElement();
    xml.writeStartElement(Style, QStringLiteral("text-properties"));
    xml.writeAttribute(Style, QStringLiteral("font-name"), QStringLiteral("Liberation Sans"));
    xml.writeAttribute(Fo, QStringLiteral("font-size"), Pt(size));
    if (bold)
        xml.writeAttribute(Fo, QStringLiteral("font-weight"), QStringLiteral("bold"));
    xml.writeEndElement();
    xml.writeEndElement();
}

void CellStyle(QXmlStreamWriter& xml, const QString& name, bool header) {
    xml.writeStartElement(Style, QStringLiteral("style"));
    xml.writeAttribute(Style, QStringLiteral("name"), name);
    xml.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("table-cell"));
    xml.writeStartElement(Style, QStringLiteral("table-cell-properties"));
    xml.writeAttribute(Fo, QStringLiteral("padding"), QStringLiteral("0.05cm"));
    xml.writeAttribute(Fo, QStringLiteral("border"), QStringLiteral("0.5pt solid #000000"));
    if (header)
        xml.writeAttribute(Fo, QStringLiteral("background-color"), QStringLiteral("#e6e6e6"));
    xml.writeEndElement();
    xml.writeEndElement();
}

QByteArray ManifestXml() {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    xml.writeNamespace(Manifest, QStringLiteral("manifest"));
    xml.writeStartElement(Manifest, QStringLiteral("manifest"));
    xml.writeAttribute(Manifest, QStringLiteral("version"), QStringLiteral("1.2"));
    const std::pair<const char*, QString> entries[] = {
        {"/", MimeType}, {"content.xml", "text/xml"}, {"styles.xml", "text/xml"}};
    for (const auto& [path, type] : entries) {
        xml.writeStartElement(Manifest, QStringLiteral("file-entry"));
        xml.writeAttribute(Manifest, QStringLiteral("full-path"), QString::fromLatin1(path));
        if (QLatin1String(path) == QLatin1String("/"))
            xml.writeAttribute(Manifest, QStringLiteral("version"), QStringLiteral("1.2"));
        xml.writeAttribute(Manifest, QStringLiteral("media-type"), type);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// The page (A4, upright or turned, the report's margins) and its foot "стр. N от M".
QByteArray StylesXml(bool landscape) {
    using namespace reportsize;
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    Namespaces(xml);
    xml.writeStartElement(Office, QStringLiteral("document-styles"));
    xml.writeAttribute(Office, QStringLiteral("version"), QStringLiteral("1.2"));
    FontFaces(xml);
    xml.writeStartElement(Office, QStringLiteral("styles"));
    xml.writeStartElement(Style, QStringLiteral("default-style"));
    xml.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("paragraph"));
    xml.writeStartElement(Style, QStringLiteral("text-properties"));
    xml.writeAttribute(Style, QStringLiteral("font-name"), QStringLiteral("Liberation Sans"));
    xml.writeAttribute(Fo, QStringLiteral("font-size"), Pt(reportsize::Text));
    xml.writeAttribute(Fo, QStringLiteral("language"), QStringLiteral("bg"));
    xml.writeAttribute(Fo, QStringLiteral("country"), QStringLiteral("BG"));
    xml.writeEndElement();
    xml.writeEndElement();
    ParagraphStyle(xml, QStringLiteral("Footer"), reportsize::Text, false,
                   QStringLiteral("center"));
    xml.writeEndElement(); // styles
    xml.writeStartElement(Office, QStringLiteral("automatic-styles"));
    xml.writeStartElement(Style, QStringLiteral("page-layout"));
    xml.writeAttribute(Style, QStringLiteral("name"), QStringLiteral("Page"));
    xml.writeStartElement(Style, QStringLiteral("page-layout-properties"));
    xml.writeAttribute(Fo, QStringLiteral("page-width"), Cm(landscape ? A4Long : A4Short));
    xml.writeAttribute(Fo, QStringLiteral("page-height"), Cm(landscape ? A4Short : A4Long));
    xml.writeAttribute(Style, QStringLiteral("print-orientation"),
                       landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    for (const char* side : {"margin-top", "margin-bottom", "margin-left", "margin-right"})
        xml.writeAttribute(Fo, QString::fromLatin1(side), Cm(Margin));
    xml.writeEndElement();
    xml.writeStartElement(Style, QStringLiteral("footer-style"));
    xml.writeStartElement(Style, QStringLiteral("header-footer-properties"));
    xml.writeAttribute(Fo, QStringLiteral("min-height"), QStringLiteral("0cm"));
    xml.writeAttribute(Fo, QStringLiteral("margin-top"), QStringLiteral("0.2cm"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement(); // page-layout
    xml.writeEndElement(); // automatic-styles
    xml.writeStartElement(Office, QStringLiteral("master-styles"));
    xml.writeStartElement(Style, QStringLiteral("master-page"));
    xml.writeAttribute(Style, QStringLiteral("name"), QStringLiteral("Standard"));
    xml.writeAttribute(Style, QStringLiteral("page-layout-name"), QStringLiteral("Page"));
    xml.writeStartElement(Style, QStringLiteral("footer"));
    xml.writeStartElement(TextNs, QStringLiteral("p"));
    xml.writeAttribute(TextNs, QStringLiteral("style-name"), QStringLiteral("Footer"));
    xml.writeCharacters(QStringLiteral("стр. "));
    xml.writeStartElement(TextNs, QStringLiteral("page-number"));
    xml.writeAttribute(TextNs, QStringLiteral("select-page"), QStringLiteral("current"));
    xml.writeEndElement();
    xml.writeCharacters(QStringLiteral(" от "));
    xml.writeEmptyElement(TextNs, QStringLiteral("page-count"));
    xml.writeEndElement(); // p
    xml.writeEndElement(); // footer
    xml.writeEndElement(); // master-page
    xml.writeEndElement(); // master-styles
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// The document's geometry: the report's sheets of columns (a table each, one after another when
// the list is wider than a turned page), the cell font and the orientation.
struct TDocumentLayout {
    bool Landscape = false;
    double CellSize = reportsize::Base;
    std::vector<TSheetColumns> Tables;
};

TDocumentLayout LayOutDocument(const std::vector<TColumnNeed>& needs, int key) {
    const TColumnLayout layout = LayOutColumns(needs, key, ReportLimits());
    return {layout.Landscape, reportsize::Base * layout.Scale, layout.Sheets};
}

// The content: heading paragraphs, the tables, the text under them.
class TContentWriter {
public:
    TContentWriter(QIODevice& device, const TReportTable& table, const TDocumentLayout& layout)
        : FXml(&device), FTable(table), FLayout(layout) {}

    void Begin(const TReportHeading& heading) {
        FXml.writeStartDocument();
        Namespaces(FXml);
        FXml.writeStartElement(Office, QStringLiteral("document-content"));
        FXml.writeAttribute(Office, QStringLiteral("version"), QStringLiteral("1.2"));
        FontFaces(FXml);
        Styles();
        FXml.writeStartElement(Office, QStringLiteral("body"));
        FXml.writeStartElement(Office, QStringLiteral("text"));
        Paragraph(QStringLiteral("PTitle"), heading.TitleLine());
        for (const QString& line : heading.Lines())
            Paragraph(QStringLiteral("PHeading"), line);
        Paragraph(QStringLiteral("PHeading"), QString());
    }

    // Starts table number index (from 0) with its header row, repeated at the top of every
    // page.
    void BeginTable(std::size_t index) {
        FSheet = &FLayout.Tables[index];
        FXml.writeStartElement(Table, QStringLiteral("table"));
        FXml.writeAttribute(Table, QStringLiteral("name"),
                            QStringLiteral("Справка%1").arg(index + 1));
        FXml.writeAttribute(Table, QStringLiteral("style-name"),
                            QStringLiteral("T%1").arg(index + 1));
        for (std::size_t c = 0; c < FSheet->Columns.size(); ++c) {
            FXml.writeEmptyElement(Table, QStringLiteral("table-column"));
            FXml.writeAttribute(Table, QStringLiteral("style-name"),
                                QStringLiteral("T%1.C%2").arg(index + 1).arg(c + 1));
        }
        FXml.writeStartElement(Table, QStringLiteral("table-header-rows"));
        FXml.writeStartElement(Table, QStringLiteral("table-row"));
        for (const int c : FSheet->Columns)
            Cell(QStringLiteral("Head"), QStringLiteral("PBold"),
                 FTable.Columns()[std::size_t(c)].Label);
        FXml.writeEndElement();
        FXml.writeEndElement();
    }

    // The current record's row.
    void Row() {
        FXml.writeStartElement(Table, QStringLiteral("table-row"));
        for (const int c : FSheet->Columns) {
            const TReportColumn& column = FTable.Columns()[std::size_t(c)];
            QString text = TReportTable::CellText(column);
            // A number, a date or a code stays on one line.
            if (column.Whole)
                text.replace(QLatin1Char(' '), QChar(0x00A0));
            Cell(QStringLiteral("Cell"),
                 column.Right ? QStringLiteral("PRight") : QStringLiteral("P"), text);
        }
        FXml.writeEndElement();
    }

    // The total lines and the end of the table: the caption in the key column (or the first).
    void EndTable(const TReportTotals& totals) {
        std::vector<TReportTotals::TLine> lines = totals.Lines();
        if (lines.empty())
            lines.push_back({QString(), 0, std::vector<TDecimalSum>(FTable.Columns().size())});
        int captionAt = FSheet->Columns.front();
        for (const int c : FSheet->Columns)
            if (c == FTable.KeyColumn())
                captionAt = c;
        for (const TReportTotals::TLine& line : lines) {
            FXml.writeStartElement(Table, QStringLiteral("table-row"));
            for (const int c : FSheet->Columns) {
                const QString text = c == captionAt
                                         ? TReportTotals::Caption(QStringLiteral("Общо"), line)
                                         : totals.Text(line, c);
                Cell(QStringLiteral("Cell"),
                     FTable.Columns()[std::size_t(c)].Right ? QStringLiteral("PBoldRight")
                                                            : QStringLiteral("PBold"),
                     text);
            }
            FXml.writeEndElement();
        }
        FXml.writeEndElement(); // table
    }

    void End(const TReportHeading& heading) {
        if (!heading.DownText.isEmpty()) {
            Paragraph(QStringLiteral("PHeading"), QString());
            for (const QString& line : heading.DownText.split(QLatin1Char('\n')))
                Paragraph(QStringLiteral("PHeading"), line);
        }
        FXml.writeEndElement(); // text
        FXml.writeEndElement(); // body
        FXml.writeEndElement(); // document-content
        FXml.writeEndDocument();
    }

    bool HasError() const { return FXml.hasError(); }

private:
    void Styles() {
        FXml.writeStartElement(Office, QStringLiteral("automatic-styles"));
        for (std::size_t t = 0; t < FLayout.Tables.size(); ++t) {
            const TSheetColumns& sheet = FLayout.Tables[t];
            const double width = std::accumulate(sheet.Widths.begin(), sheet.Widths.end(), 0.0);
            FXml.writeStartElement(Style, QStringLiteral("style"));
            FXml.writeAttribute(Style, QStringLiteral("name"), QStringLiteral("T%1").arg(t + 1));
            FXml.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("table"));
            FXml.writeStartElement(Style, QStringLiteral("table-properties"));
            FXml.writeAttribute(Style, QStringLiteral("width"), Cm(width));
            FXml.writeAttribute(Table, QStringLiteral("align"), QStringLiteral("left"));
            // The columns that continue a wide list begin on a page of their own.
            if (t > 0)
                FXml.writeAttribute(Fo, QStringLiteral("break-before"), QStringLiteral("page"));
            FXml.writeEndElement();
            FXml.writeEndElement();
            for (std::size_t c = 0; c < sheet.Widths.size(); ++c) {
                FXml.writeStartElement(Style, QStringLiteral("style"));
                FXml.writeAttribute(Style, QStringLiteral("name"),
                                    QStringLiteral("T%1.C%2").arg(t + 1).arg(c + 1));
                FXml.writeAttribute(Style, QStringLiteral("family"),
                                    QStringLiteral("table-column"));
                FXml.writeStartElement(Style, QStringLiteral("table-column-properties"));
                FXml.writeAttribute(Style, QStringLiteral("column-width"), Cm(sheet.Widths[c]));
                FXml.writeEndElement();
                FXml.writeEndElement();
            }
        }
        CellStyle(FXml, QStringLiteral("Head"), true);
        CellStyle(FXml, QStringLiteral("Cell"), false);
        const double size = FLayout.CellSize;
        ParagraphStyle(FXml, QStringLiteral("P"), size, false, QStringLiteral("start"));
        ParagraphStyle(FXml, QStringLiteral("PRight"), size, false, QStringLiteral("end"));
        ParagraphStyle(FXml, QStringLiteral("PBold"), size, true, QStringLiteral("start"));
        ParagraphStyle(FXml, QStringLiteral("PBoldRight"), size, true, QStringLiteral("end"));
        ParagraphStyle(FXml, QStringLiteral("PTitle"), reportsize::Title, true,
                       QStringLiteral("center"));
        ParagraphStyle(FXml, QStringLiteral("PHeading"), reportsize::Text, false,
                       QStringLiteral("start"));
        FXml.writeEndElement();
    }

    // XML holds no control characters but tab and line breaks: the others become spaces.
    void Paragraph(const QString& style, QString text) {
        for (QChar& c : text)
            if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
                c != QLatin1Char('\r'))
                c = QLatin1Char(' ');
        FXml.writeStartElement(TextNs, QStringLiteral("p"));
        FXml.writeAttribute(TextNs, QStringLiteral("style-name"), style);
        FXml.writeCharacters(text);
        FXml.writeEndElement();
    }

    void Cell(const QString& style, const QString& paragraph, const QString& text) {
        FXml.writeStartElement(Table, QStringLiteral("table-cell"));
        FXml.writeAttribute(Table, QStringLiteral("style-name"), style);
        FXml.writeAttribute(Office, QStringLiteral("value-type"), QStringLiteral("string"));
        Paragraph(paragraph, text);
        FXml.writeEndElement();
    }

    QXmlStreamWriter FXml;
    const TReportTable& FTable;
    const TDocumentLayout& FLayout;
    const TSheetColumns* FSheet = nullptr;
};

} // namespace

bool WriteReportDocument(const TReportTable& table, const TReportHeading& heading,
                         const QString& fileName, QString* error, const TReportProgress& progress) {
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const auto& columns = table.Columns();
    const int total = table.RecordCount();
    // 1. Measure the texts and add the totals.
    TColumnMeter meter;
    meter.Begin(columns);
    TReportTotals totals(columns);
    std::vector<QString> cells(columns.size());
    const bool measured = table.ForEachRecord([&](int index) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            cells[c] = TReportTable::CellText(columns[c]);
            meter.Add(c, cells[c]);
        }
        totals.Add(table.Currency(), [&](int c) { return cells[std::size_t(c)]; });
        return !progress || index % 512 != 0 || progress(index, 2 * total);
    });
    if (!measured)
        return fail(QStringLiteral("Записът е спрян."));
    for (const TReportTotals::TLine& line : totals.Lines())
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (columns[c].Total)
                meter.AddTotal(c, totals.Text(line, int(c)));
    const TDocumentLayout layout = LayOutDocument(meter.Needs, table.KeyColumn());
    // 2. Write the package as the records are walked again.
    TOutputFile output(fileName);
    if (output.Path().isEmpty())
        return fail(output.Error());
    QFile file(output.Path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(file.errorString());
    TZipWriter zip(file);
    zip.Add(QStringLiteral("mimetype"), MimeType.toLatin1(), true);
    zip.Add(QStringLiteral("META-INF/manifest.xml"), ManifestXml());
    zip.Add(QStringLiteral("styles.xml"), StylesXml(layout.Landscape));
    zip.Begin(QStringLiteral("content.xml"));
    bool written = false;
    {
        TZipEntryDevice device(zip);
        TContentWriter content(device, table, layout);
        content.Begin(heading);
        const int tables = int(layout.Tables.size());
        written = true;
        for (int t = 0; t < tables && written; ++t) {
            content.BeginTable(std::size_t(t));
            written = table.ForEachRecord([&](int index) {
                content.Row();
                return zip.Ok() && (!progress || index % 512 != 0 ||
                                    progress(total * (1 + t) + index, total * (1 + tables)));
            });
            if (written)
                content.EndTable(totals);
        }
        if (written)
            content.End(heading);
        written = written && !content.HasError();
    }
    zip.End();
    const bool finished = zip.Finish();
    file.close();
    if (!written && zip.Ok())
        return fail(QStringLiteral("Записът е спрян."));
    if (!finished || !written || file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (!output.Commit())
        return fail(output.Error());
    return true;
}
