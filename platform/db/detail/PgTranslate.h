#pragma once
// The local SQL of the system, turned into PostgreSQL statements. Names of the schema's tables
// and columns are matched without regard to case, as the local SQL does, and quoted as the
// server has them; parameters (:name, ?, ?NNN) become $1, $2, ...; IFNULL is COALESCE, LIKE
// compares without regard to case; an order puts nulls first and texts in code point order, as
// SQLite does; CREATE TABLE and ALTER TABLE take the local column types (Autoinc, int,
// varchar(n), memo, Date, float, boolean, ...).
#include <QString>
#include <QStringList>

class TPgConnection;

namespace pgtranslate {

struct TPgText {
    QString Text;
    // The parameter of each $n, in order: a name for :name, or a 1-based position as text for
    // ? and ?NNN.
    QStringList Parameters;
};

TPgText Translate(TPgConnection& connection, const QString& sql);

// The text of an order line's column, sorted as SQLite sorts it (code point order for texts,
// nulls first ascending).
QString OrderItem(const QString& quotedColumn, bool text, bool descending);

} // namespace pgtranslate
