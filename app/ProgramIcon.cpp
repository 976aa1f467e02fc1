#include "app/ProgramIcon.h"

// The resource is linked from a static library: its initialiser is called by name.
static void InitProgramIconResource() {
    Q_INIT_RESOURCE(Zorel);
}

QIcon ProgramIcon() {
    InitProgramIconResource();
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/zorel-%1.png").arg(size), QSize(size, size));
    return icon;
}
