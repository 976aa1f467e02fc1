// The navigator: moves the dataset and enables its buttons by Bof and Eof.
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/ui/DBNavigator.h"

namespace {

TEST(DBNavigatorTest, ButtonsMoveTheDatasetAndFollowBofAndEof) {
    TkbmMemTable m;
    m.AddFieldDef("N", TFieldType::ftInteger);
    m.CreateTable();
    m.Open();
    for (int i = 1; i <= 3; ++i) {
        m.Append();
        m.FieldByName("N")->SetAsInteger(i);
        m.Post();
    }
    m.First();
    TDataSource ds(&m);
    TDBNavigator nav;
    nav.SetFlat(true);
    nav.SetHints({"Първи запис", "Предишен запис", "Следващ запис", "Последен запис"});
    nav.SetDataSource(&ds);
    nav.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&nav));
    EXPECT_TRUE(nav.Button(nbFirst)->autoRaise());
    EXPECT_EQ(nav.Button(nbNext)->toolTip(), QString("Следващ запис"));

    const struct {
        TNavigateBtn Click;
        int RecNo;
        bool BackEnabled;
        bool ForwardEnabled;
        const char* Reason;
    } steps[] = {
        {nbNext, 2, true, true, "in the middle everything is enabled"},
        {nbLast, 3, true, false, "at the end next and last are disabled"},
        {nbPrior, 2, true, true, "back from the end"},
        {nbFirst, 1, false, true, "at the start first and prior are disabled"},
    };
    for (const auto& s : steps) {
        QTest::mouseClick(nav.Button(s.Click), Qt::LeftButton);
        EXPECT_EQ(m.RecNo(), s.RecNo) << s.Reason;
        EXPECT_EQ(nav.Button(nbFirst)->isEnabled(), s.BackEnabled) << s.Reason;
        EXPECT_EQ(nav.Button(nbPrior)->isEnabled(), s.BackEnabled) << s.Reason;
        EXPECT_EQ(nav.Button(nbNext)->isEnabled(), s.ForwardEnabled) << s.Reason;
        EXPECT_EQ(nav.Button(nbLast)->isEnabled(), s.ForwardEnabled) << s.Reason;
    }
    m.Close();
    EXPECT_FALSE(nav.Button(nbNext)->isEnabled()) << "a closed dataset disables all";
    nav.SetVisibleButtons(NavigateBtn(nbFirst) | NavigateBtn(nbLast));
    EXPECT_FALSE(nav.Button(nbPrior)->isVisibleTo(&nav));
    EXPECT_TRUE(nav.Button(nbLast)->isVisibleTo(&nav));
}

} // namespace
