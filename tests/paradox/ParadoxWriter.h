#pragma once
// Paradox tables written for the tests with pxlib's writing functions: fields, records of
// values (texts converted to the table's code page), memo fields in a blob file, a password.
#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

namespace zorel::test {

struct TPxField {
    QString Name;
    char Type;  // pxlib's pxf... code
    int Length; // bytes (Alpha: characters; Date 4, Number 8, Long 4, AutoInc 4, Memo 10+)
};

struct TPxTableSpec {
    std::vector<TPxField> Fields;
    std::vector<std::vector<QVariant>> Rows; // QString, QDate, double, int; null for empty
    int CodePage = 1251;
    QString Password;   // set: the table is encrypted
    QString BlobFile;   // memo fields' file; empty: path with .MB
};

// Writes the table; the test fails (ADD_FAILURE) when pxlib refuses.
void WritePxTable(const QString& path, const TPxTableSpec& spec);

// The fields of the program's order tables, as the old program declared them.
std::vector<TPxField> PxPlNarFields(bool withLaterFields);
std::vector<TPxField> PxKrPrevFields();

} // namespace zorel::test
