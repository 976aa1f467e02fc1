#pragma once
// What every output of the reports library is made of: the dataset's visible fields as columns
// (label, share of the width, alignment, kind of value) and a walk over its records giving each
// cell's shown text and typed value.
#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class TDataSet;
class TField;

struct TReportColumn {
    TField* Field;
    QString Label;
    int Width;  // characters, from the field's display width
    bool Right; // numbers stand right
    bool Total; // money: a total line sums it
    enum TKind { Text, Number, Integer, Date } Kind;
    QString Format; // the field's display format
};

class TReportTable {
public:
    explicit TReportTable(TDataSet& dataSet);

    const std::vector<TReportColumn>& Columns() const { return FColumns; }
    // The sum of the Width of all columns.
    int TotalWidth() const;

    // Calls row(index) for every record, first to last, with the cursor on that record. The
    // dataset's controls are disabled meanwhile and its record is restored afterwards.
    void ForEachRecord(const std::function<void(int index)>& row) const;
    // The cell as the grid shows it.
    static QString CellText(const TReportColumn& column);
    // Totals of the Total columns over all records (0 for the others), in column order.
    std::vector<double> Totals() const;
    bool HasTotals() const;
    // A total written in the column's display format.
    static QString TotalText(const TReportColumn& column, double value);

private:
    TDataSet& FDataSet;
    std::vector<TReportColumn> FColumns;
};
