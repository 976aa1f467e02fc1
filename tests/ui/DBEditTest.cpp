// The field edit: shows the field, writes typed text on leaving and on post, keeps refused text.
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/TestSupport.h"

namespace {

class DBEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        M.AddFieldDef("F4", TFieldType::ftString, 5);
        M.AddFieldDef("F3", TFieldType::ftDate);
        M.CreateTable();
        M.FieldByName("F4")->SetDisplayLabel("Получател");
        M.Open();
        for (const char* name : {"Иван", "Петър"}) {
            M.Append();
            M.FieldByName("F4")->SetAsString(QString::fromUtf8(name));
            M.Post();
        }
        M.First();
        Ds.SetDataSet(&M);
        auto* layout = new QVBoxLayout(&Window);
        Edit = new TDBEdit(&Window);
        Other = new TDBEdit(&Window);
        layout->addWidget(Edit);
        layout->addWidget(Other);
        Edit->SetDataSource(&Ds);
        Edit->SetDataField("f4");
        Other->SetDataSource(&Ds);
        Other->SetDataField("F3");
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
        Window.activateWindow();
        Edit->setFocus();
        QApplication::processEvents();
    }
    TkbmMemTable M;
    TDataSource Ds;
    QWidget Window;
    TDBEdit* Edit = nullptr;
    TDBEdit* Other = nullptr;
};

TEST_F(DBEditTest, ShowsTheFieldAndFollowsTheRecord) {
    EXPECT_EQ(Edit->text(), QString("Иван"));
    EXPECT_EQ(Edit->maxLength(), 5) << "the field's size";
    EXPECT_EQ(Edit->accessibleName(), QString("Получател"));
    M.Next();
    EXPECT_EQ(Edit->text(), QString("Петър"));
}

TEST_F(DBEditTest, WritesTypedTextWhenItLosesTheFocus) {
    Edit->selectAll();
    zorel::test::TypeText(Edit, "Мария");
    EXPECT_EQ(M.State(), TDataSetState::dsEdit) << "typing starts the edit";
    Other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(M.FieldByName("F4")->AsString(), QString("Мария"));
    M.Post();
    EXPECT_EQ(M.FieldByName("F4")->AsString(), QString("Мария"));
}

TEST_F(DBEditTest, PostAsksForTheTypedText) {
    Edit->selectAll();
    zorel::test::TypeText(Edit, "Ана");
    M.Post();
    EXPECT_EQ(M.FieldByName("F4")->AsString(), QString("Ана"));
    EXPECT_FALSE(Edit->isModified());
}

TEST_F(DBEditTest, ARefusedValueKeepsTextAndFocusAndIsReported) {
    TDialogSeam seam;
    Other->setFocus();
    QApplication::processEvents();
    zorel::test::TypeText(Other, "32.13.2005");
    Edit->setFocus();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(Other->text(), "32.13.2005") << "the box keeps its text";
    EXPECT_TRUE(Other->hasFocus()) << "and the focus";
    ASSERT_EQ(seam.Messages().size(), 1u) << "the error box shows the refusal";
    EXPECT_TRUE(M.FieldByName("F3")->IsNull());
}

TEST_F(DBEditTest, UnchangedTextIsNotWritten) {
    int changes = 0;
    M.FieldByName("F4")->OnChange = [&](TField*) { ++changes; };
    Other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(M.State(), TDataSetState::dsBrowse);
}

} // namespace
