#pragma once
// The heading of a report, a document and a spreadsheet: which list, which filter and rows, when
// and by whom it was made.
#include <QDateTime>
#include <QString>
#include <QStringList>

struct TReportHeading {
    QString Title; // the list's title: „Бюджетни платежни нареждания“
    QString TopText;  // the caller's text above the table, may be empty
    QString Filter;   // the filter in force; empty for none
    QString Rows;     // which rows: „всички“, „2 маркирани“, a block
    QString DownText; // the caller's text under the table
    QDateTime Made;
    QString Operator; // the login name of the one who made it

    // The title line: Title, else TopText, else „Справка“.
    QString TitleLine() const;
    // The lines under the title: TopText (when the title is not it), „Филтър: …“, „Редове: …“
    // and „Изготвена на … от …“.
    QStringList Lines() const;
};

// The login name of the user running the program.
QString OperatorLogin();
