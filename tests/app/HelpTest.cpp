// F1 opens the manual at the page about the window it was pressed in; the pages link to one
// another and the keys page names every key of the lists and forms; Ctrl+Q closes as „Изход“.
#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include "app/HelpWindow.h"
#include "components/grid/KelDBGrid.h"
#include "tests/app/MainFixture.h"

namespace {

QString PageText(const QString& page) {
    THelpWindow::LoadPages();
    QFile file(":/help/" + page);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
    return QString::fromUtf8(file.readAll());
}

QString PlainText(const QString& page) {
    QTextDocument document;
    document.setHtml(PageText(page));
    return document.toPlainText();
}

} // namespace

class HelpTest : public MainFixture {};

TEST_F(HelpTest, EveryPageHasATitleAndItsLinksLeadToPagesOfTheManual) {
    THelpWindow::LoadPages();
    const QStringList pages = QDir(":/help").entryList({"*.html"});
    EXPECT_EQ(pages.size(), 9);
    const QString contents = PageText("index.html");
    static const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
    for (const QString& page : pages) {
        const QString text = PageText(page);
        EXPECT_TRUE(text.contains("<html lang=\"bg\">")) << page.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression("<title>[^<]+</title>")))
            << page.toStdString();
        if (page != "index.html") {
            EXPECT_TRUE(contents.contains("href=\"" + page + "\""))
                << page.toStdString() << " is in the contents";
        }
        for (auto match = link.globalMatch(text); match.hasNext();)
            EXPECT_TRUE(pages.contains(match.next().captured(1)))
                << page.toStdString() << " links to " << match.peekNext().captured(1).toStdString();
    }
    // The topics the manual must cover.
    for (const char* topic :
         {"Трите списъка", "Въвеждане на нареждане", "Филтър", "Маркиране и печат", "Калибриране",
          "Справки", "Клавиши", "Къде са данните", "резервни копия"})
        EXPECT_TRUE(PlainText("index.html").contains(QString::fromUtf8(topic))) << topic;
}

TEST_F(HelpTest, TheKeysPageNamesEveryKeyOfTheListsAndForms) {
    const QString keys = PlainText("keys.html");
    const char* const all[] = {"F1",
                               "Ctrl+Q",
                               "Enter",
                               "F2",
                               "Insert",
                               "F3",
                               "F5",
                               "F6",
                               "F7",
                               "F8",
                               "F9",
                               "F10",
                               "F12",
                               "Escape",
                               "Alt+F4",
                               "Alt+F5",
                               "Alt+G",
                               "Ctrl+1",
                               "Ctrl+A",
                               "Ctrl+C",
                               "Ctrl+V",
                               "Ctrl+F2",
                               "Ctrl+F3",
                               "Ctrl+F4",
                               "Ctrl+F5",
                               "Ctrl+F6",
                               "Ctrl+F7",
                               "Ctrl+F10",
                               "Ctrl+F",
                               "Alt+Down",
                               "Delete",
                               "Backspace",
                               "Tab",
                               "Shift+Tab",
                               "Home",
                               "End",
                               "Ctrl+Home",
                               "Ctrl+End",
                               "Page Up",
                               "Page Down",
                               "Ctrl+щракване",
                               "Shift+щракване",
                               "двойно щракване"};
    for (const char* key : all)
        EXPECT_TRUE(keys.contains(QString::fromUtf8(key))) << key;
}

TEST_F(HelpTest, F1OpensThePageAboutTheWindowItIsPressedIn) {
    Start();
    Window->KelDBGrid1->setFocus();
    QTest::keyClick(Window->KelDBGrid1, Qt::Key_F1);
    auto* help = Window->findChild<THelpWindow*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->Browser()->source().fileName(), "index.html");
    EXPECT_TRUE(help->Browser()->toPlainText().contains("Съдържание"));
    QString page;
    bool usable = false;
    Seam.AnswerForm([&](TForm& form) {
        QTest::keyClick(&form, Qt::Key_F1);
        auto* over = form.findChild<THelpWindow*>();
        page = over ? over->Browser()->source().fileName() : QString();
        usable = over && over->isVisible() && !over->isHidden();
        return mrCancel;
    });
    Window->N4Click();
    EXPECT_EQ(page, "order.html") << "from the edit form";
    EXPECT_TRUE(usable) << "over the modal form, so that it takes input";
    // A link followed inside the window.
    THelpWindow* again = THelpWindow::Open(Window.get(), "keys.html");
    EXPECT_TRUE(again->Browser()->toPlainText().contains("Ctrl+Q"));
    again->ShowPage("none.html");
    EXPECT_EQ(again->Browser()->source().fileName(), "index.html") << "an unknown page";
}

TEST_F(HelpTest, CtrlQClosesTheProgramAsIzhodDoes) {
    Start();
    zorel::test::ShowActive(*Window);
    QTest::keyClick(Window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(Window->isVisible());
    EXPECT_TRUE(QFile::exists(Home.ConfigFolder() + "/ZOREL_SF.ini")) << "the settings were kept";
}
