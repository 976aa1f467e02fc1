#pragma once
// A file written whole or not at all.
#include <QByteArray>
#include <QString>

// Writes bytes to a temporary file beside path and renames it over path, so that a reader never
// sees half a file and a symbolic link of that name is replaced, not followed. Empty, or what
// went wrong (nothing is left behind then).
QString WriteFileReplacing(const QString& path, const QByteArray& bytes);
