#pragma once
// The command line's work on the orders without the window: CSV out and in, the backups, a
// restore. Writing commands take the data folder's lock first, as the window does.
#include "app/CommandLine.h"

// Runs ExportCsv, ImportCsv, Backups or Restore; messages on stdout, faults on stderr; returns
// the exit code (0 done, 1 refused or failed, 2 a wrong order kind).
int RunDataCommand(const TCommandLine& commandLine);

// The backups of the data folder, one a line: "03.01.2027 10:04:16  всекидневно  1,2 MB  <path>".
QString BackupsText(const QString& dataFolder);
