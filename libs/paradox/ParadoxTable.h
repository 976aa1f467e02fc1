#pragma once
// One Paradox table (.DB) read through pxlib: its fields, its records as values, the texts
// converted from the table's code page, memo fields from the blob file (.MB) beside it.
#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>
#include <vector>

namespace paradox {

// What is wrong with a table file, in Bulgarian, ready for the operator.
class EParadoxError : public std::runtime_error {
public:
    explicit EParadoxError(const QString& message)
        : std::runtime_error(message.toStdString()), Message(message) {}
    QString Message;
};

enum class TColumnKind { Text, Date, Number, Integer, Logical, Memo, Other };

struct TParadoxField {
    QString Name;
    TColumnKind Kind;
    int Length;   // in bytes, as the table declares it
    int TypeCode; // pxlib's pxf... code, named in messages
};

class TParadoxTable {
public:
    // Opens the table; EParadoxError when the file is missing, not a data table (a primary
    // index .PX, a foreign file), damaged or cut short, protected by a password, in a code page
    // this machine cannot convert, or has memo fields and no blob file beside it.
    explicit TParadoxTable(const QString& path);
    ~TParadoxTable();
    TParadoxTable(const TParadoxTable&) = delete;
    TParadoxTable& operator=(const TParadoxTable&) = delete;

    const std::vector<TParadoxField>& Fields() const { return FFields; }
    // The index of a field by name without regard to case; -1 when absent.
    int FieldIndex(const QString& name) const;
    int RecordCount() const { return FRecordCount; }
    // The DOS code page in the header (1251 for Cyrillic Windows; 0 when none was written).

    // The values of record number index (0 first), one per field: QString for text and memo,
    // QDate, double, qlonglong, bool; a null QVariant for an empty value. EParadoxError when the
    // record cannot be read.
    std::vector<QVariant> Record(int index);

private:
    struct TState;
    std::unique_ptr<TState> F;
    std::vector<TParadoxField> FFields;
    int FRecordCount = 0;
};

// The name of pxlib's field type code, for messages ("Alpha", "Date", ...).
QString FieldTypeName(int typeCode);

} // namespace paradox
