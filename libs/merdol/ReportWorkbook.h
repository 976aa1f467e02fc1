#pragma once
// The spreadsheet: an .xlsx workbook with the heading, the header row bold and frozen, numbers as
// numbers in the fields' formats (the values as shown), dates as dates and total lines per
// currency. Written row by row in constant memory.
#include <QString>

#include "libs/merdol/ReportHeading.h"
#include "libs/merdol/ReportTable.h"

// The heading's lines stand above the header row. tempFolder holds libxlsxwriter's temporary
// files. Written whole or not at all: false with error set on failure or when progress stopped
// it.
bool WriteReportWorkbook(const TReportTable& table, const TReportHeading& heading,
                         const QString& fileName, const QString& tempFolder, QString* error,
                         const TReportProgress& progress = {});

// An Excel number format for a display format: "0.00" stays, date letters become Excel's.
QString ExcelFormat(const QString& displayFormat, bool date);
