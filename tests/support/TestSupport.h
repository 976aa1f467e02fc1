#pragma once
// Helpers shared by the widget tests.
#include <QString>
#include <QTemporaryDir>

class QWidget;

namespace zorel::test {

// Called once after the application object exists: locale and font substitutions of the program.
void PrepareApplication();

// Types text into a widget one character at a time (Cyrillic included).
void TypeText(QWidget* widget, const QString& text);

// A fresh application folder for one test; ZOREL_HOME points at it while the object lives, and
// XDG_CONFIG_HOME at its subfolder "config", so that no test reads or writes the user's settings.
class TTempAppFolder {
public:
    TTempAppFolder();
    ~TTempAppFolder();
    QString Path() const; // with a trailing separator
    QString File(const QString& name) const;
    // The program's configuration folder under it ($XDG_CONFIG_HOME/zorel), without a trailing
    // separator.
    QString ConfigFolder() const;

private:
    QTemporaryDir FDir;
    QByteArray FOldHome;
    bool FHadHome;
    QByteArray FOldConfig;
    bool FHadConfig;
};

} // namespace zorel::test
