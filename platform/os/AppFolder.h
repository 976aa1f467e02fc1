#pragma once
// Folders the program derives its files from.
#include <QString>

// What the choice of the application folder depends on.
struct TFolderFacts {
    QString ZorelHome; // the environment variable ZOREL_HOME
    QString ExecutableFolder;
    bool ExecutableFolderWritable = true;
    // The executable is an installed one: its libraries sit in the private library folder
    // (../lib/<architecture>/zorel).
    bool Installed = false;
    QString XdgDataHome; // the environment variable XDG_DATA_HOME
    QString Home;        // the user's home folder
};

// The application folder for these facts, with a trailing separator: ZOREL_HOME when set and not
// empty; else the executable's folder when it is writable and not an installed program's; else
// $XDG_DATA_HOME/zorel, or ~/.local/share/zorel when XDG_DATA_HOME is unset or empty.
QString ChooseApplicationFolder(const TFolderFacts& facts);

// The facts of this process.
TFolderFacts CurrentFolderFacts();

// The folder that holds data, temp, the store's tables and the report working folders, with a
// trailing separator (ChooseApplicationFolder of this process). A folder under $XDG_DATA_HOME is
// created when missing; the others are not created.
QString ApplicationFolder();

// The user's configuration folder, the system's "Windows folder" (home of the geometry ini file):
// $XDG_CONFIG_HOME/zorel, or ~/.config/zorel when XDG_CONFIG_HOME is unset or empty. Returned
// without a trailing separator, like the Windows folder; created (with its parents) on each call
// when missing. A folder that cannot be created is still returned; writing there then fails.
QString ConfigFolder();
