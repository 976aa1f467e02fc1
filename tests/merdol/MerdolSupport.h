#pragma once
// Helpers of the reports library's tests: outside programs that read the outputs back, and the
// tables the tests report on.
#include <QString>
#include <QStringList>
#include <vector>

class TField;
class TkbmMemTable;

namespace zorel::test {

// Runs a program and returns its standard output; empty when it cannot be started.
QString RunTool(const QString& program, const QStringList& args, int timeoutMs = 60000);
// One entry of a zip package, as text.
QString ZipEntry(const QString& file, const QString& entry);

// A word of a PDF page as pdftotext -bbox reads it, in points from the page's top left.
struct TPdfWord {
    int Page; // from 0
    double XMin, YMin, XMax, YMax;
    QString Text;
};
std::vector<TPdfWord> PdfWords(const QString& pdf);
// The text of one page (from 1), laid out.
QString PdfPageText(const QString& pdf, int page);
int PdfPages(const QString& pdf);

// The budget list's 28 columns as the grid shows them (names "f0" to "f27", kinds, labels,
// formats): defined, created and opened in the table; its fields in column order.
std::vector<TField*> CreateBudgetColumns(TkbmMemTable& table);
// The budget list's 28 columns as the grid shows them (labels, kinds, formats), with rows of
// long recipients, IBANs, dates written with month names and amounts in two currencies; row
// longRow holds a recipient of some 5,000 characters. Field names as the budget table's: "f4" is
// the recipient, "f9" the currency, "f10" the amount.
void FillBudgetLikeTable(TkbmMemTable& table, int rows, int longRow = -1);
// The IBAN of row i in FillBudgetLikeTable.
QString BudgetIban(int i);

// An amount as the report shows it in cents ("1234,57" is 123457).
long long Cents(const QString& shown);

} // namespace zorel::test
