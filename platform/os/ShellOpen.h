#pragma once
// The shell's "open" verb.
#include <QString>

// Opens a web address, a file or a folder with the desktop's default handler
// (QDesktopServices::openUrl). Text without a scheme is taken as a web address or, when it is an
// existing absolute path, as a file. Needs the application object; false when the desktop refused.
bool ShellOpen(const QString& url);
