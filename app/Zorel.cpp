// ZOREL: preparing and printing Bulgarian bank payment orders.
#include "app/Main.h"
#include "platform/ui/Application.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    InstallBulgarianLocale();
    InstallFontSubstitutions();
    TMain mainWindow;
    mainWindow.show();
    return application.exec();
}
