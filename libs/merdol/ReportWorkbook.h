#pragma once
// The spreadsheet: an .xlsx workbook with the header row bold and frozen, numbers as numbers in
// the fields' formats, dates as dates and a total line. Written row by row in constant memory.
#include <QString>

class TReportTable;

// tempFolder holds libxlsxwriter's temporary files. False with error set on failure.
bool WriteReportWorkbook(const TReportTable& table, const QString& title, const QString& fileName,
                         const QString& tempFolder, QString* error);

// An Excel number format for a display format: "0.00" stays, date letters become Excel's.
QString ExcelFormat(const QString& displayFormat, bool date);
