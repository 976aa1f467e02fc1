#include "platform/ui/Application.h"

#include "platform/base/Abort.h"
#include "platform/base/Error.h"
#include "platform/base/QtTranslation.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QFont>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <stdexcept>

namespace {

std::exception_ptr Caught(const std::function<void()>& thrower) {
    try {
        thrower();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

TEST(ErrorHandler, SwallowsAbortAndShowsOtherMessagesInTheErrorBox) {
    struct {
        std::function<void()> Thrower;
        QString Shown; // empty: no box
        const char* Reason;
    } cases[] = {
        {[] { Abort(); }, "", "the silent abort"},
        {[] { throw EDatabaseError("Таблицата PlNarData не съществува."); },
         "Таблицата PlNarData не съществува.", "data-access error by its message"},
        {[] { throw EError("Файлът ZOREL.txt не може да бъде записан."); },
         "Файлът ZOREL.txt не може да бъде записан.", "an error of the program by its message"},
        {[] { throw std::runtime_error("Грешен IBAN"); }, "Грешен IBAN", "std::exception, UTF-8"},
        {[] { throw 42; }, "Неочаквана грешка.", "not an exception class"},
        {[] { throw std::bad_alloc(); }, "Няма достатъчно памет за тази операция.",
         "out of memory in Bulgarian, not std::bad_alloc"},
    };
    for (const auto& c : cases) {
        TDialogSeam seam;
        HandleException(Caught(c.Thrower));
        if (c.Shown.isEmpty()) {
            EXPECT_TRUE(seam.Messages().empty()) << c.Reason;
            continue;
        }
        ASSERT_EQ(seam.Messages().size(), 1u) << c.Reason;
        EXPECT_EQ(seam.Messages()[0].Text, c.Shown) << c.Reason;
        EXPECT_EQ(seam.Messages()[0].Type, mtError) << c.Reason;
        EXPECT_EQ(seam.Messages()[0].Buttons, TMsgDlgButtons(mbOK)) << c.Reason;
    }
}

// An event handler that throws, delivered the way TApplication::notify delivers it.
class TThrowingWidget : public QWidget {
public:
    std::function<void()> Thrower;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            Thrower();
        return QWidget::event(e);
    }
};

TEST(ErrorHandler, EventHandlerExceptionEndsInTheBoxAndTheLoopGoesOn) {
    TThrowingWidget widget;
    TDialogSeam seam;
    widget.Thrower = [] { throw EDatabaseError("Полето F24 е твърде дълго."); };
    QEvent event(QEvent::User);
    EXPECT_FALSE(CallGuarded([&] { return QCoreApplication::sendEvent(&widget, &event); }));
    widget.Thrower = [] { Abort(); };
    EXPECT_FALSE(CallGuarded([&] { return QCoreApplication::sendEvent(&widget, &event); }));
    widget.Thrower = [] {};
    EXPECT_TRUE(CallGuarded([&] { return QCoreApplication::sendEvent(&widget, &event); }));
    ASSERT_EQ(seam.Messages().size(), 1u);
    EXPECT_EQ(seam.Messages()[0].Text, "Полето F24 е твърде дълго.");
}

TEST(StartUp, BulgarianLocaleWithoutGroupSeparatorAndFontSubstitutions) {
    InstallBulgarianLocale();
    InstallFontSubstitutions();
    const QLocale locale;
    EXPECT_EQ(locale.language(), QLocale::Bulgarian);
    EXPECT_EQ(locale.toString(1234567), "1234567");
    EXPECT_EQ(locale.toString(1234.5, 'f', 2), "1234,50");
    EXPECT_EQ(locale.monthName(1), "януари");
    EXPECT_EQ(QFont::substitute("Courier New").toLower(), "liberation mono");
    EXPECT_EQ(QFont::substitute("MS Sans Serif").toLower(), "liberation sans");
    EXPECT_EQ(QFont::substitute("Arial").toLower(), "liberation sans");
}

// The texts of the edit boxes' context menu, without their accelerator marks.
QStringList ContextMenuTexts() {
    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    return texts;
}

TEST(StartUp, QtsOwnTextsAreBulgarian) {
    const QStringList english = {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"};
    ASSERT_EQ(ContextMenuTexts(), english) << "no translation before";
    ASSERT_TRUE(InstallQtTranslation()) << "qtbase_bg.qm of qt6-translations-l10n";
    EXPECT_TRUE(InstallQtTranslation()) << "a second call keeps the one translator";
    const QStringList texts = ContextMenuTexts();
    ASSERT_EQ(texts.size(), english.size());
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_NE(texts[i], english[i]) << texts[i].toStdString();
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel")
        << "the standard dialogs' buttons";
    EXPECT_EQ(qApp->findChildren<QTranslator*>().size(), 1);
    qDeleteAll(qApp->findChildren<QTranslator*>()); // the other tests see Qt as it starts
    EXPECT_EQ(ContextMenuTexts(), english);
}

TEST(StartUp, MessageBoxesAreTitledWithTheApplicationsTitle) {
    SetApplicationTitle("ЗОРЕЛ");
    {
        TDialogSeam seam;
        MessageDlg("Некоректен IBAN!", mtError, mbOK);
        ASSERT_EQ(seam.Messages().size(), 1u);
        EXPECT_EQ(seam.Messages()[0].Caption, "ЗОРЕЛ");
    }
    QString shownTitle;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            shownTitle = box->windowTitle();
            box->close();
        }
    });
    MessageDlg("Некоректен IBAN!", mtError, mbOK);
    EXPECT_EQ(shownTitle, "ЗОРЕЛ") << "the box itself";
}

} // namespace
