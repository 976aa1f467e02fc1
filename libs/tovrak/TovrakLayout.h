#pragma once
// Where the orders of a job stand on the paper, in millimetres from the sheet's top-left corner.
//
// Mapping. The box rectangles are given in pixels of the form's picture, which is 640 pixels
// wide. At a scale of 100 % one pixel is MmPerPixel = 0.25 mm: a form is 160 mm wide, the budget
// order 611 px = 152.75 mm high, the credit transfer and the direct debit 421 px = 105.25 mm.
// "Мащаб X" and "Мащаб Y" (percent) stretch the form horizontally and vertically:
//   x = Left + px * 0.25 * ScaleX / 100,   y = Top + slot * formHeight + py * 0.25 * ScaleY / 100
// where formHeight = heightPx * 0.25 * ScaleY / 100 and slot (0-based) is the form's place on
// its sheet. "Отляво" and "Отгоре" (mm) place the first form of every sheet; the next forms of
// the sheet follow directly below it, each at its scaled height, "На стр." of them per sheet.
// With the initial settings (5, 5, 85, 85) a form is 136 mm wide (5 to 141 mm); two budget
// orders end at 5 + 2 * 129.84 = 264.7 mm, two transfers at 5 + 2 * 89.46 = 183.9 mm: both fit
// an A4 sheet (210 x 297 mm) inside ordinary printer margins.
//
// Order of output: every order's copies one after another (order 1 copy 1, order 1 copy 2, ...,
// order 2 copy 1, ...), filling the places of a sheet from the top, then the next sheet.
#include <QRect>
#include <QRectF>
#include <QString>
#include <vector>

#include "libs/paperforms/PaperForms.h"
#include "libs/paperforms/SheetFit.h"
#include "libs/tovrak/TovrakJob.h"

namespace tovrak {

constexpr double MmPerPixel = paperforms::MmPerPixel;

// One printed form: which order, which of its copies, on which sheet and place (all 0-based).
struct TPlacement {
    int Order;
    int Copy;
    int Sheet;
    int Slot;
};

// The most sheets one job may print.
constexpr qint64 MaxSheets = 100000;

// The printed form at a place of the output order (0-based, below orders * copies), computed
// alone so that a job's forms need not be held at once.
TPlacement PlaceForm(qint64 index, int copies, int perSheet);

// Every printed form in output order.
std::vector<TPlacement> PlaceForms(int orders, int copies, int perSheet);

// Number of sheets: orders * copies forms, perSheet to a sheet.
qint64 SheetCount(int orders, int copies, int perSheet);

// The scaled rectangle of the form at the given place of its sheet.
QRectF FormRectMm(const TTovrakJob& job, const paperforms::TPaperForm& form, int slot);

// A box of the form (picture pixels) on paper, inside the form's rectangle.
QRectF BoxRectMm(const TTovrakJob& job, const QRectF& formRectMm, const QRect& boxPx);

// The point size at which printWidth characters of a monospaced font fit the box's width and a
// line fits its height. advanceMmPerPoint and heightMmPerPoint are the font's character advance
// and line height at 1 pt, in mm.
double FitPointSize(const QRectF& boxMm, int printWidth, double advanceMmPerPoint,
                    double heightMmPerPoint);

// The job's order kind as a paper form; the job's kind is 1, 2 or 3.
paperforms::TOrderKind OrderKind(const TTovrakJob& job); // of a job whose kind code was checked

// Empty when every field of the layout has a box on the job's form; else the message naming the
// first field that has none.
QString CheckJobFields(const TTovrakJob& job, const QString& fileName);

// Empty when the job can be printed on A4 sheets; else the message: more than MaxSheets sheets,
// or settings that put any form of a sheet, not only the first, off the sheet (the fullest sheet
// holds PerSheet forms, or all of them when fewer): the message names the setting and the value
// that fits (paperforms::CheckSheet), e.g. "На стр.: най-много 2 бланки с тези мащаби".
QString CheckJobPrintable(const TTovrakJob& job, const QString& fileName);

} // namespace tovrak
