#include "platform/base/ReplaceFile.h"

#include <QFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

QString WriteFileReplacing(const QString& path, const QByteArray& bytes) {
    QTemporaryFile temp(path + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return temp.errorString();
    if (temp.write(bytes) != bytes.size() || !temp.flush())
        return temp.errorString();
    // A temporary file is the owner's alone; the file it becomes is an ordinary one.
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    temp.close();
    if (std::rename(QFile::encodeName(temp.fileName()).constData(),
                    QFile::encodeName(path).constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    temp.setAutoRemove(false);
    return QString();
}
