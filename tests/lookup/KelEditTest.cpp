// The lookup edit: its key rules, its buttons, its properties and how it opens the list.
#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <stdexcept>

#include "platform/db/Field.h"
#include "platform/ui/SpeedButton.h"
#include "tests/lookup/LookupFixture.h"

using zorel::test::TLookupFixture;

namespace {

class KelEdit : public ::testing::Test {
protected:
    TLookupFixture F;
};

TEST(KelEditParts, CreatedAsTheFormResourcesExpect) {
    TKelEdit edit;
    EXPECT_EQ(edit.size(), QSize(130, 22));
    EXPECT_FALSE(edit.EllipsisVisible());
    EXPECT_FALSE(edit.ComboVisible());
    EXPECT_FALSE(edit.ShowGridOnKeyDown());
    EXPECT_FALSE(edit.ChoiseNew());
    EXPECT_TRUE(edit.Enabled());
    EXPECT_EQ(edit.EditBox()->objectName(), "Edit");
    EXPECT_EQ(edit.EditBox()->cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(edit.EllipsisGlyph().size(), QSize(15, 15));
    EXPECT_EQ(edit.ComboGlyph().size(), QSize(15, 15));
    EXPECT_EQ(edit.EditMaxLength(), 0);
}

TEST_F(KelEdit, ButtonsStandAtTheRightEndAndTheEditFillsTheRest) {
    const struct {
        bool Ellipsis, Combo;
        int EditRight; // inside the one-pixel bevel of a 200 pixel control
    } cases[] = {{false, false, 198}, {true, false, 177}, {false, true, 177}, {true, true, 156}};
    for (const auto& c : cases) {
        F.Edit->SetEllipsisVisible(c.Ellipsis);
        F.Edit->SetComboVisible(c.Combo);
        EXPECT_EQ(F.Edit->EditBox()->geometry().right(), c.EditRight);
        EXPECT_EQ(F.Edit->EllipsisButton()->isVisibleTo(F.Edit), c.Ellipsis);
        EXPECT_EQ(F.Edit->ComboButton()->isVisibleTo(F.Edit), c.Combo);
    }
    // The drop-down button stands rightmost.
    EXPECT_GT(F.Edit->ComboButton()->mapTo(F.Edit, QPoint()).x(),
              F.Edit->EllipsisButton()->mapTo(F.Edit, QPoint()).x());
}

TEST_F(KelEdit, KeyRulesOfTheEditBox) {
    std::vector<int> pressed;
    F.Edit->OnEditKeyPress = [&](QObject* sender, QChar& key) {
        EXPECT_EQ(sender, F.Edit->EditBox());
        pressed.push_back(key.unicode());
    };
    F.Edit->SetShowGridOnKeyDown(false);
    F.Edit->SetText("аб");
    F.Edit->EditBox()->end(false);
    F.Key(Qt::Key_Escape);
    F.Key(Qt::Key_Return);
    EXPECT_TRUE(pressed.empty()) << "Escape and Enter never reach OnEditKeyPress";
    F.Edit->SetShowGridOnKeyDown(true);
    F.Key(Qt::Key_Backspace);
    EXPECT_EQ(F.List(), nullptr) << "Backspace never opens the list";
    EXPECT_EQ(F.Edit->Text(), "а");
    EXPECT_EQ(pressed, std::vector<int>{8});
}

TEST_F(KelEdit, OnEditKeyPressCanChangeOrSwallowTheKey) {
    F.Edit->SetShowGridOnKeyDown(false);
    F.Edit->OnEditKeyPress = [](QObject*, QChar& key) {
        if (key == QChar('x'))
            key = QChar();
        else if (key == QChar('a'))
            key = QChar(0x0430); // Cyrillic а
    };
    F.Type("xab");
    EXPECT_EQ(F.Edit->Text(), QString::fromUtf8("аb"));
}

TEST_F(KelEdit, CtrlEnterAndAltDownClickTheirButtonsOnlyWhenShown) {
    int ellipsis = 0, combo = 0;
    QObject* ellipsisSender = nullptr;
    F.Edit->OnEllipsisClick = [&](QObject* s) {
        ++ellipsis;
        ellipsisSender = s;
    };
    F.Edit->OnComboClick = [&](QObject* s) {
        ++combo;
        EXPECT_EQ(s, F.Edit->ComboButton());
    };
    F.Edit->SetComboVisible(false);
    F.Key(Qt::Key_Return, Qt::ControlModifier);
    F.Key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(ellipsis, 0);
    EXPECT_EQ(combo, 0);
    EXPECT_EQ(F.List(), nullptr);
    F.Edit->SetEllipsisVisible(true);
    F.Edit->SetComboVisible(true);
    F.Key(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ellipsis, 0) << "Ctrl+Shift+Enter is nothing special";
    F.Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(ellipsis, 1);
    EXPECT_EQ(ellipsisSender, F.Edit);
    F.Key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(combo, 1);
    ASSERT_NE(F.List(), nullptr);
    F.Key(Qt::Key_Escape);
    F.Settle();
}

TEST_F(KelEdit, DropDownButtonOpensTheListWithTheSearchTextItKeeps) {
    const struct {
        bool ChoiseNew;
        size_t Rows;
        const char* Reason;
    } cases[] = {
        {true, 4, "ChoiseNew: the search starts empty, every record is listed"},
        {false, 2, "the current text is the search text"},
    };
    for (const auto& c : cases) {
        F.Edit->SetChoiseNew(c.ChoiseNew);
        F.Edit->SetText("петров");
        QTest::mouseClick(F.Edit->ComboButton(), Qt::LeftButton);
        ASSERT_NE(F.List(), nullptr) << c.Reason;
        EXPECT_EQ(F.Names().size(), c.Rows) << c.Reason;
        EXPECT_EQ(F.List()->SavedText, "петров") << c.Reason;
        QTest::mouseClick(F.Edit->ComboButton(), Qt::LeftButton);
        EXPECT_TRUE(F.List()) << "a second list never opens";
        F.Key(Qt::Key_Escape);
        F.Settle();
    }
}

TEST_F(KelEdit, TypingReplacesTheSelectionBeforeTheSearchStarts) {
    F.Edit->SetText("ACME");
    F.Edit->EditBox()->selectAll();
    F.Type("п");
    ASSERT_NE(F.List(), nullptr);
    EXPECT_EQ(F.Edit->Text(), "п");
    EXPECT_EQ(F.Names().size(), 3u);
    F.Key(Qt::Key_Escape);
    F.Settle();

    // With ChoiseNew the edit box keeps its text: the search has a box of its own.
    F.Edit->SetChoiseNew(true);
    F.Edit->SetText("ACME");
    F.Edit->EditBox()->selectAll();
    F.Type("п");
    ASSERT_NE(F.List(), nullptr);
    EXPECT_EQ(F.List()->SearchEdit->text(), "п");
    F.Key(Qt::Key_Escape);
    F.Settle();
    EXPECT_EQ(F.Edit->Text(), "ACME");
}

TEST_F(KelEdit, ReadOnlyThrowsTypedKeysAwayButTheButtonStillOpensTheList) {
    std::vector<QString> chosen;
    F.Edit->OnChoise = [&](QObject*, TDataSet& d) {
        chosen.push_back(d.FieldByName("Name")->AsString());
    };
    F.Edit->SetReadOnly(true);
    F.Edit->SetText("старо");
    F.Type("пет");
    EXPECT_EQ(F.Edit->Text(), "старо");
    EXPECT_EQ(F.List(), nullptr);
    F.Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_NE(F.List(), nullptr);
    F.Key(Qt::Key_Backspace);
    F.Key(Qt::Key_Backspace);
    F.Key(Qt::Key_Backspace);
    F.Key(Qt::Key_Backspace);
    F.Key(Qt::Key_Backspace);
    F.Type("acme");
    EXPECT_EQ(F.Names(), std::vector<QString>{"ACME Trading"});
    F.Key(Qt::Key_Return);
    F.Settle();
    EXPECT_EQ(chosen, std::vector<QString>{"ACME Trading"});
    EXPECT_EQ(F.Edit->Text(), "старо") << "the saved text comes back";
}

TEST_F(KelEdit, WithoutADataSourceItIsAPlainEditBox) {
    int combo = 0;
    F.Edit->OnComboClick = [&](QObject*) { ++combo; };
    F.Edit->SetDataSource(nullptr);
    F.Type("аб");
    EXPECT_EQ(F.Edit->Text(), "аб");
    QTest::mouseClick(F.Edit->ComboButton(), Qt::LeftButton);
    EXPECT_EQ(combo, 1);
    EXPECT_EQ(F.List(), nullptr);
}

TEST_F(KelEdit, AFreedDataSourceLeavesTheEditWithNone) {
    auto source = std::make_unique<TDataSource>(&F.Table);
    F.Edit->SetDataSource(source.get());
    source.reset();
    EXPECT_EQ(F.Edit->DataSource(), nullptr);
    F.Type("а");
    EXPECT_EQ(F.List(), nullptr);
}

TEST_F(KelEdit, PropertiesThatGuardTheirValues) {
    int changes = 0;
    F.Edit->OnEditChange = [&](QObject*) { ++changes; };
    F.Edit->SetText("а");
    F.Edit->SetText("а");
    EXPECT_EQ(changes, 1) << "assigning the current text raises no OnEditChange";

    F.Edit->SetEditHint("първа");
    F.Edit->SetEditHint(QString());
    EXPECT_EQ(F.Edit->EditHint(), "първа") << "an empty hint leaves the old one";
    EXPECT_EQ(F.Edit->EditBox()->toolTip(), QString()) << "shown only with EditShowHint";
    F.Edit->SetEditShowHint(true);
    EXPECT_EQ(F.Edit->EditBox()->toolTip(), "първа");

    F.Edit->SetEnabled(false);
    EXPECT_FALSE(F.Edit->EditBox()->isEnabled());
    EXPECT_FALSE(F.Edit->EllipsisButton()->isEnabled());
    EXPECT_FALSE(F.Edit->ComboButton()->isEnabled());
    EXPECT_TRUE(F.Edit->isEnabled()) << "the container stays enabled";

    F.Edit->SetEnabled(true);
    F.Edit->SetEditCharCase(ecUpperCase);
    F.Edit->SetShowGridOnKeyDown(false);
    F.Edit->SetText(QString());
    F.Type("абв");
    EXPECT_EQ(F.Edit->Text(), "АБВ");
    F.Edit->SetEditMaxLength(4);
    F.Type("гдежз");
    EXPECT_EQ(F.Edit->Text(), "АБВГ") << "a text too long for the box is cut where typed";
}

TEST_F(KelEdit, AFailureWhileOpeningIsSwallowedAndLeavesNoListBehind) {
    F.Edit->SetChoiseNew(true);
    bool fail = true;
    F.Edit->BeforeShowGrid = [&](QObject*) {
        if (fail)
            throw std::runtime_error("no list");
    };
    F.Type("п");
    EXPECT_EQ(F.List(), nullptr);
    EXPECT_TRUE(F.Edit->EditBox()->isVisible());
    EXPECT_EQ(F.Edit->Text(), QString()) << "the key was consumed";
    EXPECT_FALSE(F.Table.Filtered());
    fail = false;
    F.Type("п");
    EXPECT_NE(F.List(), nullptr) << "a new list opens";
    F.Key(Qt::Key_Escape);
    F.Settle();
}

TEST_F(KelEdit, RefilterMessageReachesOnNeedToFilter) {
    int refilters = 0;
    F.Edit->OnNeedToFilter = [&] { ++refilters; };
    QEvent message(WM_CHOICE_REFILTER);
    QApplication::sendEvent(F.Edit, &message);
    EXPECT_EQ(refilters, 1);
}

TEST_F(KelEdit, FreeingTheEditWithAnOpenListGivesTheDatasetBackItsFilter) {
    F.Type("петров");
    ASSERT_TRUE(F.Table.Filtered());
    delete F.Edit;
    F.Edit = nullptr;
    F.Settle();
    EXPECT_FALSE(F.Table.Filtered());
    EXPECT_FALSE(F.Table.OnFilterRecord);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    F.Edit = new TKelEdit(&F.Window); // for the fixture's clean-up
}

} // namespace
