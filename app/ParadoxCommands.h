#pragma once
// The import of the old program's tables from the command line (zorel --import-paradox FOLDER)
// and from the main window's menu.
#include <QString>

class TDatabase;
class TStoreForm;
class QWidget;

// Imports the orders of folder into the data folder's tables, and the main window's settings
// unless settings is false; prints the summary. 0 when every table found was read, 1 when a
// table was refused, the folder holds none or the data is in use. Needs the application object.
int RunParadoxImportCommand(const QString& folder, bool settings);

// The window's command: imports folder into database with the progress window and „Отказ“,
// asks whether to take the old window settings into store, and shows the summary. True when
// orders were added or settings taken.
bool ImportParadoxInteractive(QWidget* parent, TDatabase& database, TStoreForm& store,
                              const QString& folder);
