#include "tests/support/TestSupport.h"

#include "tests/support/ServerSchema.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/ui/Application.h"

namespace zorel::test {

void PrepareApplication() {
    InstallBulgarianLocale();
    InstallFontSubstitutions();
}

void TypeText(QWidget* widget, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void TypeIntoBox(QWidget& form, const char* box, const QString& text) {
    auto* edit = form.findChild<QLineEdit*>(QString::fromLatin1(box));
    ASSERT_NE(edit, nullptr) << box;
    edit->setFocus();
    QApplication::processEvents();
    edit->selectAll();
    TypeText(edit, text);
}

void ClickCentre(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void ShowActive(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window)) << "the window did not become active";
}

QStringList ColumnValues(TDataSet& data, const QString& field) {
    QStringList values;
    const TBookmark back = data.GetBookmark();
    for (data.First(); !data.Eof(); data.Next())
        values << data.FieldByName(field)->AsString();
    if (!back.IsNull())
        data.GotoBookmark(back);
    return values;
}

void FillNumberedTable(TkbmMemTable& table, int count) {
    table.AddFieldDef("N", TFieldType::ftInteger);
    table.AddFieldDef("Name", TFieldType::ftString, 30);
    table.AddFieldDef("Amount", TFieldType::ftFloat);
    table.CreateTable();
    table.Open();
    TField* n = table.FieldByName("N");
    TField* name = table.FieldByName("Name");
    TField* amount = table.FieldByName("Amount");
    table.DisableControls();
    for (int i = 1; i <= count; ++i) {
        table.Append();
        n->SetAsInteger(i);
        name->SetAsString(QString::fromUtf8("Ред %1").arg(i));
        amount->SetAsFloat(i * 1.5);
        table.Post();
    }
    table.First();
    table.EnableControls();
}

TTempAppFolder::TTempAppFolder()
    : FOldHome(qgetenv("ZOREL_HOME")), FHadHome(qEnvironmentVariableIsSet("ZOREL_HOME")),
      FOldConfig(qgetenv("XDG_CONFIG_HOME")),
      FHadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
    qputenv("ZOREL_HOME", FDir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (FDir.path() + "/config").toUtf8());
    if (!TestServer().isEmpty()) {
        FOldDatabase = qgetenv("ZOREL_DATABASE");
        FHadDatabase = qEnvironmentVariableIsSet("ZOREL_DATABASE");
        FSchema = std::make_unique<TServerSchema>();
        qputenv("ZOREL_DATABASE", FSchema->Url().toUtf8());
    }
}

TTempAppFolder::~TTempAppFolder() {
    if (FSchema) {
        FSchema.reset();
        if (FHadDatabase)
            qputenv("ZOREL_DATABASE", FOldDatabase);
        else
            qunsetenv("ZOREL_DATABASE");
    }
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
