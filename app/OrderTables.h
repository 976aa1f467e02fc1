#pragma once
// The order kinds, one row each, and their tables: fields with labels, display formats and print
// widths, the list queries and the edit tables built from them. The kind's paper form (job code,
// picture, boxes) is paperforms::PaperForm(kind).
#include <memory>
#include <span>

#include "libs/paperforms/PaperForms.h"
#include "platform/db/FieldType.h"

#include <QString>

class TDataSet;
class TDataSource;
class TField;
class TTable;
class TQuery;
class TDatabase;
class TPaperFormEdit;

struct TOrderField {
    const char* Name; // as the datasets spell it; the table definition uses upper case
    TFieldType DataType;
    int Size;
    const char* DisplayLabel;
    const char* DisplayFormat;
    int PrintWidth; // the field's Tag: its characters in the print job file
};

using TOrderKind = paperforms::TOrderKind;

// What differs between the order kinds in the program; a new kind is a new row here and in
// the paper forms of paperforms.
struct TOrderKindInfo {
    TOrderKind Kind;
    const char* TableName;
    std::span<const TOrderField> Fields; // ID first
    const char* PageCaption;             // the main window's tab of its list
    const char* AddCaption;              // the edit form's caption for a new order
    const char* EditCaption;             // and for an order being edited
    std::unique_ptr<TPaperFormEdit> (*MakeEditForm)(TDataSource* source);
};

// The kinds in the order of the main window's pages.
std::span<const TOrderKindInfo> OrderKinds();
const TOrderKindInfo& OrderKindInfo(TOrderKind kind);

std::span<const TOrderField> OrderFields(TOrderKind kind);
const char* OrderTableName(TOrderKind kind);

// The text a field's value takes in the print job file: a date in its display format, an amount
// in the digits its words are formed from (bgbank::StoredAmountDigits: two decimals, rounded
// half up, decimal comma), anything else as text without surrounding blanks.
QString PrintText(const TField& field);
// Empty when a value of the field can be printed in its print width (an amount as PrintText
// writes it); else what is wrong with it (an amount also must not be negative).
QString PrintFault(const TField& field, const QVariant& value);

// Declares the persistent fields of a list query or an edit table, ID first and hidden. An amount
// that cannot be printed is refused when it is assigned.
void DeclareOrderFields(TDataSet& dataSet, TOrderKind kind, bool idReadOnly);
// The edit table: its name, stored field definitions (upper-case names) and the index on ID.
void DefineEditTable(TTable& table, TOrderKind kind, TDatabase* database);
// The list query: "select * from <table>", an empty where line and an empty sort line.
void DefineListQuery(TQuery& query, TOrderKind kind, TDatabase* database);

// True when the budget table has the fields f24-f27 of the current form; AddPlNarDataFields adds
// them to a table of an older version.
bool PlNarDataHasCurrentFields(TDatabase& database);
void AddPlNarDataFields(TDatabase& database);
// The indexes the lists' filters and sorts read, made where they are missing.
void CreateOrderIndexes(TDatabase& database);
// True when every one of those indexes is there.
bool OrderIndexesExist(TDatabase& database);
// The select of the recipient list: every F4 of the three order tables once, in SQLite's order
// of a union. Where the recipient indexes are there it walks them from value to value instead
// of reading every order.
QStringList RecipientListSql(TDatabase& database);
