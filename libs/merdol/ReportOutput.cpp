#include "libs/merdol/ReportOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

QString ExtensionMismatch(const QString& file, const QString& extension, const QString& kindName) {
    const QString suffix = QFileInfo(file).suffix();
    if (suffix.compare(extension, Qt::CaseInsensitive) == 0)
        return QString();
    const QString has = suffix.isEmpty() ? QStringLiteral("няма разширение")
                                         : QStringLiteral("има разширение „.%1“").arg(suffix);
    return QStringLiteral("Файлът „%1“ %2, а %3 се записва с разширение „.%4“.")
        .arg(file, has, kindName, extension);
}

TOutputFile::TOutputFile(const QString& target) : FTarget(target) {
    const QFileInfo info(target);
    if (info.isSymLink() && !info.symLinkTarget().isEmpty())
        FTarget = info.symLinkTarget();
    const QFileInfo place(FTarget);
    if (place.isDir()) {
        FError = QStringLiteral("„%1“ е папка.").arg(FTarget);
        return;
    }
    QTemporaryFile temp(place.absolutePath() + QStringLiteral("/.") + place.fileName() +
                        QStringLiteral(".XXXXXX"));
    temp.setAutoRemove(false);
    if (!temp.open()) {
        FError = temp.errorString();
        return;
    }
    FTemp = temp.fileName();
}

TOutputFile::~TOutputFile() {
    if (!FCommitted && !FTemp.isEmpty())
        QFile::remove(FTemp);
}

bool TOutputFile::Commit() {
    if (FTemp.isEmpty())
        return false;
    if (QFileInfo(FTemp).size() == 0) {
        FError = QStringLiteral("нищо не е записано.");
        return false;
    }
    // The new file gets the permissions of any new file of the user, not the temporary 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(FTemp).constData(), 0666 & ~mask);
    if (std::rename(QFile::encodeName(FTemp).constData(), QFile::encodeName(FTarget).constData()) !=
        0) {
        FError = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    FCommitted = true;
    return true;
}
