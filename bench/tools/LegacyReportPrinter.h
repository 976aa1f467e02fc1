#pragma once
// The reports library's table walk and printable report as they were before the report was
// laid out by its texts: the baseline MerdolBench measures the report against, in the same run.
#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class TDataSet;
class TField;

struct TLegacyReportColumn {
    TField* Field;
    QString Label;
    int Width;  // characters, from the field's display width
    bool Right; // numbers stand right
    bool Total; // money: a total line sums it
    enum TKind { Text, Number, Integer, Date } Kind;
    QString Format; // the field's display format
};

class TLegacyReportTable {
public:
    explicit TLegacyReportTable(TDataSet& dataSet);

    const std::vector<TLegacyReportColumn>& Columns() const { return FColumns; }
    // The sum of the Width of all columns.
    int TotalWidth() const;

    // Calls row(index) for every record, first to last, with the cursor on that record. The
    // dataset's controls are disabled meanwhile and its record is restored afterwards.
    void ForEachRecord(const std::function<void(int index)>& row) const;
    // The cell as the grid shows it.
    static QString CellText(const TLegacyReportColumn& column);
    // Totals of the Total columns over all records (0 for the others), in column order.
    std::vector<double> Totals() const;
    bool HasTotals() const;
    // A total written in the column's display format.
    static QString TotalText(const TLegacyReportColumn& column, double value);

private:
    TDataSet& FDataSet;
    std::vector<TLegacyReportColumn> FColumns;
};
#include <QStringList>
#include <vector>

class QPaintDevice;
class QPainter;
class QPrinter;
class TLegacyReportTable;

class TLegacyReportPrinter {
public:
    TLegacyReportPrinter(const TLegacyReportTable& table, QString topText, QString downText);

    // Whether the columns need the sheet turned.
    bool Landscape() const { return FLandscape; }
    // Sets the printer's orientation and paints every page on it.
    void Print(QPrinter& printer) const;
    // Shows the report in a print preview, from which it prints to any printer or a PDF.
    void Preview() const;
    // Writes a PDF file; false when it cannot be written.
    bool WritePdf(const QString& fileName) const;

    // Pages the report takes on a printer already set up (after Print decided the orientation).
    int PageCount(QPrinter& printer) const;

private:
    struct TLayout;
    // Each column's width for its widest text (title, cells, total) at a cell font size, in the
    // device's pixels.
    std::vector<double> NaturalWidths(const QPaintDevice* device, double size) const;
    // Their sum at the normal size, in millimetres.
    double NaturalWidthMm() const;
    TLayout Measure(QPrinter& printer) const;
    void PaintPage(QPainter& p, const TLayout& layout, int page) const;

    const TLegacyReportTable& FTable;
    QString FTopText;
    QString FDownText;
    std::vector<QStringList> FRows;
    QStringList FTotals; // empty when no column is totalled
    bool FLandscape = false;
};
