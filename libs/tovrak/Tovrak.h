#pragma once
// The printing library libTovrak.so: its one exported entry point.
//
// PrintStandartTovrak(fileName) reads the print job file (TovrakJob.h) and prints its orders onto
// the banks' paper forms, placed as TovrakLayout.h describes. It returns when printing is done.
// - Normally it shows a print preview, each order over a faint picture of its paper form; from
//   there the operator prints to any installed printer or to a PDF file. The picture is never
//   printed. The preview's toolbar chooses between printing onto pre-printed forms (the values
//   only) and on plain paper (the whole form drawn, with the values), and adds a calibration page
//   (TovrakSettings.h, TovrakCalibration.h).
// - When the environment variable TOVRAK_PDF names a file, it writes the A4 PDF there without
//   showing anything (no picture); TOVRAK_FORM and TOVRAK_CALIBRATION then make the choices.
// - A faulty job file is reported in one Bulgarian message box (with TOVRAK_PDF, on stderr, and no
//   PDF is written); nothing is printed.
// Host processes: without an application object it makes a QApplication for the call and destroys
// it afterwards (with TOVRAK_PDF on the offscreen platform, so no display is needed). A host whose
// application object is not a QApplication gets the message on stderr and no preview; a
// QGuiApplication still suffices for TOVRAK_PDF.

extern "C" {

// fileName: the job file's name, a null-terminated 8-bit string in the local encoding.
__attribute__((visibility("default"))) void PrintStandartTovrak(const char* fileName);

using TPrintStandartTovrak = void (*)(const char* fileName);
}
