#pragma once
// Paradox tables written for the tests with pxlib's writing functions: fields, records of
// values (texts converted to the table's code page), memo fields in a blob file, a password.
#include <QDate>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace zorel::test {

struct TPxField {
    QString Name;
    char Type;  // pxlib's pxf... code
    int Length; // bytes (Alpha: characters; Date 4, Number 8, Long 4, AutoInc 4, Memo 10+)
};

struct TPxTableSpec {
    TPxTableSpec(std::vector<TPxField> fields, std::vector<std::vector<QVariant>> rows,
                 int codePage = 1251, QString password = QString())
        : Fields(std::move(fields)), Rows(std::move(rows)), CodePage(codePage),
          Password(std::move(password)) {}
    std::vector<TPxField> Fields;
    std::vector<std::vector<QVariant>> Rows; // QString, QDate, double, int; null for empty
    int CodePage;
    QString Password; // set: the table is encrypted
    QString BlobFile; // memo fields' file; empty: path with .MB
};

// Writes the table; std::runtime_error when pxlib refuses.
void WritePxTable(const QString& path, const TPxTableSpec& spec);

// The fields of the program's order tables, as the old program declared them.
std::vector<TPxField> PxPlNarFields(bool withLaterFields);
std::vector<TPxField> PxKrPrevFields();
// A row of PxKrPrevFields: a credit transfer of `amount` euro to `recipient`, ordered on `date` and
// carried out the day after.
std::vector<QVariant> PxKrPrevRow(int id, const QString& recipient, double amount,
                                  const QDate& date = QDate(2026, 12, 21));

} // namespace zorel::test
