// ZOREL: preparing and printing Bulgarian bank payment orders.
#include <QDir>
#include <cstdio>

#include "app/CommandLine.h"
#include "app/DemoData.h"
#include "app/Main.h"
#include "app/ParadoxCommands.h"
#include "platform/db/Database.h"
#include "platform/os/AppFolder.h"
#include "platform/os/TermSignal.h"
#include "platform/ui/Application.h"

namespace {

// The demo orders go into the order tables before the window opens them.
void LoadDemo() {
    const QString dataFolder = ApplicationFolder() + QStringLiteral("data");
    QDir().mkpath(dataFolder);
    TDatabase database;
    database.SetPath(dataFolder);
    const int count = LoadDemoOrders(&database);
    if (count > 0)
        std::fprintf(stdout, "%s\n",
                     QStringLiteral("Заредени са %1 примерни нареждания.")
                         .arg(count)
                         .toLocal8Bit()
                         .constData());
    else
        std::fprintf(stderr, "%s\n",
                     QStringLiteral("Примерните нареждания не са заредени: таблиците вече "
                                    "съдържат нареждания.")
                         .toLocal8Bit()
                         .constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TCommandLine commandLine = ParseCommandLine(arguments);
    if (const int code = RunCommandLine(commandLine); code >= 0)
        return code;

    // The import of old tables writes the window settings through the store, which needs the
    // application object; it shows nothing.
    if (commandLine.Action == TCommandLine::ImportParadox &&
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    InstallBulgarianLocale();
    InstallFontSubstitutions();
    if (commandLine.Action == TCommandLine::ImportParadox)
        return RunParadoxImportCommand(commandLine.File, !commandLine.NoSettings);
    if (commandLine.Demo)
        CallGuarded([] {
            LoadDemo();
            return true;
        });
    // A logout or shutdown that ends the program keeps the settings as closing it does.
    // The handler is in place before the window makes its files: a signal that comes while the
    // window is still being built waits in the pipe until the event loop runs.
    TTermSignal termSignal;
    TMain mainWindow;
    termSignal.OnTerminate = [&mainWindow](int) {
        mainWindow.SaveSettings();
        QCoreApplication::quit();
    };
    mainWindow.show();
    return application.exec();
}
