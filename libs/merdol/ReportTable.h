#pragma once
// What every output of the reports library is made of: the columns the grid showed, in its
// order (label, alignment, kind of value, whether it is totalled or never wrapped), a walk over
// the records giving each cell's shown text, and the exact totals per currency.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "libs/merdol/ReportDecimal.h"

class TDataSet;
class TField;

// Told the work done and the whole; false stops the work.
using TReportProgress = std::function<bool(int done, int total)>;

struct TReportColumn {
    TField* Field;
    QString Label;
    int Width;  // characters, from the field's display width
    bool Right; // numbers stand right
    bool Total; // money: the total lines sum it
    enum TKind { Text, Number, Integer, Date } Kind;
    QString Format; // the field's display format
    bool Whole;     // never wrapped: numbers, dates and codes such as IBANs
};

// What the caller tells about the columns.
struct TReportOptions {
    // The field names of the columns in their order; empty for every visible field in field
    // order. Names the dataset lacks are skipped.
    QStringList Fields;
    // The column repeated at the left of pages that continue a wide table; empty (or a field
    // that is not a column) for the first column.
    QString KeyField;
    // The field holding each record's currency; totals are kept apart per currency. It need not
    // be a column.
    QString CurrencyField;
};

class TReportTable {
public:
    explicit TReportTable(TDataSet& dataSet, const TReportOptions& options = {});

    const std::vector<TReportColumn>& Columns() const { return FColumns; }
    // The index of the column repeated on continuation pages.
    int KeyColumn() const { return FKeyColumn; }
    // The records there are to walk.
    int RecordCount() const;

    // Calls row(index) for every record, first to last, with the cursor on that record, until
    // row returns false. The dataset's controls are disabled meanwhile and its record is
    // restored afterwards. False when row stopped the walk.
    bool ForEachRecord(const std::function<bool(int index)>& row) const;
    // The cell as the grid shows it, on the current record; control characters but the line
    // break become spaces.
    static QString CellText(const TReportColumn& column);
    // The current record's currency: the currency field's text in capitals, empty without one.
    QString Currency() const;
    // Whether some column is totalled.
    bool HasTotals() const;

private:
    TDataSet& FDataSet;
    std::vector<TReportColumn> FColumns;
    int FKeyColumn = 0;
    TField* FCurrency = nullptr;
};

// The totals of a report: per currency, in the order the currencies first appear, the number of
// records and the exact sum of every totalled column of what the cells show.
class TReportTotals {
public:
    struct TLine {
        QString Currency;
        long long Count = 0;
        std::vector<TDecimalSum> Sums; // per column; empty sums for the columns not totalled
    };

    explicit TReportTotals(const std::vector<TReportColumn>& columns) : FColumns(&columns) {}
    // Adds one record by its currency and the texts its cells show.
    void Add(const QString& currency, const std::function<QString(int column)>& cell);
    const std::vector<TLine>& Lines() const { return FLines; }
    // "<word> EUR (3 бр.)", or "<word> (3 бр.)" without a currency.
    static QString Caption(const QString& word, const TLine& line);
    // A total column's text on a line; empty for the other columns.
    QString Text(const TLine& line, int column) const;

private:
    const std::vector<TReportColumn>* FColumns;
    std::vector<TLine> FLines;
};
