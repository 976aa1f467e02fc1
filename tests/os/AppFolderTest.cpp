#include "platform/os/AppFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Sets or clears one environment variable for the life of the object.
class TEnvGuard {
public:
    TEnvGuard(const char* name, const QByteArray* value)
        : FName(name), FOld(qgetenv(name)), FHad(qEnvironmentVariableIsSet(name)) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~TEnvGuard() {
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }

private:
    const char* FName;
    QByteArray FOld;
    bool FHad;
};

QString ExecutableFolder() {
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath())
               .absolutePath() +
           "/";
}

TEST(ApplicationFolder, IsTheExecutablesFolderWithSeparatorWhenZorelHomeIsUnsetOrEmpty) {
    const QByteArray empty;
    for (const QByteArray* value : {static_cast<const QByteArray*>(nullptr), &empty}) {
        TEnvGuard env("ZOREL_HOME", value);
        const QString folder = ApplicationFolder();
        EXPECT_EQ(folder, ExecutableFolder()) << (value ? "empty" : "unset");
        EXPECT_TRUE(QFileInfo::exists(folder + "os_tests")) << folder.toStdString();
    }
}

TEST(ApplicationFolder, ZorelHomeReplacesItWithOneTrailingSeparator) {
    struct TCase {
        QByteArray Home;
        QString Expected;
        const char* Reason;
    } cases[] = {
        {"/srv/zorel", "/srv/zorel/", "separator added"},
        {"/srv/zorel/", "/srv/zorel/", "separator kept, not doubled"},
        {"/тест/зорел", "/тест/зорел/", "non-Latin path read as text"},
    };
    for (const TCase& c : cases) {
        TEnvGuard env("ZOREL_HOME", &c.Home);
        EXPECT_EQ(ApplicationFolder(), c.Expected) << c.Reason;
    }
}

TEST(ConfigFolder, FollowsXdgConfigHomeAndIsCreated) {
    QTemporaryDir dir;
    const QByteArray base = (dir.path() + "/cfg").toUtf8();
    TEnvGuard env("XDG_CONFIG_HOME", &base);
    const QString folder = ConfigFolder();
    EXPECT_EQ(folder, dir.path() + "/cfg/zorel");
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(ConfigFolder, DefaultsToDotConfigUnderHome) {
    QTemporaryDir dir;
    const QByteArray home = dir.path().toUtf8();
    TEnvGuard homeEnv("HOME", &home);
    TEnvGuard xdg("XDG_CONFIG_HOME", nullptr);
    const QString folder = ConfigFolder();
    EXPECT_EQ(folder, dir.path() + "/.config/zorel");
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

} // namespace
