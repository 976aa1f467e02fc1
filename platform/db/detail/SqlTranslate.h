#pragma once
// The local SQL of the system, turned into SQLite statements: an ALTER TABLE with several
// ADD COLUMN clauses becomes one ALTER TABLE per column; CREATE TABLE accepts a table given
// as a file name or path ("C:\dir\Name.db" is the table Name) and the column types Autoinc,
// int, char(n), varchar(n), blob(n,m), memo, Date, float and boolean.
#include <QStringList>

namespace sqltranslate {

QStringList Translate(const QString& sql);

// Splits a list at the commas outside parentheses and quotes.
QStringList SplitTopLevel(const QString& text, QChar separator = ',');

// A name without its quotes ("name", [name] or `name`) and the blanks around it.
QString Unquote(QString name);

} // namespace sqltranslate
