#pragma once
// What each kind of control stores: the texts CollectKinds builds from a form and the restorers
// that apply them again. Kinds 1 to 6 end each entry with ";", kinds 7 to 10 with ";" and a
// carriage return. Entries naming a component that is gone are skipped. A damaged entry (a grid
// column of a field the dataset lacks, a number that does not read, a component of another kind,
// a text cut short) is skipped alone and told in TRestoreSkips: the rest of its kind and the
// other kinds are still applied. Restorers never throw for what a text holds.
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class TForm;

// What a restore left out: the components whose stored entry was not applied whole, and one line
// per skipped item, for standard error.
struct TRestoreSkips {
    QStringList Components;
    QStringList Notes;
    void Skip(const QString& component, const QString& note);
    bool IsEmpty() const { return Notes.isEmpty(); }
};

// The texts of kinds 1 to 10 (index 0 unused), from the form's components in their order.
using TKindTexts = std::array<QString, 11>;
TKindTexts CollectKinds(const TForm& form);

// Restorers: what they skipped goes to skips when given.
void RestoreSplitters(TForm& form, const QString& text);
void RestoreFields(TForm& form, const QString& text, bool addAllVisibleFields,
                   TRestoreSkips* skips = nullptr);
void RestoreCheckBoxses(TForm& form, const QString& text);
void RestoreRadioGroups(TForm& form, const QString& text);
void RestoreRadioButtons(TForm& form, const QString& text);
void RestorePageControls(TForm& form, const QString& text);
void RestoreDateTime(TForm& form, const QString& text, TRestoreSkips* skips = nullptr);
void RestoreComboBox(TForm& form, const QString& text);
void RestoreFindFirstNextAdv(TForm& form, const QString& text, TRestoreSkips* skips = nullptr);
void RestoreDialogs(TForm& form, const QString& text);
// The restorer of kind 1 to 10.
void RestoreKind(TForm& form, int kind, const QString& text, bool addAllVisibleFields,
                 TRestoreSkips* skips = nullptr);

// One entry of a kind's text with the name of its component (a text cut short ends in an entry
// without its terminator).
struct TKindEntry {
    QString Name;
    QString Text;
};
QList<TKindEntry> KindEntries(int kind, const QString& text);
// The text to write for a kind whose stored entries for the skipped components were not applied:
// such a component's stored entries are written again as they were unless its entries now
// differ from the baseline (its entries right after the restore), that is, unless the operator
// changed it. Stored entries of skipped components that the form no longer has are kept at the
// end.
QString KeepSkippedEntries(int kind, const QString& current, const QString& baseline,
                           const QString& stored, const QStringList& skipped);

// A colour as the form resources write it: red in the low byte, then green, then blue, read as a
// signed 32-bit number. Negative values are system colours (0x80000000 + index): the ones the
// grids use map to the palette, any other to the window colour.
int ColorValue(const QColor& color);
QColor ColorOfValue(int value);

// Dates of kind DateTime in the program locale's short format with a four-digit year
// ("11.01.2005 г."). Reading takes the year in two or four digits, a two-digit one as 1950 to
// 2049 (the texts of older versions); an invalid date when the text does not read.
QString ShortDateText(const QDate& date);
QDate ReadShortDate(const QString& text);
QString LongTimeText(const QTime& time);
QTime ReadLongTime(const QString& text);
