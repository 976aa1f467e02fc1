// Fuzz target: any stored text, applied as each of the ten kinds to a form with one component
// of every kind. A restore may be abandoned (EStoreRestore); nothing else may escape, crash or
// hang.
#include <QApplication>
#include <QLocale>
#include <cstddef>
#include <cstdint>

#include "tests/store/StoreTestForm.h"

namespace {
// Made once and never freed: libFuzzer ends the process with exit(), after Qt's own globals.
QApplication* Application = nullptr;
zorel::test::TStoreTestForm* Form = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int appArgc = 1;
    static char* appArgv[] = {(*argv)[0], nullptr};
    Application = new QApplication(appArgc, appArgv);
    QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    Form = new zorel::test::TStoreTestForm;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte chooses AddAllVisibleFields; the rest is the text, as UTF-8.
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    zorel::test::RestoreAllKinds(*Form, text, data[0] & 1);
    return 0;
}
