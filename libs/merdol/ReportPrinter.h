#pragma once
// The printable report: the title, the table with its header on every page, the total line, the
// text under the table and "стр. N от M" at the foot of each page; landscape when the columns do
// not fit upright.
#include <QString>
#include <QStringList>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class TReportTable;

class TReportPrinter {
public:
    TReportPrinter(const TReportTable& table, QString topText, QString downText);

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
    TLayout Measure(QPrinter& printer) const;
    void PaintPage(QPainter& p, const TLayout& layout, int page) const;

    const TReportTable& FTable;
    QString FTopText;
    QString FDownText;
    std::vector<QStringList> FRows;
    QStringList FTotals; // empty when no column is totalled
    bool FLandscape = false;
};
