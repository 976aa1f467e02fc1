#pragma once
// Helpers shared by the widget tests.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class QWidget;
class TDataSet;
class TkbmMemTable;

namespace zorel::test {

class TServerSchema;

// Called once after the application object exists: locale and font substitutions of the program.
void PrepareApplication();

// Types text into a widget one character at a time (Cyrillic included).
void TypeText(QWidget* widget, const QString& text);

// Types into the line edit named box of a shown form, as the operator would: focus, select all,
// type (a failed check when there is no such box).
void TypeIntoBox(QWidget& form, const char* box, const QString& text);

// A left click at the centre of a widget, as the operator makes it.
void ClickCentre(QWidget* widget);

// Shows a window, makes it the active one and waits until it is (a failed check otherwise).
void ShowActive(QWidget& window);

// The values of one field over every record in dataset order, as text; the dataset stays on the
// record it was on.
QStringList ColumnValues(TDataSet& data, const QString& field);

// Makes and opens a memory table of numbered rows, on its first row: N = 1..count,
// Name "Ред N", Amount N * 1.5.
void FillNumberedTable(TkbmMemTable& table, int count);

// A fresh application folder for one test; ZOREL_HOME points at it while the object lives, and
// XDG_CONFIG_HOME at its subfolder "config", so that no test reads or writes the user's settings.
// On the test server (ZOREL_TEST_POSTGRES set) the orders go to a schema of its own there, named
// by ZOREL_DATABASE.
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
    // On the test server (ZOREL_TEST_POSTGRES): a schema of its own, named by ZOREL_DATABASE.
    std::unique_ptr<TServerSchema> FSchema;
    QByteArray FOldDatabase;
    bool FHadDatabase = false;
    QByteArray FOldHome;
    bool FHadHome;
    QByteArray FOldConfig;
    bool FHadConfig;
};

} // namespace zorel::test
