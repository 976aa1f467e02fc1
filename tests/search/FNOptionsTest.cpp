// The search options dialog, opened with F12 in the bar's edit box.
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "components/search/FNOptionsU.h"
#include "platform/ui/Dialogs.h"
#include "tests/search/SearchFixture.h"

using zorel::test::PaymentRows;
using zorel::test::TSearchFixture;

namespace {

void PressF12(TFindFirstNextAdv& bar) {
    QTest::keyClick(bar.SearchEdit(), Qt::Key_F12);
}

TEST(FNOptions, ShowsItsControlsAsLaidOut) {
    TFNOptions dialog;
    EXPECT_EQ(dialog.Caption(), QString("Настройки на търсенето"));
    EXPECT_EQ(dialog.size(), QSize(309, 197));
    EXPECT_EQ(dialog.Position(), poScreenCenter);
    EXPECT_EQ(dialog.GroupBox1->title(), QString(" Място на търсене "));
    EXPECT_EQ(dialog.GroupBox2->title(), QString(" Метод на търсене "));
    EXPECT_EQ(dialog.RBWhole->geometry(), QRect(10, 84, 113, 17));
    EXPECT_EQ(dialog.CBCaseSens->text(), QString("Зависимо от големината на символите"));
    EXPECT_EQ(dialog.BitBtn1->text(), QString("Запис"));
    EXPECT_EQ(dialog.BitBtn2->text(), QString("Отказ"));
    EXPECT_EQ(dialog.BitBtn2->geometry(), QRect(222, 8, 75, 25));
    EXPECT_FALSE(dialog.BitBtn1->icon().isNull());
    EXPECT_FALSE(dialog.BitBtn2->icon().isNull());
}

TEST(FNOptions, F12OpensItWithTheBarsOptionsAndOkStoresTheChoices) {
    TSearchFixture f(PaymentRows());
    f.Bar->SetKindFind(kfAll);
    f.Bar->SetStringKindFind(skfBegin);
    TDialogSeam seam;
    bool sawOptions = false;
    seam.AnswerForm([&](TForm& form) {
        auto& dialog = static_cast<TFNOptions&>(form);
        sawOptions = dialog.RBAll->isChecked() && dialog.RBBegin->isChecked() &&
                     !dialog.CBCaseSens->isChecked() && dialog.RBInCol->isEnabled();
        QTest::mouseClick(dialog.RBField, Qt::LeftButton);
        QTest::mouseClick(dialog.RBWhole, Qt::LeftButton);
        QTest::mouseClick(dialog.CBCaseSens, Qt::LeftButton);
        QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
        return mrNone;
    });
    f.Type(QStringLiteral("x"));
    PressF12(*f.Bar);
    ASSERT_EQ(seam.Forms().size(), 1u);
    EXPECT_EQ(seam.Forms()[0], QString("TFNOptions"));
    EXPECT_TRUE(sawOptions);
    EXPECT_EQ(f.Bar->KindFind(), kfField);
    EXPECT_EQ(f.Bar->StringKindFind(), skfWhole);
    EXPECT_TRUE(f.Bar->CaseSensitive());
    EXPECT_EQ(f.Bar->SearchText(), QString("x")) << "F12 types nothing";

    bool wholeChecked = false;
    seam.AnswerForm([&](TForm& form) {
        wholeChecked = static_cast<TFNOptions&>(form).RBWhole->isChecked();
        return mrNone;
    });
    PressF12(*f.Bar);
    EXPECT_TRUE(wholeChecked) << "reopened, it shows what was chosen";
}

TEST(FNOptions, CancelEscapeAndCloseBoxChangeNothing) {
    TSearchFixture f(PaymentRows());
    TDialogSeam seam;
    auto changeAll = [](TFNOptions& dialog) {
        QTest::mouseClick(dialog.RBField, Qt::LeftButton);
        QTest::mouseClick(dialog.RBFinish, Qt::LeftButton);
        QTest::mouseClick(dialog.CBCaseSens, Qt::LeftButton);
    };
    seam.AnswerForm([&](TForm& form) {
        auto& dialog = static_cast<TFNOptions&>(form);
        changeAll(dialog);
        QTest::mouseClick(dialog.BitBtn2, Qt::LeftButton);
        EXPECT_EQ(dialog.ModalResult(), mrAbort);
        return mrNone;
    });
    seam.AnswerForm([&](TForm& form) {
        auto& dialog = static_cast<TFNOptions&>(form);
        changeAll(dialog);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        return mrNone;
    });
    seam.AnswerForm([&](TForm& form) {
        auto& dialog = static_cast<TFNOptions&>(form);
        changeAll(dialog);
        dialog.close();
        return mrNone;
    });
    for (int i = 0; i < 3; ++i) {
        PressF12(*f.Bar);
        EXPECT_EQ(f.Bar->KindFind(), kfInCol);
        EXPECT_EQ(f.Bar->StringKindFind(), skfContain);
        EXPECT_FALSE(f.Bar->CaseSensitive());
    }
    EXPECT_EQ(seam.Forms().size(), 3u);
}

TEST(FNOptions, PlacesOutsidePopupMenuVisibleAreDisabled) {
    TSearchFixture f(PaymentRows());
    f.Bar->SetPopupMenuVisible(KindFindBit(kfInCol));
    TDialogSeam seam;
    seam.AnswerForm([&](TForm& form) {
        auto& dialog = static_cast<TFNOptions&>(form);
        EXPECT_TRUE(dialog.RBInCol->isEnabled() && dialog.RBInCol->isChecked());
        EXPECT_FALSE(dialog.RBAll->isEnabled());
        EXPECT_FALSE(dialog.RBField->isEnabled());
        QTest::mouseClick(dialog.RBAll, Qt::LeftButton); // disabled: no effect
        QTest::keyClick(&dialog, Qt::Key_Return);
        return mrNone;
    });
    PressF12(*f.Bar);
    EXPECT_EQ(seam.Forms().size(), 1u);
    EXPECT_EQ(f.Bar->KindFind(), kfInCol);
}

TEST(FNOptions, F12DoesNothingWhenTheBarForbidsTheDialog) {
    TSearchFixture f(PaymentRows());
    f.Bar->SetShowOptionsForm(false);
    TDialogSeam seam;
    PressF12(*f.Bar);
    QTest::keyClick(f.Bar->SearchEdit(), Qt::Key_F11);
    EXPECT_TRUE(seam.Forms().empty());
}

} // namespace
