// The lists read beside the window: the order in which they open at start, and input that waits
// for the rows of the active page's list instead of landing on an empty grid.
#include <QCheckBox>
#include <QTabWidget>
#include <QTest>

#include "MainFixture.h"
#include "components/grid/KelDBGrid.h"
#include "platform/ui/DatePicker.h"

namespace {

class MainReadBesideTest : public MainFixture {};

TEST_F(MainReadBesideTest, ListsOpenInTheirOrderEachAfterTheOneBeforeHasItsRows) {
    Start();
    for (int i = 0; i < 3; ++i) {
        AddOrder(TOrderKind::PlNarData, {{"f4", QStringLiteral("Бюджет %1").arg(i)}});
        AddOrder(TOrderKind::KrPrevData, {{"F4", QStringLiteral("Превод %1").arg(i)}});
        AddOrder(TOrderKind::DirDebData, {{"F4", QStringLiteral("Дебит %1").arg(i)}});
    }
    for (const int active : {2, 1, 0}) {
        Window->PageControl1->setCurrentIndex(active);
        Window->close();
        Stop();
        Window = std::make_unique<TMain>();
        // Who opens when, and what the others are doing then.
        struct TWatch {
            TDataSource Source;
            QStringList* Opened;
        };
        QStringList opened;
        std::vector<std::unique_ptr<TWatch>> watches;
        std::vector<TQuery*> lists{&Window->qryPlNarData, &Window->qryKrPrevData,
                                   &Window->qryDirDebData, &Window->qryPol};
        for (TQuery* list : lists) {
            watches.push_back(std::make_unique<TWatch>());
            TWatch& watch = *watches.back();
            watch.Source.SetDataSet(list);
            watch.Source.OnStateChange = [&opened, &lists, list](TDataSource*) {
                if (!list->Active())
                    return;
                int others = 0; // lists being read meanwhile
                for (const TQuery* other : lists)
                    others += other->ReadPending() ? 1 : 0;
                opened << list->Name + (others > 0 ? QStringLiteral(" while another reads") : "");
            };
        }
        Window->show();
        WaitForReads(*Window);
        const QStringList pages{"qryPlNarData", "qryKrPrevData", "qryDirDebData"};
        QStringList expected{pages[active]};
        for (int i = 0; i < 3; ++i)
            if (i != active)
                expected << pages[i];
        expected << "qryPol";
        EXPECT_EQ(opened, expected) << "active page " << active;
        EXPECT_EQ(Window->PageControl1->currentIndex(), active);
        EXPECT_EQ(Window->qryPol.RecordCount(), 9);
        watches.clear(); // before the window's lists go
    }
}

TEST_F(MainReadBesideTest, ClickAndKeyDuringThePendingReadLandOnTheRowsAfterIt) {
    Start();
    for (int i = 1; i <= 8; ++i)
        AddOrder(TOrderKind::PlNarData,
                 {{"f4", QStringLiteral("Получател %1").arg(i)}, {"f3", QDate(2024, 1, i)}});
    RefreshLists();
    WaitForReads(*Window);
    TKelDBGrid* grid = Window->KelDBGrid1;
    TQuery& list = Window->qryPlNarData;
    ASSERT_EQ(list.RecordCount(), 8);
    list.First();
    // The fourth row, where the grid shows it while the list has its rows.
    const QPoint fourth = grid->CellRect(2, 4).center() - QPoint(0, grid->CellRect(2, 0).height());
    Window->DateTimePicker1->SetDate(QDate(2024, 1, 1));
    WaitForReads(*Window);
    Window->CheckBoxOt->click(); // the lists read again, with the same rows
    ASSERT_TRUE(list.ReadPending());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, fourth);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_TRUE(list.ReadPending()) << "the input waits: it touched nothing yet";
    WaitForReads(*Window);
    QApplication::processEvents(); // what was held, given back
    EXPECT_FALSE(list.ReadPending());
    EXPECT_EQ(list.RecordCount(), 8);
    EXPECT_EQ(list.RecNo(), 5) << "the click on the fourth row, then one down";
    EXPECT_EQ(list.FieldByName("f4")->AsString(), QStringLiteral("Получател 5"));
    // With no read pending input goes straight through.
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(list.RecNo(), 4);
}

} // namespace
