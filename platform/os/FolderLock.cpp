#include "platform/os/FolderLock.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(int fd) {
    QByteArray bytes;
    char buffer[1024];
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n <= 0 || bytes.size() > 16384)
            break;
        bytes.append(buffer, qsizetype(n));
        offset += n;
    }
    return bytes;
}

TLockOwner Parse(const QByteArray& bytes) {
    TLockOwner owner;
    for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed().left(200);
        if (key == QLatin1String("host"))
            owner.Host = value;
        else if (key == QLatin1String("user"))
            owner.User = value;
        else if (key == QLatin1String("pid"))
            owner.Pid = value.toLongLong();
        else if (key == QLatin1String("since"))
            owner.Since = QDateTime::fromString(value, Qt::ISODate);
    }
    return owner;
}

QByteArray Format(const TLockOwner& owner) {
    return QStringLiteral("host=%1\nuser=%2\npid=%3\nsince=%4\n")
        .arg(owner.Host, owner.User)
        .arg(owner.Pid)
        .arg(owner.Since.toString(Qt::ISODate))
        .toUtf8();
}

// An exclusive lock on the whole file: on its open file description where the kernel has them
// (two opens in one process then exclude each other too), else the process's.
int LockFile(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
#ifdef F_OFD_SETLK
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return 0;
    if (errno != EINVAL)
        return -1;
#endif
    return ::fcntl(fd, F_SETLK, &lock);
}

bool ProcessAlive(qint64 pid) {
    if (pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

QString TLockOwner::Describe() const {
    return QStringLiteral("компютър %1, потребител %2, от %3")
        .arg(Host.isEmpty() ? QStringLiteral("?") : Host,
             User.isEmpty() ? QStringLiteral("?") : User,
             Since.isValid() ? Since.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                             : QStringLiteral("?"));
}

TLockOwner TFolderLock::Self() {
    TLockOwner self;
    self.Host = QSysInfo::machineHostName();
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name)
        self.User = QString::fromLocal8Bit(pw->pw_name);
    else
        self.User = qEnvironmentVariable("USER");
    self.Pid = ::getpid();
    self.Since =
        QDateTime::currentDateTime().toOffsetFromUtc(QDateTime::currentDateTime().offsetFromUtc());
    return self;
}

TFolderLock::TFolderLock(const QString& folder)
    : FPath(QDir(folder).filePath(QLatin1String(FileName))) {}

TFolderLock::~TFolderLock() {
    Release();
}

TFolderLock::TResult TFolderLock::Acquire() {
    if (FFd >= 0)
        return Acquired;
    FOwner = {};
    FError.clear();
    const QByteArray path = QFile::encodeName(FPath);
    // A holder may delete the file between our open and our lock: then lock the new one.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            FError = QStringLiteral("Файлът %1 не може да бъде отворен: %2")
                         .arg(FPath, QString::fromLocal8Bit(std::strerror(errno)));
            return Failed;
        }
        bool locked = LockFile(fd) == 0;
        const int lockError = errno;
        if (!locked && (lockError == EAGAIN || lockError == EACCES)) {
            FOwner = Parse(ReadAll(fd));
            ::close(fd);
            return HeldByOther;
        }
        const TLockOwner previous = Parse(ReadAll(fd));
        if (!locked) {
            // No fcntl locks on this file system: the content alone tells.
            const bool here = previous.Host == QSysInfo::machineHostName();
            if (previous.Known() && (!here || ProcessAlive(previous.Pid))) {
                FOwner = previous;
                ::close(fd);
                return HeldByOther;
            }
        }
        struct stat opened {
        }, named{};
        if (::fstat(fd, &opened) != 0 || ::stat(path.constData(), &named) != 0 ||
            opened.st_ino != named.st_ino || opened.st_dev != named.st_dev) {
            ::close(fd);
            continue;
        }
        const QByteArray content = Format(Self());
        if (::ftruncate(fd, 0) != 0 ||
            ::pwrite(fd, content.constData(), std::size_t(content.size()), 0) !=
                ssize_t(content.size()) ||
            ::fsync(fd) != 0) {
            FError = QStringLiteral("Файлът %1 не може да бъде записан: %2")
                         .arg(FPath, QString::fromLocal8Bit(std::strerror(errno)));
            ::close(fd);
            return Failed;
        }
        FFd = fd;
        FOwner = previous;
        return previous.Known() ? TakenOver : Acquired;
    }
    FError = QStringLiteral("Файлът %1 се сменя непрекъснато.").arg(FPath);
    return Failed;
}

void TFolderLock::Release() {
    if (FFd < 0)
        return;
    // Deleted while still held, so that nobody takes a file that is about to go.
    ::unlink(QFile::encodeName(FPath).constData());
    ::close(FFd);
    FFd = -1;
}
