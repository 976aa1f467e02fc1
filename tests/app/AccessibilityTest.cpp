// Every button and check box reaches the accessibility bus with its role and its press or toggle
// action, and the action runs what a click runs.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QLineEdit>

#include "app/PaperFormEdit.h"
#include "components/controls/ChFieldsCompU.h"
#include "components/controls/FlatBtn.h"
#include "components/controls/PictureButton.h"
#include "components/controls/ShapedButton.h"
#include "components/lookup/KelEdit.h"
#include "tests/app/MainFixture.h"

namespace {

QAccessibleInterface* Accessible(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

// Runs an action of a control through the accessibility bus.
void Act(QWidget* widget, const QString& action) {
    QAccessibleInterface* face = Accessible(widget);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->actionInterface(), nullptr);
    face->actionInterface()->doAction(action);
}

// Every control of a window that acts as a button or a check box, shown and enabled: its role
// and actions.
void ExpectButtonsExposed(QWidget& window, const char* where) {
    int seen = 0;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        const bool shaped = qobject_cast<TdxfShapedButton*>(widget) != nullptr;
        const bool flat = qobject_cast<TFlatBtn*>(widget) != nullptr;
        const bool box = qobject_cast<QCheckBox*>(widget) != nullptr;
        const bool button = qobject_cast<QAbstractButton*>(widget) != nullptr;
        // What the operator can reach: shown and enabled, not the parts of Qt's own controls.
        if ((!shaped && !flat && !button) || !widget->isVisibleTo(&window) ||
            !widget->isEnabled() || QString(widget->metaObject()->className()).startsWith('Q'))
            continue;
        ++seen;
        QAccessibleInterface* face = Accessible(widget);
        ASSERT_NE(face, nullptr) << where;
        const std::string name = face->text(QAccessible::Name).toStdString() + " (" +
                                 widget->metaObject()->className() + ") in " + where;
        EXPECT_NE(face->role(), QAccessible::Pane) << name;
        EXPECT_NE(face->role(), QAccessible::Client) << name;
        if (box) {
            EXPECT_EQ(face->role(), QAccessible::CheckBox) << name;
        } else if (shaped || flat) {
            EXPECT_EQ(face->role(), QAccessible::Button) << name;
        }
        ASSERT_NE(face->actionInterface(), nullptr) << name;
        const QStringList actions = face->actionInterface()->actionNames();
        EXPECT_TRUE(actions.contains(QAccessibleActionInterface::pressAction()) ||
                    actions.contains(QAccessibleActionInterface::toggleAction()))
            << name;
    }
    EXPECT_GT(seen, 0) << where;
}

} // namespace

class AccessibilityTest : public MainFixture {};

TEST_F(AccessibilityTest, TickingTheRecipientBoxThroughTheBusEnablesTheRecipient) {
    Start();
    QAccessibleInterface* face = Accessible(Window->CheckBoxPol);
    EXPECT_EQ(face->role(), QAccessible::CheckBox);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Получател"));
    EXPECT_FALSE(face->state().checked);
    Act(Window->CheckBoxPol, QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(Window->CheckBoxPol->isChecked());
    EXPECT_TRUE(face->state().checked);
    EXPECT_TRUE(Window->KelEditPol->Enabled()) << "the handler of a click ran";
    Act(Window->CheckBoxPol, QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(Window->CheckBoxPol->isChecked());
    EXPECT_FALSE(Window->KelEditPol->Enabled());
}

TEST_F(AccessibilityTest, EveryButtonAndCheckBoxOfTheWindowsIsExposedWithItsAction) {
    Start();
    ExpectButtonsExposed(*Window, "the main window");
    TChFieldsComp chooser;
    ExpectButtonsExposed(chooser, "the visible-fields chooser");
    Seam.AnswerForm([](TForm& form) {
        ExpectButtonsExposed(form, "the edit form");
        return mrCancel;
    });
    Window->N4Click();
}

TEST_F(AccessibilityTest, ZapisAndOtkazThroughTheBusDoWhatTheirClickDoes) {
    Start();
    const struct {
        const char* Button;
        int Stored;
        const char* Why;
    } cases[] = {{"FlatBtn2", 0, "Отказ drops the order"}, {"FlatBtn1", 1, "Запис stores it"}};
    for (const auto& c : cases) {
        bool closed = false;
        Seam.AnswerForm([&](TForm& form) {
            auto* name = form.findChild<QLineEdit*>("DBEdit5");
            name->setFocus();
            QApplication::processEvents();
            zorel::test::TypeText(name, QStringLiteral("Община Варна"));
            auto* button = form.findChild<TFlatBtn*>(QString::fromLatin1(c.Button));
            EXPECT_EQ(Accessible(button)->role(), QAccessible::Button) << c.Why;
            Act(button, QAccessibleActionInterface::pressAction());
            closed = form.ModalResult() != mrNone;
            return mrNone;
        });
        Window->PageControl1->setCurrentIndex(1);
        Window->N4Click();
        EXPECT_TRUE(closed) << c.Why
                            << (Seam.Messages().empty()
                                    ? std::string()
                                    : Seam.Messages().back().Text.toStdString());
        EXPECT_EQ(Window->qryKrPrevData.RecordCount(), c.Stored) << c.Why;
    }
}

TEST_F(AccessibilityTest, AShapedButtonIsPressedThroughTheBusOnlyWhileEnabled) {
    TdxfPictureButton button;
    button.setAccessibleName(QStringLiteral("Всички полета надясно"));
    int clicks = 0;
    button.OnClick = [&](QObject*) { ++clicks; };
    QAccessibleInterface* face = Accessible(&button);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Всички полета надясно"));
    Act(&button, QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);
    button.SetEnabled(false);
    EXPECT_TRUE(face->state().disabled);
    Act(&button, QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);
}
