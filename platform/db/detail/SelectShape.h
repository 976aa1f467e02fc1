#pragma once
// The shape of a select, read from its words (names, literals and comments kept apart): what a
// query needs to know to decide whether its rows can be edited, read by row ids and sorted in
// memory. Not a parser of SQL: anything it does not recognise makes the shape not simple.
#include <QString>

struct TSelectShape {
    // "select <list> from <one table> <rest>": no second table (join, comma), no compound
    // (union, intersect, except), no grouping, no distinct.
    bool Simple = false;
    QString SelectList;         // as written
    QString TableToken;         // as written, quoted or not
    QString Table;              // without its quotes
    QString Rest;               // everything after the table, as written
    bool PlainColumns = false;  // the list is "*" or plain column names
    bool NamesRowId = false;    // the list or the rest name the row id
    bool Ordered = false;       // the rest has an order by
    bool OrdersByPlace = false; // an order by names a column by its place in the list

    // Rows known by their row ids alone: read lazily, sortable in memory.
    bool ByRowIds() const { return Simple && PlainColumns && !NamesRowId && !OrdersByPlace; }
};

TSelectShape ReadSelectShape(const QString& sql);

// A last line "order by <column> [asc|desc]" of a list sorted in memory.
struct TOrderLine {
    bool Valid = false;
    QString Column;
    bool Descending = false;
};

TOrderLine ReadOrderLine(const QString& line);
