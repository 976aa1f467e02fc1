#pragma once
// The print preview's own choices, in a toolbar row under the preview's toolbar:
// - the way of printing, "Върху бланка" or "Върху бял лист" (one of the two is checked); a change
//   is remembered in the library's settings file (TovrakSettings.h);
// - "Калибриране", a menu: no calibration page, the calibration page before the orders, or the
//   calibration page alone; not remembered.
// Every change repaints the preview; what the preview then prints follows the options.
#include <QString>
#include <functional>

#include "libs/tovrak/TovrakSettings.h"

class QPrintPreviewDialog;

namespace tovrak {

// options lives as long as the dialog; report shows a message (a choice that could not be
// remembered).
void AddPrintChoices(QPrintPreviewDialog& dialog, TPrintOptions& options,
                     const std::function<void(const QString&)>& report);

} // namespace tovrak
