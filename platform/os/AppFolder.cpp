#include "platform/os/AppFolder.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace {

QString WithSeparator(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString WithoutSeparator(QString folder) {
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// The executable's folder from the kernel, so that it is known with or without an application
// object.
QString ExecutableFolder() {
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.canonicalFilePath()).absolutePath();
}

} // namespace

QString ChooseApplicationFolder(const TFolderFacts& facts) {
    if (!facts.ZorelHome.isEmpty())
        return WithSeparator(facts.ZorelHome);
    if (facts.ExecutableFolderWritable && !facts.Installed)
        return WithSeparator(facts.ExecutableFolder);
    const QString base = facts.XdgDataHome.isEmpty()
                             ? WithoutSeparator(facts.Home) + QStringLiteral("/.local/share")
                             : WithoutSeparator(facts.XdgDataHome);
    return base + QStringLiteral("/zorel/");
}

TFolderFacts CurrentFolderFacts() {
    TFolderFacts facts;
    facts.ZorelHome = qEnvironmentVariable("ZOREL_HOME");
    facts.ExecutableFolder = ExecutableFolder();
    const QByteArray folder = QFile::encodeName(facts.ExecutableFolder);
    facts.ExecutableFolderWritable = ::access(folder.constData(), W_OK) == 0;
    facts.Installed = QFileInfo::exists(
        facts.ExecutableFolder + QStringLiteral("/../" ZOREL_PRIVATE_LIBDIR "/libTovrak.so"));
    facts.XdgDataHome = qEnvironmentVariable("XDG_DATA_HOME");
    facts.Home = QDir::homePath();
    return facts;
}

QString ApplicationFolder() {
    const TFolderFacts facts = CurrentFolderFacts();
    const QString folder = ChooseApplicationFolder(facts);
    if (facts.ZorelHome.isEmpty() && (!facts.ExecutableFolderWritable || facts.Installed))
        QDir().mkpath(folder);
    return folder;
}

QString ConfigFolder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    const QString folder = WithoutSeparator(base) + QStringLiteral("/zorel");
    QDir().mkpath(folder);
    return folder;
}
