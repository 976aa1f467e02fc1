// Moving in from the old program: its tables and window settings from a folder.
#include <QFileDialog>

#include "app/Main.h"
#include "app/ParadoxCommands.h"

void TMain::N14Click() {
    if (RefusedReadOnly())
        return;
    const QString folder =
        OnChooseFolder
            ? OnChooseFolder()
            : QFileDialog::getExistingDirectory(this, QStringLiteral("Папка на старата версия"));
    if (!folder.isEmpty())
        ImportParadox(folder);
}

bool TMain::ImportParadox(const QString& folder) {
    if (RefusedReadOnly())
        return false;
    const bool changed = ImportParadoxInteractive(this, Database1, *StoreForm1, folder);
    if (changed)
        OpenLists(true);
    return changed;
}
