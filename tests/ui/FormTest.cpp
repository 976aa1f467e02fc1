#include "platform/ui/Form.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

#include "tests/support/TestSupport.h"

namespace {

// A small modal form: one edit box and an OK button that sets the modal result.
class TEditForm : public TForm {
public:
    TEditForm() {
        SetName("EditForm");
        Edit1 = new QLineEdit(this);
        Edit1->setObjectName("Edit1");
        Ok = new QPushButton("Запис", this);
        Ok->move(0, 30);
        RegisterComponent(Edit1);
        RegisterComponent(Ok);
        connect(Ok, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    }
    QString ClassName() const override { return "TEditForm"; }
    QLineEdit* Edit1;
    QPushButton* Ok;
};

TEST(FormModal, SeamDrivesTheRealWidgetsAndReturnsTheResult) {
    TDialogSeam seam;
    TEditForm form;
    int shows = 0, closes = 0;
    form.OnShow = [&] { ++shows; };
    form.OnClose = [&](TCloseAction&) { ++closes; };
    QString typed;
    seam.AnswerForm([&](TForm& f) {
        EXPECT_TRUE(f.isVisible());
        auto& edit = static_cast<TEditForm&>(f);
        zorel::test::TypeText(edit.Edit1, "Иван Петров");
        typed = edit.Edit1->text();
        QTest::mouseClick(edit.Ok, Qt::LeftButton);
        return mrNone;
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(typed, "Иван Петров");
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(seam.Forms(), std::vector<QString>{"TEditForm"});
}

TEST(FormModal, ResultsByPath) {
    struct {
        std::function<TModalResult(TForm&)> Answer; // null: none queued
        TModalResult Expected;
        const char* Reason;
    } cases[] = {
        {nullptr, mrCancel, "no answer queued: closed as by the title bar"},
        {[](TForm&) { return mrNone; }, mrCancel, "answer leaves no result"},
        {[](TForm&) { return mrYes; }, mrYes, "answer returns a result"},
        {[](TForm& f) {
             f.close();
             return mrNone;
         },
         mrCancel, "closed by the title bar"},
    };
    for (const auto& c : cases) {
        TDialogSeam seam;
        TEditForm form;
        if (c.Answer)
            seam.AnswerForm(c.Answer);
        EXPECT_EQ(form.ShowModal(), c.Expected) << c.Reason;
        EXPECT_FALSE(form.isVisible()) << c.Reason;
        EXPECT_FALSE(form.IsModal()) << c.Reason;
    }
}

TEST(FormModal, RealModalLoopEndsWhenModalResultIsSet) {
    TEditForm form;
    QTimer::singleShot(0, &form, [&] { form.Ok->click(); });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_FALSE(form.isVisible());
}

TEST(FormModal, OnCloseWithCaNoneKeepsTheFormOpen) {
    TEditForm form;
    int refusals = 1;
    form.OnClose = [&](TCloseAction& action) {
        if (refusals-- > 0)
            action = caNone;
    };
    QTimer::singleShot(0, &form, [&] {
        form.SetModalResult(mrOk); // refused: stays open
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.ModalResult(), mrNone);
        form.close(); // title bar
    });
    EXPECT_EQ(form.ShowModal(), mrCancel);
}

TEST(Form, IdentityGeometryAndComponents) {
    TEditForm form;
    form.SetTag(3);
    EXPECT_EQ(form.ClassName() + "@" + QString::number(form.Tag()), "TEditForm@3");
    form.SetBounds(10, 20, 300, 200);
    form.show();
    EXPECT_EQ(form.Width(), 300);
    EXPECT_EQ(form.Height(), 200);
    EXPECT_EQ(form.Left(), 10);
    EXPECT_EQ(form.Top(), 20);
    EXPECT_EQ(form.WindowState(), wsNormal);
    form.SetWindowState(wsMaximized);
    EXPECT_EQ(form.WindowState(), wsMaximized);
    EXPECT_EQ(form.Width(), 300) << "normal size while maximised";

    ASSERT_EQ(form.ComponentCount(), 2);
    EXPECT_EQ(form.Components()[0], form.Edit1);
    EXPECT_EQ(form.Components()[1], form.Ok);
    EXPECT_EQ(form.FindComponent("edit1"), form.Edit1);
    form.RegisterComponent(form.Edit1);
    EXPECT_EQ(form.ComponentCount(), 2) << "registered once";
    delete form.Ok;
    EXPECT_EQ(form.ComponentCount(), 1) << "a destroyed component leaves the list";
    EXPECT_EQ(TForm::FormOf(form.Edit1), &form);
}

// The sanitizer build is what sees a component's destruction reach the form's list after the
// list is gone; here the components are seen to go with the form.
TEST(Form, ComponentsGoWithTheFormWithoutReachingItsList) {
    auto form = std::make_unique<TEditForm>();
    int destroyed = 0;
    for (QObject* component : form->Components())
        QObject::connect(component, &QObject::destroyed, [&destroyed] { ++destroyed; });
    form.reset();
    EXPECT_EQ(destroyed, 2);
}

// The form's children die after its own destructor has run; with a sanitizer build this is
// where a component list already destroyed would be touched.
TEST(Form, DestroyedWithItsComponentsAndOutlivedByOthers) {
    auto* form = new TEditForm;
    auto* panel = new QWidget(form);
    auto* inner = new QLineEdit(panel);
    form->RegisterComponent(panel);
    form->RegisterComponent(inner);
    QWidget elsewhere;
    auto* outside = new QLineEdit(&elsewhere);
    form->RegisterComponent(outside);
    ASSERT_EQ(form->ComponentCount(), 5);
    delete form;
    delete outside; // outlives the form: its destruction reaches nothing of the form
    EXPECT_TRUE(elsewhere.findChildren<QLineEdit*>().isEmpty());
}

TEST(Form, OnShowOnEveryShowAndScreenCentre) {
    TEditForm form;
    int shows = 0;
    form.OnShow = [&] { ++shows; };
    form.SetPosition(poScreenCenter);
    form.resize(200, 100);
    form.show();
    form.hide();
    form.show();
    EXPECT_EQ(shows, 2);
    const QRect screen = form.screen()->availableGeometry();
    EXPECT_NEAR(form.frameGeometry().center().x(), screen.center().x(), 2);
    EXPECT_NEAR(form.frameGeometry().center().y(), screen.center().y(), 2);
}

} // namespace

TEST(FormPlace, AWindowIsFittedIntoTheAreaOfAScreen) {
    const QList<QRect> twoScreens = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    const QList<QRect> scaled = {QRect(0, 0, 800, 500)}; // 1600×1000 at scale 2
    const QMargins title(0, 30, 0, 0);
    const struct {
        QRect Client;
        QList<QRect> Areas;
        QRect Fitted;
        const char* Why;
    } cases[] = {
        {QRect(100, 100, 781, 540), twoScreens, QRect(100, 100, 781, 540), "inside: unchanged"},
        {QRect(99999, 100, 781, 540), twoScreens, QRect(2419, 100, 781, 540),
         "far right of every screen: onto the nearest"},
        {QRect(2500, 300, 781, 540),
         {QRect(0, 0, 1920, 1040)},
         QRect(1139, 300, 781, 540),
         "a second monitor removed"},
        {QRect(-400, -200, 781, 540), twoScreens, QRect(0, 30, 781, 540),
         "above and left: the title bar comes down on the screen"},
        {QRect(1800, 50, 781, 540), twoScreens, QRect(1920, 50, 781, 540),
         "across two screens: onto the one it covers most"},
        {QRect(30, 30, 781, 627), scaled, QRect(19, 30, 781, 470),
         "taller than the screen at scale 2: shrunk to it"},
        {QRect(1000, 500, 1562, 1254), scaled, QRect(0, 30, 800, 470),
         "a place and size saved at scale 1 read at scale 2"},
        {QRect(5, 5, 100, 100), {}, QRect(5, 5, 100, 100), "no screens known"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitIntoAreas(c.Client, title, c.Areas), c.Fitted) << c.Why;
    // Every fitted window lies inside its area with its title bar.
    for (const auto& c : cases) {
        if (c.Areas.isEmpty())
            continue;
        EXPECT_TRUE(std::any_of(c.Areas.begin(), c.Areas.end(), [&](const QRect& area) {
            return area.contains(c.Fitted.marginsAdded(title));
        })) << c.Why;
    }
}

TEST(FormPlace, AFormShownOffTheScreenComesOnIt) {
    TForm form;
    form.SetBounds(99999, -5000, 5000, 300);
    form.show();
    QApplication::processEvents();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(form.geometry()))
        << form.geometry().x() << "," << form.geometry().y();
    EXPECT_LE(form.width(), area.width());
}
