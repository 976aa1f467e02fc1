#include "platform/os/AppFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/EnvGuard.h"

namespace {

using zorel::test::TEnvGuard;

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

TEST(ApplicationFolder, ChoiceByHomeWritabilityAndInstallation) {
    struct TCase {
        TFolderFacts Facts;
        QString Expected;
        const char* Reason;
    } cases[] = {
        {{"", "/opt/build", true, false, "", "/home/ana"},
         "/opt/build/",
         "a writable build folder is used as it is"},
        {{"", "/opt/build", false, false, "", "/home/ana"},
         "/home/ana/.local/share/zorel/",
         "a read-only executable folder: the user's data folder"},
        {{"", "/usr/bin", true, true, "", "/root"},
         "/root/.local/share/zorel/",
         "an installed program, even when its folder is writable (root)"},
        {{"", "/usr/bin", false, true, "/data/ana/", "/home/ana"},
         "/data/ana/zorel/",
         "XDG_DATA_HOME is followed"},
        {{"/srv/z", "/usr/bin", false, true, "/data/ana", "/home/ana"},
         "/srv/z/",
         "ZOREL_HOME wins over everything"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ChooseApplicationFolder(c.Facts), c.Expected) << c.Reason;
}

TEST(ApplicationFolder, FactsOfThisProcessComeFromTheEnvironment) {
    // A test program in the build folder is not an installed one.
    QTemporaryDir dir;
    const QByteArray data = QFile::encodeName(dir.path() + "/share");
    TEnvGuard unsetHome("ZOREL_HOME", nullptr);
    TEnvGuard xdg("XDG_DATA_HOME", &data);
    TFolderFacts facts = CurrentFolderFacts();
    EXPECT_FALSE(facts.Installed);
    EXPECT_EQ(facts.XdgDataHome, dir.path() + "/share");
    facts.Installed = true;
    EXPECT_EQ(ChooseApplicationFolder(facts), dir.path() + "/share/zorel/");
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
