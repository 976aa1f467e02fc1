// The lists of the main window: the filter bar over all three, sorting one page, the popup menu.
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include "app/Main.h"
#include "components/grid/KelDBGrid.h"
#include "components/lookup/KelEdit.h"
#include "components/lookup/KelLinkLabel.h"
#include "components/lookup/UCompCN.h"
#include "components/search/FindFirstNextAdv.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/SpeedButton.h"
#include "tests/app/MainFixture.h"

namespace {

using zorel::test::ColumnValues;

const QString Tricky = QStringLiteral("O'Брайън \"Ко\" 100% ; --");

} // namespace

class MainListTest : public MainFixture {
protected:
    void SetUp() override {
        Start();
        AddOrder(TOrderKind::PlNarData, {{"f4", "Алфа"}, {"f3", QDate(2024, 3, 1)}});
        AddOrder(TOrderKind::PlNarData, {{"f4", Tricky}, {"f3", QDate(2024, 5, 1)}});
        AddOrder(TOrderKind::PlNarData, {{"f4", "Бета"}, {"f3", QDate(2024, 7, 1)}});
        AddOrder(TOrderKind::KrPrevData, {{"F4", "Бета"}, {"F3", QDate(2024, 4, 1)}});
        AddOrder(TOrderKind::KrPrevData, {{"F4", "Алфа"}, {"F3", QDate(2024, 6, 1)}});
        AddOrder(TOrderKind::DirDebData, {{"F4", Tricky}, {"F3", QDate(2024, 6, 15)}});
        RefreshLists();
    }
    void Tick(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        WaitForReads(*Window);
    }
};

TEST_F(MainListTest, NoBoxTickedListsEveryRow) {
    EXPECT_EQ(Window->qryPlNarData.SQL.value(1), QString());
    EXPECT_EQ(Window->qryPlNarData.RecordCount(), 3);
    EXPECT_EQ(Window->qryKrPrevData.RecordCount(), 2);
    EXPECT_EQ(Window->qryDirDebData.RecordCount(), 1);
    // The recipient list holds each name once, direct debit payers included.
    EXPECT_EQ(Window->qryPol.RecordCount(), 3);
}

TEST_F(MainListTest, RecipientWithPunctuationFiltersAllListsExactly) {
    Window->KelEditPol->SetText(Tricky);
    Tick(Window->CheckBoxPol);
    ASSERT_TRUE(Window->CheckBoxPol->isChecked());
    EXPECT_TRUE(Window->KelEditPol->Enabled());
    EXPECT_FALSE(Window->qryPlNarData.SQL.value(1).contains("O'"));
    EXPECT_EQ(ColumnValues(Window->qryPlNarData, "f4"), QStringList{Tricky});
    EXPECT_EQ(Window->qryKrPrevData.RecordCount(), 0);
    EXPECT_EQ(ColumnValues(Window->qryDirDebData, "F4"),
              QStringList{Tricky}); // the payer of a debit
}

TEST_F(MainListTest, FiltersCombineAndAnInvertedRangeEmptiesTheLists) {
    const struct {
        const char* Reason;
        QDate From, To;
        int PlNar, KrPrev, DirDeb;
    } cases[] = {
        {"range over the middle", QDate(2024, 4, 1), QDate(2024, 6, 1), 1, 2, 0},
        {"bounds are inclusive", QDate(2024, 3, 1), QDate(2024, 7, 1), 3, 2, 1},
        {"from after to", QDate(2024, 7, 1), QDate(2024, 3, 1), 0, 0, 0},
    };
    Tick(Window->CheckBoxOt);
    Tick(Window->CheckBoxDo);
    for (const auto& c : cases) {
        Window->DateTimePicker1->SetDate(c.From);
        Window->DateTimePicker2->SetDate(c.To);
        EXPECT_EQ(Window->qryPlNarData.RecordCount(), c.PlNar) << c.Reason;
        EXPECT_EQ(Window->qryKrPrevData.RecordCount(), c.KrPrev) << c.Reason;
        EXPECT_EQ(Window->qryDirDebData.RecordCount(), c.DirDeb) << c.Reason;
    }
    Window->KelEditPol->SetText("Алфа");
    Tick(Window->CheckBoxPol);
    Window->DateTimePicker1->SetDate(QDate(2024, 1, 1));
    Window->DateTimePicker2->SetDate(QDate(2024, 12, 31));
    EXPECT_EQ(ColumnValues(Window->qryPlNarData, "f4"), QStringList{"Алфа"});
    EXPECT_EQ(ColumnValues(Window->qryKrPrevData, "F4"), QStringList{"Алфа"});
    EXPECT_EQ(Window->qryPlNarData.SQL.value(1),
              "where (IFNULL(F4, '') = :Pol) and (F3 >= :Ot) and (F3 <= :Do)");
}

TEST_F(MainListTest, SameBoxClickedTwiceReturnsEachListToItsOwnRow) {
    Window->qryPlNarData.Last();
    Window->qryKrPrevData.Last();
    const int plNar = TMain::CurrentID(Window->qryPlNarData);
    const int krPrev = TMain::CurrentID(Window->qryKrPrevData);
    Window->DateTimePicker1->SetDate(QDate(2005, 1, 11));
    Tick(Window->CheckBoxOt); // 11.01.2005 onwards: every row stays
    EXPECT_EQ(TMain::CurrentID(Window->qryPlNarData), plNar);
    Tick(Window->CheckBoxOt);
    EXPECT_FALSE(Window->DateTimePicker1->isEnabled());
    EXPECT_EQ(TMain::CurrentID(Window->qryPlNarData), plNar);
    EXPECT_EQ(TMain::CurrentID(Window->qryKrPrevData), krPrev);
}

TEST_F(MainListTest, CurrentRowDroppedByTheFilterLeavesTheListOnItsFirstRow) {
    Window->qryPlNarData.Last(); // Бета
    Window->KelEditPol->SetText("Алфа");
    Tick(Window->CheckBoxPol);
    EXPECT_EQ(Window->qryPlNarData.RecNo(), 1);
    EXPECT_EQ(Window->qryPlNarData.FieldByName("f4")->AsString(), "Алфа");
}

TEST_F(MainListTest, TitleSortsOnePageAscendingDescendingAscending) {
    TKelDBGrid* grid = Window->KelDBGrid2;
    TColumn* date = nullptr;
    for (int i = 0; i < grid->Columns().Count(); ++i)
        if (grid->Columns()[i]->FieldName == "F3")
            date = grid->Columns()[i];
    ASSERT_NE(date, nullptr);
    const char* expected[] = {"order by F3", "order by F3 desc", "order by F3"};
    const QStringList firstRecipient[] = {{"Бета"}, {"Алфа"}, {"Бета"}};
    TColumn* previous = nullptr;
    TKelDBSortDest dest = TKelDBSortDest(0);
    for (int click = 0; click < 3; ++click) {
        Window->KelDBGrid2Sort(date, previous, dest);
        previous = date;
        EXPECT_EQ(Window->qryKrPrevData.SQL.value(2), expected[click]) << click;
        EXPECT_EQ(int(dest), click == 1 ? 2 : 1);
        EXPECT_EQ(ColumnValues(Window->qryKrPrevData, "F4").mid(0, 1), firstRecipient[click])
            << click;
    }
    EXPECT_EQ(Window->qryPlNarData.SQL.value(2), QString());
    EXPECT_EQ(Window->qryDirDebData.SQL.value(2), QString());
}

TEST_F(MainListTest, PopupMenuEnablesRowCommandsOnlyOverAFilledList) {
    const struct {
        int Page;
        bool Filled;
    } cases[] = {{0, true}, {1, true}};
    for (const auto& c : cases) {
        Window->PageControl1->setCurrentIndex(c.Page);
        Window->PopupMenu1Popup(nullptr);
        EXPECT_EQ(Window->N2->Enabled(), c.Filled);
        EXPECT_EQ(Window->N3->Enabled(), c.Filled);
        EXPECT_EQ(Window->N5->Enabled(), c.Filled);
        EXPECT_TRUE(Window->N4->Enabled());
        EXPECT_TRUE(Window->N7->Enabled());
    }
    Window->KelEditPol->SetText("нищо такова");
    Tick(Window->CheckBoxPol);
    Window->PopupMenu1Popup(nullptr);
    EXPECT_FALSE(Window->N2->Enabled());
    EXPECT_FALSE(Window->N3->Enabled());
    EXPECT_FALSE(Window->N5->Enabled());
    EXPECT_TRUE(Window->N4->Enabled());
    EXPECT_TRUE(Window->N7->Enabled());
}

TEST_F(MainListTest, PopupMenuClearsTheMarkingOfTheActivePageOnly) {
    const auto markFirst = [](TQuery& list, TKelDBGrid* grid) {
        list.First();
        grid->SelectedRows().SetCurrentRowSelected(true);
    };
    markFirst(Window->qryPlNarData, Window->KelDBGrid1);
    markFirst(Window->qryKrPrevData, Window->KelDBGrid2);
    Window->PageControl1->setCurrentIndex(1);
    TMenuItem* item = Window->PopupMenu1->FindItem("N8");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Caption(), QString("Изчистване на маркировката"));
    Window->PopupMenu1Popup(nullptr);
    EXPECT_TRUE(item->Enabled());
    item->Click();
    EXPECT_EQ(Window->KelDBGrid2->SelectedRows().Count(), 0);
    EXPECT_EQ(Window->KelDBGrid1->SelectedRows().Count(), 1) << "another page keeps its marks";

    Window->KelDBGrid2->MarkBlockStart();
    Window->KelDBGrid2->MarkBlockEnd();
    ASSERT_TRUE(Window->KelDBGrid2->BlockActive());
    item->Click();
    EXPECT_FALSE(Window->KelDBGrid2->BlockActive()) << "the block goes too";
}

TEST_F(MainListTest, APageFilledWhileHiddenShowsItsIndicatorColumn) {
    for (int page : {1, 2}) {
        Window->PageControl1->setCurrentIndex(page);
        QApplication::processEvents();
        TKelDBGrid* grid = Window->Page(page).Grid;
        EXPECT_EQ(grid->columnViewportPosition(0), 0) << "page " << page;
    }
}

TEST_F(MainListTest, SwitchingPagesRebindsWithoutReopening) {
    Window->qryKrPrevData.Last();
    const QStringList sql = Window->qryKrPrevData.SQL;
    Window->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(Window->DBNavigator->DataSource(), &Window->dsKrPrevData);
    EXPECT_EQ(Window->qryKrPrevData.RecNo(), 2);
    EXPECT_EQ(Window->qryKrPrevData.SQL, sql);
}

TEST_F(MainListTest, SearchBarFollowsTheActivePagesGrid) {
    TFindFirstNextAdv* bar = Window->FindFirstNextAdv1;
    EXPECT_EQ(bar->DbGrid(), Window->KelDBGrid1);
    Window->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(bar->DbGrid(), Window->KelDBGrid2);
    Window->KelDBGrid2->SetSelectedField(Window->qryKrPrevData.FieldByName("F4"));
    Window->qryKrPrevData.First();
    bar->SearchEdit()->setFocus();
    zorel::test::TypeText(bar->SearchEdit(), QStringLiteral("алфа"));
    QTest::mouseClick(bar->Button(fdFirst), Qt::LeftButton);
    EXPECT_EQ(Window->qryKrPrevData.FieldByName("F4")->AsString(), QString("Алфа"));
    EXPECT_EQ(Window->qryPlNarData.RecNo(), 1) << "the other pages' lists stay";
    EXPECT_TRUE(Seam.Messages().empty());
}

TEST_F(MainListTest, RefreshErrorReachesTheErrorBoxAndTheWindowStaysUp) {
    ZOREL_FILE_ONLY("a column renamed under the open lists (on a server the list already open "
                    "fails at its next read, naming the column)");
    Window->Database1.Execute("ALTER TABLE DirDebData RENAME COLUMN F17 TO X17");
    Tick(Window->CheckBoxOt);
    ASSERT_FALSE(Seam.Messages().empty());
    EXPECT_EQ(Seam.Messages().back().Type, mtError);
    EXPECT_TRUE(Seam.Messages().back().Text.contains("F17"))
        << Seam.Messages().back().Text.toStdString();
    EXPECT_TRUE(Window->isVisible());
    EXPECT_FALSE(Window->qryDirDebData.Active());
    EXPECT_TRUE(Window->qryPlNarData.Active()); // refreshed before the failing list
}

TEST_F(MainListTest, DeleteInTheRecipientBoxEmptiesItAndRefreshes) {
    Window->KelEditPol->SetText("Алфа");
    Tick(Window->CheckBoxPol);
    ASSERT_EQ(Window->qryPlNarData.RecordCount(), 1);
    Window->KelEditPol->SetFocus();
    QTest::keyClick(Window->KelEditPol->EditBox(), Qt::Key_Delete);
    EXPECT_EQ(Window->KelEditPol->Text(), QString());
    EXPECT_EQ(Window->qryPlNarData.RecordCount(), 0); // no budget order without a recipient
    EXPECT_EQ(Window->qryPlNarData.ParamByName("Pol").Value.toString(), QString());
}

TEST_F(MainListTest, TitleClicksOnTheGridSortItsListThroughOnSort) {
    Window->PageControl1->setCurrentIndex(1);
    QApplication::processEvents();
    TKelDBGrid* grid = Window->KelDBGrid2;
    QHeaderView* header = grid->horizontalHeader();
    const QPoint title = grid->CellRect(4, 0).center(); // F3, the order date
    auto click = [&] {
        QMouseEvent move(QEvent::MouseMove, title, header->viewport()->mapToGlobal(title),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &move);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, title);
        WaitForReads(*Window);
    };
    const char* expected[] = {"order by F3", "order by F3 desc", "order by F3"};
    for (const char* sort : expected) {
        click();
        EXPECT_EQ(Window->qryKrPrevData.SQL.value(2), sort);
    }
    EXPECT_EQ(grid->SortDest(), sdAscending);
    EXPECT_EQ(Window->qryPlNarData.SQL.value(2), QString());
}

TEST_F(MainListTest, RecipientChosenFromTheDropDownFiltersTheLists) {
    Window->activateWindow();
    (void)QTest::qWaitForWindowActive(Window.get());
    Tick(Window->CheckBoxPol); // the empty recipient: no order has none
    ASSERT_EQ(Window->qryPlNarData.RecordCount(), 0);
    Window->KelEditPol->SetFocus();
    auto typeAsOperator = [](const QString& text) {
        for (QChar c : text) {
            QWidget* popup = QApplication::activePopupWidget();
            QWidget* target = popup ? popup->focusWidget() : QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            zorel::test::TypeText(target, QString(c));
        }
    };
    typeAsOperator("бе");
    TCompCN* list = Window->KelEditPol->DropDown();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->DBGrid1->accessibleName(), "Списък за избор");
    EXPECT_EQ(ColumnValues(Window->qryPol, "F4"), QStringList{"Бета"});
    QTest::keyClick(list->DBGrid1, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Window->KelEditPol->DropDown(), nullptr);
    EXPECT_EQ(Window->KelEditPol->Text(), "Бета");
    EXPECT_EQ(ColumnValues(Window->qryPlNarData, "f4"), QStringList{"Бета"});
    EXPECT_EQ(ColumnValues(Window->qryKrPrevData, "F4"), QStringList{"Бета"});
    EXPECT_EQ(Window->qryDirDebData.RecordCount(), 0);
    EXPECT_FALSE(Window->qryPol.Filtered());
    EXPECT_EQ(Window->qryPol.RecordCount(), 3) << "the recipient list is whole again";
}

TEST_F(MainListTest, ChoiceWithTheRecipientBoxUntickedLeavesTheListsAlone) {
    EXPECT_FALSE(Window->KelEditPol->Enabled());
    AddOrder(TOrderKind::PlNarData, {{"f4", "Гама"}}); // seen only when the list reopens
    ASSERT_TRUE(Window->qryPol.Locate("F4", "Алфа"));
    Window->KelEditPolChoise(Window->qryPol);
    EXPECT_EQ(Window->KelEditPol->Text(), "Алфа");
    EXPECT_EQ(Window->qryPlNarData.RecordCount(), 3) << "not reopened";
    Tick(Window->CheckBoxPol);
    EXPECT_EQ(ColumnValues(Window->qryPlNarData, "f4"), QStringList{"Алфа"});
}

TEST_F(MainListTest, RecipientBoxAndLinkLabelAsTheOperatorFindsThem) {
    EXPECT_EQ(Window->KelEditPol->EditBox()->accessibleName(), "Получател");
    EXPECT_TRUE(Window->KelEditPol->ComboVisible());
    EXPECT_FALSE(Window->KelEditPol->EllipsisVisible());
    EXPECT_EQ(Window->KelEditPol->ComboButton()->toolTip(), "Избор на получател");
    EXPECT_EQ(Window->KelLinkLabel1->Caption(), TMain::WebAddress);
    EXPECT_EQ(Window->KelLinkLabel1->Target(), TMain::WebAddress);
    EXPECT_EQ(Window->KelLinkLabel1->accessibleName(), TMain::WebAddress);
}

// The lists cannot delete: F6 there asks no question (it may tell how orders are changed) and
// leaves the orders as they are.
TEST_F(MainListTest, F6OnAListAsksNothing) {
    for (int page = 0; page < 3; ++page) {
        Window->PageControl1->setCurrentIndex(page);
        TKelDBGrid* grid = static_cast<TKelDBGrid*>(Window->PageControl1->currentWidget());
        TDataSet* list = grid->DataSet();
        const int before = list->RecordCount();
        ASSERT_GT(before, 0) << page;
        const std::size_t messages = Seam.Messages().size();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F6);
        for (std::size_t i = messages; i < Seam.Messages().size(); ++i)
            EXPECT_NE(Seam.Messages()[i].Type, mtConfirmation)
                << page << ": " << Seam.Messages()[i].Text.toStdString();
        EXPECT_EQ(list->RecordCount(), before) << page;
    }
}
