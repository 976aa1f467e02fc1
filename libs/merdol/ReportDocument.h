#pragma once
// The editable document: the report as an OpenDocument text (.odt) with the heading above the
// table, the header row repeated on every page, the total lines per currency, the text under the
// table and "стр. N от M" at the foot; turned when the table is wide. A list wider than a turned
// page at the smallest font goes on in further tables, on pages of their own, each beginning
// with the key column, as the printed report's sheets do. The document is written
// as it goes (two walks over the records: one to measure, one to write), so that its size does
// not hold memory.
#include <QString>

#include "libs/merdol/ReportHeading.h"
#include "libs/merdol/ReportTable.h"

// Writes the document whole or not at all; false with error set when it cannot be written or
// progress stopped it.
bool WriteReportDocument(const TReportTable& table, const TReportHeading& heading,
                         const QString& fileName, QString* error,
                         const TReportProgress& progress = {});
