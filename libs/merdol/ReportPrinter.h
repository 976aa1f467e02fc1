#pragma once
// The printable report: the heading on the first page, the table with its header row on every
// sheet, texts wrapped inside their cells (numbers, dates and codes never), the amounts carried
// forward at the foot and head of the pages (Пренос), the total lines per currency, the text
// under the table and "стр. N от M" at the foot of each sheet. A table wider than a turned sheet
// at the smallest font continues its columns on further sheets, each beginning with the key
// column and numbered "стр. 2а", "стр. 2б".
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "libs/merdol/ReportHeading.h"
#include "libs/merdol/ReportLayout.h"
#include "libs/merdol/ReportTable.h"

class QPainter;
class QPrinter;

class TReportPrinter {
public:
    using TProgress = TReportProgress;

    // Reads every record of the table and lays the report out; progress may stop the reading
    // (then Complete() is false and nothing may be printed).
    TReportPrinter(const TReportTable& table, TReportHeading heading,
                   const TProgress& progress = {});

    bool Complete() const { return FComplete; }
    // Whether the sheets are turned.
    bool Landscape() const { return FColumns.Landscape; }
    // The cell font's size in points.
    double CellPointSize() const;
    // The sheets the report takes, and how many of them show one page's rows side by side.
    int SheetCount() const;
    int ColumnSheets() const { return int(FColumns.Sheets.size()); }
    // The columns of a sheet of the given side-by-side position, and their edges in points from
    // the paper's left edge.
    struct TEdge {
        int Column;
        double Left, Right;
    };
    std::vector<TEdge> ColumnEdges(int columnSheet) const;
    // Where a total line's caption stands on a sheet: from the key column (or the sheet's
    // first) to the first totalled column after it; indexes into ColumnEdges, end excluded.
    std::pair<std::size_t, std::size_t> CaptionSpan(int columnSheet) const;
    // The page caption at the foot of sheet index: "стр. 2 от 5", "стр. 2б от 5".
    QString SheetCaption(int sheet) const;

    // Paints every sheet on the printer (turned as the report needs); false when progress
    // stopped it.
    bool Print(QPrinter& printer, const TProgress& progress = {}) const;
    // Shows the report in a print preview, from which it prints to any printer or a PDF.
    void Preview() const;
    // Writes a PDF file, whole or not at all; false with error set when it cannot.
    bool WritePdf(const QString& fileName, QString* error, const TProgress& progress = {}) const;

private:
    struct TBand {
        int Row;       // the record
        int FirstLine; // a record taller than a page goes on in bands over several pages
        int Lines;
    };
    struct TPage {
        int FirstBand = 0;
        int Bands = 0;
    };

    void ReadRecords(const TProgress& progress);
    void LayOut();
    void Paginate();
    void CarryForward();
    int LinesOf(int row, int column) const;
    QStringView Cell(const QString& row, int column) const;
    double ColumnWidth(int column) const;
    struct TGlyphs;
    void PaintSheet(QPainter& p, double unit, const TGlyphs& glyphs, int page,
                    int columnSheet) const;
    void PaintDownText(QPainter& p, double unit, double top) const;
    void PaintFooter(QPainter& p, double unit, int sheet) const;

    const TReportTable& FTable;
    TReportHeading FHeading;
    bool FComplete = true;
    std::size_t FColumnCount = 0;
    std::vector<QString> FRows;       // each record's cell texts, separated by U+001F
    std::vector<float> FWidths;       // each cell's width at the base size, row by row
    std::vector<QString> FCurrencies; // the currencies met
    std::vector<unsigned short> FRowCurrency;
    std::vector<unsigned short> FRowLines;
    TReportTotals FTotals;
    std::vector<std::vector<TReportTotals::TLine>> FCarry; // the totals after each page
    std::vector<TColumnNeed> FNeeds;
    std::unique_ptr<TTextMeasure> FSized, FSizedBold; // the cells' fonts at their size
    std::unique_ptr<TTextMeasure> FText, FTitle;      // the heading's and the foot's
    TColumnLayout FColumns;
    std::vector<double> FColumnWidth; // each column's width on its sheet
    std::vector<TBand> FBands;
    std::vector<TPage> FPages;
    bool FDownOwnPage = false;
    // Heights in points.
    double FLine = 0, FPad = 0, FHeadingHeight = 0, FHeaderHeight = 0, FTotalHeight = 0;
    double FPaperWidth = 0, FPaperHeight = 0;
};
