#pragma once
// Orders in and out as CSV, as spreadsheet programs in Bulgaria open it: UTF-8 with a byte-order
// mark, ';' between values, a header of the field labels, dates as dd.MM.yyyy, amounts with a
// decimal comma, a value quoted when it holds ';', '"', a line break or blanks at its ends.
//
// Reading also takes Windows-1251 and ','; the columns are matched by label or field name in any
// order (a label that two fields share, such as the budget order's „Вид плащане“, goes to them in
// turn), missing ones are left empty. Every row is checked as the edit form checks it; nothing is
// written while any row has a fault.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "app/OrderTables.h"
#include "platform/db/DataSet.h"

class TDatabase;

namespace ordercsv {

// An order kind from its table name (PlNarData, KrPrevData, DirDebData) or its short name
// (budget, credit, debit), case ignored.
std::optional<TOrderKind> KindFromName(const QString& name);
// "budget (PlNarData), credit (KrPrevData), debit (DirDebData)"
QString KindNames();

// The CSV text of the given records of a dataset of that kind's fields (in that order), or of
// all its records when rows is empty. The dataset comes back to the record that was current.
// count, when given, gets the number of orders written.
QByteArray Export(TDataSet& data, TOrderKind kind, const std::vector<TBookmark>& rows = {},
                  int* count = nullptr);
// Every order of the kind's table, in ID order.
QByteArray ExportTable(TDatabase& database, TOrderKind kind, int* count = nullptr);

struct TFault {
    int Line = 0;   // of the file, 1 for the header
    int Column = 0; // 1 for the first; 0 when the fault is the whole row's
    QString Field;  // the field's label, empty when the fault is not a field's
    QString Text;
};
// "ред 3, колона 5 („IBAN получател“): Некоректен IBAN!", one fault a line.
QString FaultsText(const std::vector<TFault>& faults);

struct TRow {
    int Line = 0;
    std::vector<QVariant> Values; // one per field of the kind after ID; null when empty
};
struct TParsed {
    std::vector<TRow> Rows;
    std::vector<TFault> Faults;
};
// Decodes, splits and checks a file's bytes.
TParsed Parse(const QByteArray& bytes, TOrderKind kind);

struct TImportResult {
    int Added = 0;
    std::vector<int> DuplicateLines; // rows that were already there, skipped
    std::vector<TFault> Faults;      // when not empty nothing was written
};
// Asked, before anything is written, whether the rows already there (their file lines) are
// added too.
using TKeepDuplicates = std::function<bool(const std::vector<int>& lines)>;
// Parses, checks, finds the rows already in the table (same date, recipient's IBAN, amount and
// reason; also a row repeating an earlier one of the file) and drops them unless keepDuplicates
// says otherwise, makes a before-import copy of the order file and adds the rest in one
// transaction. progress(added) is called after each row. A database error escapes with nothing
// written.
TImportResult Import(TDatabase& database, TOrderKind kind, const QByteArray& bytes,
                     const TKeepDuplicates& keepDuplicates,
                     const std::function<void(int)>& progress = {});
inline TImportResult Import(TDatabase& database, TOrderKind kind, const QByteArray& bytes,
                            bool keepDuplicates, const std::function<void(int)>& progress = {}) {
    return Import(
        database, kind, bytes, [keepDuplicates](const std::vector<int>&) { return keepDuplicates; },
        progress);
}

} // namespace ordercsv
