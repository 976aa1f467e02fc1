// The link label: its hover look and the page a click opens through the desktop.
#include <QApplication>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "components/lookup/KelLinkLabel.h"

namespace {

// Takes the addresses the desktop is asked to open, in place of the desktop's own opener.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    TUrlCatcher() {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~TUrlCatcher() override {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    std::vector<QUrl> Opened;

public slots:
    void Open(const QUrl& url) { Opened.push_back(url); }
};

class KelLinkLabel : public ::testing::Test {
protected:
    KelLinkLabel() {
        Label.SetCaption("zorel.example.bg");
        Label.resize(168, 20);
        Label.OnClick = [this](QObject*) { ++Clicks; };
        Label.show();
        (void)QTest::qWaitForWindowExposed(&Label);
        if (Label.Hot()) // the pointer may stand where the window appeared
            Leave();
    }
    void Enter() {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), Label.mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(&Label, &enter);
    }
    void Leave() {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&Label, &leave);
    }
    void Click() { QTest::mouseClick(&Label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }

    TUrlCatcher Catcher;
    TKelLinkLabel Label;
    int Clicks = 0;
};

TEST_F(KelLinkLabel, CreatedAsALink) {
    EXPECT_EQ(Label.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(Label.LinkColor(), QColor(Qt::blue));
    EXPECT_EQ(Label.FontColor(), QColor(Qt::blue));
    EXPECT_TRUE(Label.GoToWebPage);
    EXPECT_EQ(Label.accessibleName(), "zorel.example.bg");
}

TEST_F(KelLinkLabel, HoverUnderlinesAndSwapsTheColours) {
    const struct {
        bool Underlined;
        QColor Font, Link;
        const char* Reason;
    } cases[] = {
        {false, Qt::black, Qt::red, "a plain label"},
        {true, Qt::black, Qt::red, "an underlined label stays underlined"},
        {false, Qt::blue, Qt::blue, "link colour as the font: only the underline"},
    };
    for (const auto& c : cases) {
        QFont font = Label.font();
        font.setUnderline(c.Underlined);
        Label.setFont(font);
        Label.SetFontColor(c.Font);
        Label.SetLinkColor(c.Link);
        Enter();
        EXPECT_TRUE(Label.Hot()) << c.Reason;
        EXPECT_TRUE(Label.font().underline()) << c.Reason;
        EXPECT_EQ(Label.FontColor(), c.Link) << c.Reason;
        Leave();
        EXPECT_FALSE(Label.Hot()) << c.Reason;
        EXPECT_EQ(Label.font().underline(), c.Underlined) << c.Reason;
        EXPECT_EQ(Label.FontColor(), c.Font) << c.Reason;
        EXPECT_EQ(Label.LinkColor(), c.Link) << c.Reason;
    }
}

TEST_F(KelLinkLabel, ADisabledLabelKeepsItsLookUntilEnabledAndLeft) {
    Label.SetFontColor(Qt::black);
    Label.SetLinkColor(Qt::red);
    Label.setEnabled(false);
    Enter();
    EXPECT_FALSE(Label.Hot()) << "disabled: no reaction to the pointer";
    Label.setEnabled(true);
    Enter();
    Label.setEnabled(false);
    Leave();
    EXPECT_TRUE(Label.Hot()) << "stays hot while disabled";
    Label.setEnabled(true);
    Leave();
    EXPECT_FALSE(Label.Hot());
    EXPECT_EQ(Label.FontColor(), QColor(Qt::black));
}

TEST_F(KelLinkLabel, ClickOpensTheWebPageOrTheCaption) {
    const struct {
        const char* WebPage;
        bool GoTo;
        const char* Opened; // empty: nothing opened
        const char* Reason;
    } cases[] = {
        {"", true, "http://zorel.example.bg", "no page: the caption"},
        {"   ", true, "http://zorel.example.bg", "a page of blanks: the caption"},
        {"  https://example.org/a  ", true, "https://example.org/a", "the page, trimmed"},
        {"https://example.org/a", false, "", "GoToWebPage off: only OnClick"},
    };
    int expectedClicks = 0;
    for (const auto& c : cases) {
        Catcher.Opened.clear();
        Label.WebPage = c.WebPage;
        Label.GoToWebPage = c.GoTo;
        Click();
        ++expectedClicks;
        EXPECT_EQ(Clicks, expectedClicks) << c.Reason;
        if (*c.Opened) {
            ASSERT_EQ(Catcher.Opened.size(), 1u) << c.Reason;
            EXPECT_EQ(Catcher.Opened[0], QUrl(c.Opened)) << c.Reason;
        } else {
            EXPECT_TRUE(Catcher.Opened.empty()) << c.Reason;
        }
    }
}

TEST_F(KelLinkLabel, ATargetLongerThan255CharactersIsNotOpened) {
    Label.WebPage = "https://example.org/" + QString(300, 'a');
    Click();
    EXPECT_TRUE(Catcher.Opened.empty());
    EXPECT_EQ(Clicks, 1);
}

} // namespace

#include "KelLinkLabelTest.moc"
