#pragma once
// Folders the program derives its files from.
#include <QString>

// The folder of the executable, with a trailing separator. When the environment variable
// ZOREL_HOME is set and not empty, it replaces that folder (also returned with a trailing
// separator). The folder is not created.
QString ApplicationFolder();

// The user's configuration folder, the system's "Windows folder" (home of the geometry ini file):
// $XDG_CONFIG_HOME/zorel, or ~/.config/zorel when XDG_CONFIG_HOME is unset or empty. Returned
// without a trailing separator, like the Windows folder; created (with its parents) on each call
// when missing. A folder that cannot be created is still returned; writing there then fails.
QString ConfigFolder();
