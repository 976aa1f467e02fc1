#pragma once
// Paints the orders of a job onto a printer (a real printer, a PDF file or the print preview),
// at the places of TovrakLayout.h. Text is Liberation Mono (metric twin of "Courier New"),
// sized per box so that a value of its full print width fits the box.
#include <QString>
#include <functional>

#include "libs/tovrak/TovrakJob.h"
#include "libs/tovrak/TovrakSettings.h"

class QPrinter;

namespace tovrak {

// Prepares a printer for the job: A4 portrait, coordinates from the paper's corner, no margins.
void SetupPrinter(QPrinter& printer);

// Paints every sheet of the job, the calibration page first when the options ask for it (or only
// it). Onto pre-printed forms, the form's picture is drawn faintly behind the orders only when the
// printer is painting the print preview, never on paper or into a PDF file; on plain paper the
// whole form is drawn as vectors behind each order's values. Returns an empty string, or the
// message when painting could not start (a PDF file that cannot be written).
// `progress`, when given, hears how many forms of how many are painted, now and then; when it
// answers false, painting stops there (a real printer's job is aborted).
QString PaintTovrakJob(const TTovrakJob& job, QPrinter& printer, const TPrintOptions& options,
                       const std::function<bool(int done, int total)>& progress = {});

} // namespace tovrak
