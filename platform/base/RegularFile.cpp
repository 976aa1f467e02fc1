#include "platform/base/RegularFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString TypeName(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("папка");
    if (S_ISFIFO(mode))
        return QStringLiteral("именуван канал (FIFO)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("устройство");
    if (S_ISSOCK(mode))
        return QStringLiteral("гнездо (socket)");
    return QStringLiteral("файл от особен вид");
}

QString SystemError(int error) {
    return QStringLiteral("не може да бъде прочетен (%1)")
        .arg(QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

TRegularFileRead ReadRegularFile(const QString& fileName) {
    TRegularFileRead read;
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            read.Missing = true;
        else
            read.Error = SystemError(errno);
        return read;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        read.Error = SystemError(EIO);
        return read;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        read.Error = SystemError(errno);
        return read;
    }
    if (!S_ISREG(info.st_mode)) {
        read.Error = QStringLiteral("не е обикновен файл, а %1").arg(TypeName(info.st_mode));
        return read;
    }
    // A regular file reads the same with or without blocking; the flag only guarded the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    read.Bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        read.Error = QStringLiteral("не може да бъде прочетен (%1)").arg(file.errorString());
    return read;
}
