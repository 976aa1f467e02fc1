#pragma once
// The geometry of a printed report, worked out in points (1/72 inch) without any device: text
// widths from the advances of their characters, lines broken at spaces, and the columns' widths
// and their division over the sheets of a wide table.
#include <QFont>
#include <QString>
#include <QStringView>
#include <memory>
#include <utility>
#include <vector>

struct TReportColumn;

// The sizes every report shares, in points.
namespace reportsize {
constexpr double Millimetre = 72 / 25.4;
constexpr double Margin = 12 * Millimetre;
constexpr double A4Short = 210 * Millimetre;
constexpr double A4Long = 297 * Millimetre;
constexpr double Base = 8.5;   // the cells' font while the table fits
constexpr double Smallest = 7; // the smallest it gets before the table is divided
constexpr double Text = 8.5;   // the heading's lines, the text under the table, the foot
constexpr double Title = 13;
constexpr double Pad = 2.2;      // beside and above a cell's text, at the base size
constexpr int CapLetters = 40;   // a text column's widest, in average letters
constexpr int FloorLetters = 14; // and its narrowest before the table is divided
} // namespace reportsize

// Widths of texts in one font, in points. Kerning is off in the fonts a report paints with, so
// the sum of the characters' advances is the width that is drawn.
class TTextMeasure {
public:
    explicit TTextMeasure(const QFont& font);
    double Width(QStringView text) const;
    double Advance(QChar c) const;
    double LineHeight() const { return FLineHeight; }
    double Ascent() const { return FAscent; }

private:
    struct TMetrics;
    std::shared_ptr<TMetrics> FMetrics;
    mutable std::vector<float> FAdvance; // per UTF-16 code, negative until measured
    double FLineHeight = 0;
    double FAscent = 0;
};

// The font of a report's cells and titles: Liberation Sans without kerning.
QFont ReportFont(double pointSize, bool bold = false);

// The width of a text and of its widest word (words end at spaces and line breaks).
void MeasureText(QStringView text, const TTextMeasure& measure, double& width, double& word);

// The lines of a text in a width, as [start, length) ranges: broken at spaces (and at line
// breaks); a word wider than the width is broken between its characters. At least one line.
std::vector<std::pair<int, int>> BreakLines(QStringView text, double width,
                                            const TTextMeasure& measure);

// What the texts of one column need, in points at the base cell size.
struct TColumnNeed {
    double Natural = 0;     // the widest cell (and total) on one line
    double LongestWord = 0; // the widest word of a cell
    double LabelWord = 0;   // the widest word of the title (titles wrap at spaces)
    bool Whole = false;     // never wrapped
};

// One sheet's share of the columns of a wide table.
struct TSheetColumns {
    std::vector<int> Columns;   // report columns, left to right
    std::vector<double> Widths; // their widths in points, padding included
};

struct TColumnLayout {
    bool Landscape = false;
    double Scale = 1;                  // the cell font's size over the base size
    std::vector<TSheetColumns> Sheets; // more than one when the columns continue on other sheets
    // Each column's narrowest and its own width, at the base size, padding included.
    std::vector<double> Least, Want;
};

// Limits of the column layout, in points at the base size.
struct TColumnLimits {
    double PortraitWidth;  // the table's room on an upright sheet
    double LandscapeWidth; // and on a turned one
    double Cap;            // the widest a text column grows for its texts
    double Floor;          // the narrowest a text column gets before the table is divided
    double MinScale;       // the smallest font over the base size
    double Pad;            // room on each side of a cell's text
};

// The widths of the columns: as wide as their texts (text columns at most Cap); upright when they
// fit, else turned and the font made smaller down to MinScale, then text columns narrowed
// towards Floor (their texts wrap); when even that does not fit, the columns are divided over
// several sheets, each beginning with the key column.
TColumnLayout LayOutColumns(const std::vector<TColumnNeed>& needs, int keyColumn,
                            const TColumnLimits& limits);
// The limits of a report on A4 with the sizes above.
TColumnLimits ReportLimits();
// The needs of columns: their titles' words (in bold); cells and totals are added with Add.
struct TColumnMeter {
    TColumnMeter();
    // The columns' titles and whether they are never wrapped.
    void Begin(const std::vector<TReportColumn>& columns);
    // A cell's text; width (at the base size) is set to the text's width.
    void Add(std::size_t column, QStringView text, double* width = nullptr);
    // A total, in bold on one line.
    void AddTotal(std::size_t column, QStringView text);
    std::vector<TColumnNeed> Needs;
    TTextMeasure Cell, Bold;
};
