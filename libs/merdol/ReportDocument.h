#pragma once
// The editable document: the report's table as an OpenDocument text, with the title above and
// the text under the table.
#include <QString>

class TReportTable;

// Writes the document; false with error set when it cannot be written.
bool WriteReportDocument(const TReportTable& table, const QString& topText, const QString& downText,
                         const QString& fileName, QString* error);
