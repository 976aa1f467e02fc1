#pragma once
// Where the forms stand on an A4 sheet, in millimetres from its top-left corner, and which print
// settings keep every form of a sheet on it. At a scale of 100 % one pixel of a form's picture is
// MmPerPixel on paper; "Мащаб X" and "Мащаб Y" (percent) stretch a form, "Отляво" and "Отгоре"
// (mm) place the first form of a sheet and the next ones follow directly below it, each at its
// scaled height. A form fits when its whole rectangle lies on the sheet.
#include <optional>

#include "libs/paperforms/PaperForms.h"

namespace paperforms {

constexpr double MmPerPixel = 0.25;
constexpr double SheetWidthMm = 210;
constexpr double SheetHeightMm = 297;

// The print settings that place the forms of a sheet.
struct TSheetSettings {
    int Left = 0;     // "Отляво", mm
    int Top = 0;      // "Отгоре", mm
    int ScaleX = 100; // "Мащаб X", percent
    int ScaleY = 100; // "Мащаб Y", percent
    int PerSheet = 1; // "На стр.", forms one below the other
};

// The scaled size of a form, mm.
double FormWidthMm(const TPaperForm& form, int scaleX);
double FormHeightMm(const TPaperForm& form, int scaleY);

// How many forms stand one below the other from `top` down to the sheet's bottom edge; 0 when
// not even one does (a negative top included).
int FormsThatFit(const TPaperForm& form, int top, int scaleY);

enum class TSheetSetting { ssLeft, ssTop, ssScaleX, ssScaleY, ssPerSheet };

// The setting that puts a form off the sheet and the value it may take at most (or, with
// AtLeast, at least) with the other settings as they are.
struct TSheetFault {
    TSheetSetting Setting;
    int Value; // as set
    int Limit;
    bool AtLeast = false;
};

// Nothing when `forms` forms (at most PerSheet of them: the forms of the fullest sheet) all lie on
// the sheet. Else the first fault in this order: "Отляво" or "Отгоре" below 0; the form's width
// past the right edge ("Отляво" when a smaller left offset is enough, else "Мащаб X"); one form's
// height past the bottom edge (likewise "Отгоре" or "Мащаб Y"); the forms below the first past the
// bottom edge ("На стр.", with the number that fits).
std::optional<TSheetFault> CheckSheet(const TPaperForm& form, const TSheetSettings& settings,
                                      int forms);

} // namespace paperforms
