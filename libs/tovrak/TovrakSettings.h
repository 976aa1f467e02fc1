#pragma once
// How the library prints: onto pre-printed forms or on plain paper, and with or without the
// calibration page. The way of printing is remembered between runs in the library's own settings
// file, Tovrak.ini in the configuration folder ($XDG_CONFIG_HOME/zorel):
//   [Tovrak]
//   Form=preprinted      (or plain)
// Scripts choose without the preview through the environment:
//   TOVRAK_FORM=preprinted | plain          instead of the remembered way
//   TOVRAK_CALIBRATION=add | alone          a calibration page before the orders, or only it
#include <QString>
#include <optional>
#include <variant>

namespace tovrak {

enum class TFormMode {
    fmPreprinted, // "Върху бланка": the values only, onto the bank's pre-printed form
    fmPlain       // "Върху бял лист": the whole form drawn, with the values in it
};

enum class TCalibration {
    caNone,  // the orders only
    caAdded, // the calibration page, then the orders
    caAlone  // the calibration page only
};

struct TPrintOptions {
    TFormMode Form = TFormMode::fmPreprinted;
    TCalibration Calibration = TCalibration::caNone;
};

// "preprinted" or "plain", as the settings file and TOVRAK_FORM spell them; nullopt for any other
// text (compared without regard to case and surrounding blanks).
std::optional<TFormMode> ParseFormMode(const QString& text);
QString FormModeName(TFormMode mode);

// The settings file's full name; the configuration folder is created when missing.
QString SettingsFileName();

// The remembered way; fmPreprinted when the file, the key or a known value is missing, and when
// the settings file is not a regular one (never waited on).
TFormMode ReadFormMode();

// Empty when the settings file is a regular file or missing; else the message that names it and
// what it is (a named pipe, a device, a folder).
QString SettingsFileFault();

// Remembers the way. Throws std::runtime_error with the file's name when it cannot be written.
void WriteFormMode(TFormMode mode);

// The options of this run: TOVRAK_FORM when set and not empty, else the remembered way;
// TOVRAK_CALIBRATION when set and not empty. A value of either variable that is not one of its
// words comes back as the message, and so does a settings file that is not a regular one when
// the remembered way is to be read (SettingsFileFault).
std::variant<TPrintOptions, QString> OptionsFromEnvironment();

} // namespace tovrak
