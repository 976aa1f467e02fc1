#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogSeam, QueuedAnswersGoToBoxesInOrderAndEveryBoxIsRecorded) {
    TDialogSeam seam;
    seam.Answer(mrNo);
    EXPECT_EQ(MessageDlg("Да бъде ли изтрит текущия запис?", mtConfirmation, mbYes | mbNo), mrNo);
    EXPECT_EQ(MessageDlg("Записът е изтрит.", mtInformation, mbOK), mrOk);
    ASSERT_EQ(seam.Messages().size(), 2u);
    EXPECT_EQ(seam.Messages()[0].Text, "Да бъде ли изтрит текущия запис?");
    EXPECT_EQ(seam.Messages()[0].Type, mtConfirmation);
    EXPECT_EQ(seam.Messages()[0].Buttons, TMsgDlgButtons(mbYes | mbNo));
    EXPECT_EQ(seam.Messages()[0].Result, mrNo);
    EXPECT_EQ(seam.Messages()[1].Type, mtInformation);
    EXPECT_EQ(seam.PendingAnswers(), 0);
}

TEST(DialogSeam, UnansweredBoxTakesItsFirstButton) {
    struct {
        TMsgDlgButtons Buttons;
        TModalResult Expected;
        const char* Reason;
    } cases[] = {
        {mbYes | mbNo, mrYes, "Yes comes before No"},
        {mbNo | mbCancel, mrNo, "No before Cancel"},
        {mbOK, mrOk, "OK alone"},
        {0, mrOk, "no buttons means OK"},
    };
    TDialogSeam seam;
    for (const auto& c : cases)
        EXPECT_EQ(MessageDlg("?", mtConfirmation, c.Buttons), c.Expected) << c.Reason;
}

TEST(DialogSeam, EndsWithItsScopeAndNests) {
    EXPECT_EQ(TDialogSeam::Current(), nullptr);
    {
        TDialogSeam outer;
        {
            TDialogSeam inner;
            EXPECT_EQ(TDialogSeam::Current(), &inner);
            MessageDlg("inner", mtError, mbOK);
            EXPECT_EQ(inner.Messages().size(), 1u);
        }
        EXPECT_EQ(TDialogSeam::Current(), &outer);
        EXPECT_TRUE(outer.Messages().empty());
    }
    EXPECT_EQ(TDialogSeam::Current(), nullptr);
}

} // namespace
