#pragma once
// Reading a file that must be an ordinary one. The file is opened without blocking (O_NONBLOCK)
// and its type checked on the open descriptor (fstat) before anything is read, so that a named
// pipe, a device or a folder of that name is refused at once instead of hanging the reader or
// reading without end.
#include <QByteArray>
#include <QString>

struct TRegularFileRead {
    QByteArray Bytes;
    bool Missing = false; // no file of that name
    // Empty after a read; else why there is nothing to read, to follow "the file NAME ": "не е
    // обикновен файл, а именуван канал (FIFO)", or the system's reason it could not be opened
    // or read.
    QString Error;
    bool Ok() const { return !Missing && Error.isEmpty(); }
};

TRegularFileRead ReadRegularFile(const QString& fileName);
