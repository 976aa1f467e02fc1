// Fuzz target: any stored text, applied as each of the ten kinds to a form with one component
// of every kind. A restore may skip entries; nothing may escape, crash or hang.
#include <QApplication>
#include <QLocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/store/StoreTestForm.h"

namespace {

QApplication* Application = nullptr;
zorel::test::TStoreTestForm* Form = nullptr;

// Frees the form and the application at the process's end, before the globals of Qt that were
// made while they were made.
void Free() {
    delete Form;
    delete Application;
}

// Made on the first input, as both libFuzzer and the corpus replay call only the entry point.
zorel::test::TStoreTestForm& TheForm() {
    if (!Form) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "store_fuzz";
        static char* argv[] = {name, nullptr};
        Application = new QApplication(argc, argv);
        QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
        Form = new zorel::test::TStoreTestForm;
        std::atexit(Free);
    }
    return *Form;
}

} // namespace

// Under libFuzzer the form is made before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TheForm();
    return 0;
}

// What fontconfig keeps for the process when a control first needs a font is not a leak of an
// input (the leak checker reads this hook of its own).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte chooses AddAllVisibleFields; the rest is the text, as UTF-8.
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    zorel::test::RestoreAllKinds(TheForm(), text, data[0] & 1);
    return 0;
}
