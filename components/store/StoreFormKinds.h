#pragma once
// What each kind of control stores: the texts CollectKinds builds from a form and the restorers
// that apply them again. Kinds 1 to 6 end each entry with ";", kinds 7 to 10 with ";" and a
// carriage return. Entries naming a component that is gone are skipped; a Fields, DateTime or
// FindFirstNextAdv text that cannot be applied abandons the restore with EStoreRestore.
#include <QColor>
#include <QDate>
#include <QString>
#include <array>
#include <stdexcept>

class TForm;

// A restore that cannot go on; Load ends there with false.
class EStoreRestore : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The texts of kinds 1 to 10 (index 0 unused), from the form's components in their order.
using TKindTexts = std::array<QString, 11>;
TKindTexts CollectKinds(const TForm& form);

void RestoreSplitters(TForm& form, const QString& text);
void RestoreFields(TForm& form, const QString& text, bool addAllVisibleFields);
void RestoreCheckBoxses(TForm& form, const QString& text);
void RestoreRadioGroups(TForm& form, const QString& text);
void RestoreRadioButtons(TForm& form, const QString& text);
void RestorePageControls(TForm& form, const QString& text);
void RestoreDateTime(TForm& form, const QString& text);
void RestoreComboBox(TForm& form, const QString& text);
void RestoreFindFirstNextAdv(TForm& form, const QString& text);
void RestoreDialogs(TForm& form, const QString& text);
// The restorer of kind 1 to 10.
void RestoreKind(TForm& form, int kind, const QString& text, bool addAllVisibleFields);

// A colour as the form resources write it: red in the low byte, then green, then blue, read as a
// signed 32-bit number. Negative values are system colours (0x80000000 + index): the ones the
// grids use map to the palette, any other to the window colour.
int ColorValue(const QColor& color);
QColor ColorOfValue(int value);

// Dates of kind DateTime in the program locale's short format ("11.01.05 г."); reading takes a
// two-digit year as 1950 to 2049. An invalid date when the text does not read.
QString ShortDateText(const QDate& date);
QDate ReadShortDate(const QString& text);
QString LongTimeText(const QTime& time);
QTime ReadLongTime(const QString& text);
