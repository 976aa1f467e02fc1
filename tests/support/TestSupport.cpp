#include "tests/support/TestSupport.h"

#include "platform/ui/Application.h"
#include <QTest>
#include <QWidget>

namespace zorel::test {

void PrepareApplication() {
    InstallBulgarianLocale();
    InstallFontSubstitutions();
}

void TypeText(QWidget* widget, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

TTempAppFolder::TTempAppFolder()
    : FOldHome(qgetenv("ZOREL_HOME")), FHadHome(qEnvironmentVariableIsSet("ZOREL_HOME")),
      FOldConfig(qgetenv("XDG_CONFIG_HOME")),
      FHadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
    qputenv("ZOREL_HOME", FDir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (FDir.path() + "/config").toUtf8());
}

TTempAppFolder::~TTempAppFolder() {
    if (FHadHome)
        qputenv("ZOREL_HOME", FOldHome);
    else
        qunsetenv("ZOREL_HOME");
    if (FHadConfig)
        qputenv("XDG_CONFIG_HOME", FOldConfig);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString TTempAppFolder::ConfigFolder() const {
    return FDir.path() + "/config/zorel";
}

QString TTempAppFolder::Path() const {
    return FDir.path() + "/";
}

QString TTempAppFolder::File(const QString& name) const {
    return Path() + name;
}

} // namespace zorel::test
