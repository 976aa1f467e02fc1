#include "platform/os/AppFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString WithSeparator(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The executable's folder from the kernel, so that it is known with or without an application
// object.
QString ExecutableFolder() {
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.canonicalFilePath()).absolutePath();
}

} // namespace

QString ApplicationFolder() {
    const QString home = qEnvironmentVariable("ZOREL_HOME");
    if (!home.isEmpty())
        return WithSeparator(home);
    return WithSeparator(ExecutableFolder());
}

QString ConfigFolder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString folder = base + QStringLiteral("/zorel");
    QDir().mkpath(folder);
    return folder;
}
