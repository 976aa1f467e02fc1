// The progress window: shown during a search, its button and its close box interrupt it.
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "components/search/Animate.h"
#include "components/search/FNAnimateU.h"
#include "platform/ui/Dialogs.h"
#include "tests/search/SearchFixture.h"

using zorel::test::TSearchFixture;

namespace {

TEST(FNAnimate, IsASmallStayOnTopToolWindow) {
    TFindFirstNextAdv bar;
    bar.SetShowFindForm(true);
    TFNAnimate* form = bar.ProgressForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), QString("Търсене"));
    EXPECT_EQ(form->size(), QSize(152, 74));
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ((form->windowFlags() & Qt::WindowType_Mask), Qt::Tool);
    EXPECT_EQ(form->BitBtn1->text(), QString("Прекъсни"));
    EXPECT_EQ(form->BitBtn1->geometry(), QRect(72, 42, 66, 23));
    EXPECT_EQ(form->Animate1->geometry(), QRect(14, 14, 48, 50));
    EXPECT_FALSE(form->Animate1->Active());
    EXPECT_EQ(form->Animate1->CurrentFrame(), 23);
    EXPECT_NE(form->Animate1->Frame(0), form->Animate1->Frame(6)) << "the glass moves";
}

struct TInterruptCase {
    TKindFind Kind;
    TFindDirection Direction;
    bool CloseBox;
    const char* Reason;
};

TEST(FNAnimate, InterruptStopsTheSearchWhereItBeganWithoutMessage) {
    const TInterruptCase cases[] = {
        {kfInCol, fdNext, false, "in-column, the button"},
        {kfInCol, fdLast, true, "in-column, the close box"},
        {kfAll, fdNext, false, "all columns, the button"},
        {kfAll, fdFirst, true, "all columns, the close box"},
    };
    TSearchFixture f(20000);
    f.Bar->SetShowFindForm(true);
    for (const TInterruptCase& c : cases) {
        SCOPED_TRACE(c.Reason);
        TDialogSeam seam;
        f.Bar->SetKindFind(c.Kind);
        f.Place(500, 1);
        f.Type(QStringLiteral("не се среща"));
        bool wasShown = false, animated = false, barLocked = false;
        int rowWhenInterrupted = 0;
        // Runs from the messages the search processes while the progress window is shown.
        QTimer::singleShot(0, [&] {
            TFNAnimate* progress = f.Bar->ProgressForm();
            wasShown = progress->isVisible();
            animated = progress->Animate1->Active();
            barLocked = !f.Bar->Button(fdNext)->isEnabled();
            rowWhenInterrupted = f.Table.RecNo();
            if (c.CloseBox)
                progress->close();
            else
                QTest::mouseClick(progress->BitBtn1, Qt::LeftButton);
        });
        f.Click(c.Direction);
        EXPECT_TRUE(wasShown);
        EXPECT_TRUE(animated);
        EXPECT_TRUE(barLocked) << "no second search from the processed messages";
        EXPECT_NE(rowWhenInterrupted, 500) << "the search was under way";
        EXPECT_TRUE(f.Bar->Interrupted());
        EXPECT_TRUE(seam.Messages().empty());
        EXPECT_EQ(f.Table.RecNo(), 500);
        EXPECT_EQ(f.Grid->SelectedIndex(), 1);
        EXPECT_FALSE(f.Bar->ProgressForm()->isVisible());
        EXPECT_FALSE(f.Bar->ProgressForm()->Animate1->Active());
        EXPECT_TRUE(f.Bar->Button(fdNext)->isEnabled());
    }
}

TEST(FNAnimate, ShownDuringASearchThatRunsToTheEnd) {
    TSearchFixture f(300);
    f.Bar->SetShowFindForm(true);
    TDialogSeam seam;
    bool seen = false;
    QTimer::singleShot(0, [&] { seen = f.Bar->ProgressForm()->isVisible(); });
    f.Place(1, 0);
    f.Type(QStringLiteral("ред 300"));
    f.Click(fdNext);
    EXPECT_TRUE(seen);
    EXPECT_EQ(f.Table.RecNo(), 300);
    EXPECT_FALSE(f.Bar->ProgressForm()->isVisible());
    EXPECT_TRUE(seam.Messages().empty());
}

TEST(FNAnimate, WithoutShowFindFormNothingIsProcessed) {
    TSearchFixture f(300);
    TDialogSeam seam;
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    f.Place(1, 0);
    f.Type(QStringLiteral("ред 300"));
    f.Bar->SearchInColumn(fdNext); // straight, without the click's own event processing
    EXPECT_FALSE(ran) << "no messages processed, no interrupt possible";
    EXPECT_EQ(f.Table.RecNo(), 300);
}

} // namespace
