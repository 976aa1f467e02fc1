#include "libs/tovrak/TovrakSettings.h"

#include "platform/base/IniFile.h"
#include "platform/os/AppFolder.h"

namespace tovrak {

namespace {

const char* const Section = "Tovrak";
const char* const FormKey = "Form";

std::optional<TCalibration> ParseCalibration(const QString& text) {
    const QString word = text.trimmed().toLower();
    if (word == QLatin1String("add"))
        return TCalibration::caAdded;
    if (word == QLatin1String("alone"))
        return TCalibration::caAlone;
    return std::nullopt;
}

QString VariableError(const char* name, const QString& value, const char* words) {
    return QString("Непозната стойност \"%1\" на %2 (очаква се %3); нищо не е отпечатано.")
        .arg(value, QLatin1String(name), QLatin1String(words));
}

} // namespace

std::optional<TFormMode> ParseFormMode(const QString& text) {
    const QString word = text.trimmed().toLower();
    if (word == QLatin1String("preprinted"))
        return TFormMode::fmPreprinted;
    if (word == QLatin1String("plain"))
        return TFormMode::fmPlain;
    return std::nullopt;
}

QString FormModeName(TFormMode mode) {
    return mode == TFormMode::fmPlain ? QStringLiteral("plain") : QStringLiteral("preprinted");
}

QString SettingsFileName() {
    return ConfigFolder() + QStringLiteral("/Tovrak.ini");
}

TFormMode ReadFormMode() {
    const TIniFile ini(SettingsFileName());
    return ParseFormMode(ini.ReadString(Section, FormKey, QString()))
        .value_or(TFormMode::fmPreprinted);
}

QString SettingsFileFault() {
    const TIniFile ini(SettingsFileName());
    if (ini.ReadError().isEmpty())
        return QString();
    return QString("Файлът с настройките на печата %1 %2: премахнете го. Нищо не е отпечатано.")
        .arg(SettingsFileName(), ini.ReadError());
}

void WriteFormMode(TFormMode mode) {
    TIniFile ini(SettingsFileName());
    ini.WriteString(Section, FormKey, FormModeName(mode));
}

std::variant<TPrintOptions, QString> OptionsFromEnvironment() {
    TPrintOptions options;
    if (!qEnvironmentVariableIsEmpty("TOVRAK_FORM")) {
        const QString value = qEnvironmentVariable("TOVRAK_FORM");
        const std::optional<TFormMode> form = ParseFormMode(value);
        if (!form)
            return VariableError("TOVRAK_FORM", value, "preprinted или plain");
        options.Form = *form;
    } else {
        if (const QString fault = SettingsFileFault(); !fault.isEmpty())
            return fault;
        options.Form = ReadFormMode();
    }
    if (!qEnvironmentVariableIsEmpty("TOVRAK_CALIBRATION")) {
        const QString value = qEnvironmentVariable("TOVRAK_CALIBRATION");
        const std::optional<TCalibration> calibration = ParseCalibration(value);
        if (!calibration)
            return VariableError("TOVRAK_CALIBRATION", value, "add или alone");
        options.Calibration = *calibration;
    }
    return options;
}

} // namespace tovrak
