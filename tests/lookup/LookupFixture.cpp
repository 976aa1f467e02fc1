#include "tests/lookup/LookupFixture.h"

#include <QApplication>
#include <QLineEdit>

#include "platform/db/Field.h"

namespace zorel::test {

TLookupFixture::TLookupFixture() {
    Table.AddFieldDef("Name", TFieldType::ftString, 40);
    Table.AddFieldDef("Town", TFieldType::ftString, 20);
    Table.CreateTable();
    Table.Open();
    const char* rows[][2] = {{"Иван Петров", "София"},
                             {"Петър Иванов", "Пловдив"},
                             {"Мария Петрова", "София"},
                             {"ACME Trading", "Варна"}};
    for (const auto& row : rows) {
        Table.Append();
        Table.FieldByName("Name")->SetAsString(QString::fromUtf8(row[0]));
        Table.FieldByName("Town")->SetAsString(QString::fromUtf8(row[1]));
        Table.Post();
    }
    Table.First();
    Edit = new TKelEdit(&Window);
    Edit->move(20, 20);
    Edit->resize(200, 22);
    Edit->SetDataSource(&Source);
    Edit->SetComboVisible(true);
    Edit->SetShowGridOnKeyDown(true);
    Window.resize(400, 300);
    Window.move(50, 50);
    Window.show();
    Window.activateWindow();
    (void)QTest::qWaitForWindowExposed(&Window);
    (void)QTest::qWaitForWindowActive(&Window);
    Edit->SetFocus();
    QApplication::processEvents();
}

TLookupFixture::~TLookupFixture() {
    delete Edit; // before the data source and the table
    Settle();
}

QWidget* TLookupFixture::KeyboardTarget() const {
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget() ? QApplication::focusWidget() : Edit->EditBox();
}

void TLookupFixture::Type(const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, KeyboardTarget(), Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
}

void TLookupFixture::Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(KeyboardTarget(), key, modifiers);
}

void TLookupFixture::ClickWindowAt(QPoint pos) {
    QTest::mouseClick(Window.windowHandle(), Qt::LeftButton, Qt::NoModifier, pos);
}

void TLookupFixture::Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

std::vector<QString> TLookupFixture::Names() {
    std::vector<QString> names;
    const TBookmark current = Table.GetBookmark();
    for (Table.First(); !Table.Eof(); Table.Next())
        names.push_back(Table.FieldByName("Name")->AsString());
    if (!current.IsNull())
        Table.GotoBookmark(current);
    return names;
}

} // namespace zorel::test
