// The keys and double click of the read-only lists: Enter and a double click on a row edit the
// order; the keys that would change a list say how orders are changed, once per press; an empty
// table says how to begin.
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTest>
#include <functional>

#include "components/grid/KelDBGrid.h"
#include "platform/ui/DatePicker.h"
#include "tests/app/MainFixture.h"
#include "tests/support/EnvGuard.h"
#include <QCheckBox>

namespace {

const QString Refusal = QStringLiteral(
    "Нарежданията се променят през менюто с десния бутон: Нов, Редакция, Изтриване.");

class MainListKeysTest : public MainFixture {
protected:
    void SetUp() override {
        Start();
        AddOrder(TOrderKind::KrPrevData, {{"F4", "Алфа"}});
        AddOrder(TOrderKind::KrPrevData, {{"F4", "Бета"}});
        RefreshLists();
        Window->PageControl1->setCurrentIndex(1);
        Grid()->setFocus();
    }
    TKelDBGrid* Grid() const { return Window->KelDBGrid2; }
    // The refusals among the messages shown from the first'th on.
    int Refusals(std::size_t first) const {
        int count = 0;
        for (std::size_t i = first; i < Seam.Messages().size(); ++i)
            count += Seam.Messages()[i].Text == Refusal ? 1 : 0;
        return count;
    }
    // How many edit forms the action showed (each closes as by its title bar).
    int EditsAfter(const std::function<void()>& action) {
        const std::size_t before = Seam.Forms().size();
        action();
        return int(Seam.Forms().size() - before);
    }
};

class MainFixtureEmpty : public MainFixture {};

} // namespace

TEST(MainListKeyTable, EveryKeyOfTheListsHasItsAction) {
    const struct {
        WORD Key;
        TShiftState Shift;
        const char* Text;
        TMain::TListKeyAction Action;
        const char* Why;
    } cases[] = {
        {VK_RETURN, {}, "\r", TMain::lkEditOrder, "Enter edits the order"},
        {VK_RETURN, TShiftState(ssCtrl), "", TMain::lkPass, "Ctrl+Enter is not Enter"},
        {VK_F2, {}, "", TMain::lkRefuse, "F2 would edit the cell"},
        {VK_F2, TShiftState(ssCtrl), "", TMain::lkPass, "Ctrl+F2 is the document report"},
        {VK_INSERT, {}, "", TMain::lkRefuse, "Insert would add a row"},
        {VK_F5, {}, "", TMain::lkRefuse, "F5 would insert a record"},
        {VK_F6, {}, "", TMain::lkRefuse, "F6 would delete the record"},
        {VK_F9, {}, "", TMain::lkPass, "F9: the grid leaves a read-only list alone itself"},
        {VK_F3, TShiftState(ssCtrl), "", TMain::lkPass, "Ctrl+F3, likewise"},
        {VK_F5, TShiftState(ssCtrl), "", TMain::lkPass, "Ctrl+F5, likewise"},
        {VK_F6, TShiftState(ssCtrl), "", TMain::lkPass, "Ctrl+F6, likewise"},
        {'V', TShiftState(ssCtrl), "", TMain::lkPass, "Ctrl+V, likewise"},
        {VK_F6, TShiftState(ssShift), "", TMain::lkRefuse, "Shift+F6 is F6 to the grid"},
        {VK_F5, TShiftState(ssAlt), "", TMain::lkPass, "Alt+F5, likewise"},
        {'A', {}, "a", TMain::lkTyping, "a letter would start editing"},
        {Cp1251Letter(u'Б'), TShiftState(ssShift), "Б", TMain::lkTyping, "a Cyrillic capital"},
        {'1', {}, "1", TMain::lkTyping, "a digit"},
        {'C', TShiftState(ssCtrl), "", TMain::lkPass, "Ctrl+C copies"},
        {'1', TShiftState(ssCtrl), "", TMain::lkPass, "Ctrl+1: the column sum"},
        {VK_F3, {}, "", TMain::lkPass, "F3: the report"},
        {VK_F7, {}, "", TMain::lkPass, "F7: the block"},
        {VK_F10, {}, "", TMain::lkPass, "F10: the visible fields"},
        {VK_ESCAPE, {}, "\x1b", TMain::lkPass, "Escape clears the marks"},
        {VK_DOWN, TShiftState(ssShift), "", TMain::lkPass, "marking while moving"},
        {'G', TShiftState(ssAlt), "", TMain::lkPass, "Alt+G: go to a row"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMain::ListKeyAction(c.Key, c.Shift, QString::fromUtf8(c.Text)), c.Action)
            << c.Why;
}

TEST_F(MainListKeysTest, KeysThatWouldChangeTheListSayHowOrdersChangeOncePerPress) {
    const struct {
        std::function<void()> Press;
        int Told;
        const char* Why;
    } cases[] = {
        {[&] { QTest::keyClicks(Grid(), "abc"); }, 1, "a word typed: told once"},
        {[&] { QTest::keyClick(Grid(), Qt::Key_F2); }, 1, "F2"},
        {[&] { QTest::keyClick(Grid(), Qt::Key_F5); }, 1, "F5"},
        {[&] { QTest::keyClick(Grid(), Qt::Key_Insert); }, 1, "Insert"},
        {[&] { QTest::keyClick(Grid(), Qt::Key_F6); }, 1, "F6: no question first"},
        {[&] {
             QTest::keyClick(Grid(), Qt::Key_F2);
             QTest::keyClick(Grid(), Qt::Key_F2);
         },
         2, "two presses, told twice"},
        {[&] {
             QTest::keyClick(Grid(), Qt::Key_A);
             QTest::keyClick(Grid(), Qt::Key_Down);
             QTest::keyClick(Grid(), Qt::Key_B);
         },
         2, "two words"},
        {[&] { QTest::keyClick(Grid(), Qt::Key_Down); }, 0, "moving"},
    };
    for (const auto& c : cases) {
        QTest::keyClick(Grid(), Qt::Key_Up); // the word before ends
        const std::size_t before = Seam.Messages().size();
        c.Press();
        EXPECT_EQ(Refusals(before), c.Told) << c.Why;
        EXPECT_EQ(int(Seam.Messages().size() - before), c.Told)
            << c.Why << ": nothing else is shown";
        EXPECT_FALSE(Grid()->EditorMode()) << c.Why;
        EXPECT_EQ(Window->qryKrPrevData.State(), TDataSetState::dsBrowse) << c.Why;
    }
    EXPECT_EQ(Window->qryKrPrevData.RecordCount(), 2);
}

TEST_F(MainListKeysTest, CtrlF2WritesTheDocumentAndShowsNoBox) {
    const QString odt = Home.Path() + "list.odt";
    zorel::test::TEnvGuard output("MERDOL_OUTPUT", odt);
    Grid()->ReportLibraryName = MERDOL_LIBRARY;
    QTest::keyClick(Grid(), Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(odt));
    EXPECT_TRUE(Seam.Messages().empty()) << Seam.Messages().front().Text.toStdString();
    EXPECT_FALSE(Grid()->EditorMode());
}

TEST_F(MainListKeysTest, EnterAndADoubleClickOnARowEditTheOrderButNotOnATitle) {
    EXPECT_EQ(EditsAfter([&] { QTest::keyClick(Grid(), Qt::Key_Return); }), 1);
    const QRect row = Grid()->CellRect(2, 2);
    EXPECT_EQ(EditsAfter([&] {
                  QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {},
                                     row.center() - QPoint(0, Grid()->CellRect(2, 0).height()));
              }),
              1)
        << "a double click on the second row";
    EXPECT_EQ(Window->qryKrPrevData.RecNo(), 2);
    QHeaderView* titles = Grid()->horizontalHeader();
    EXPECT_EQ(EditsAfter([&] {
                  QTest::mouseDClick(titles->viewport(), Qt::LeftButton, {},
                                     QPoint(titles->sectionViewportPosition(2) + 10, 5));
              }),
              0)
        << "a double click on a title";
    EXPECT_TRUE(Seam.Messages().empty());
}

TEST_F(MainFixtureEmpty, AnEmptyTableShowsHowToBeginUntilItsFirstOrder) {
    Start();
    const QString hint = QString::fromUtf8(TMain::EmptyListHint);
    EXPECT_EQ(hint, QStringLiteral(
                        "Няма нареждания. Ново нареждане: десен бутон → Нов → празна бланка."));
    for (TKelDBGrid* grid : {Window->KelDBGrid1, Window->KelDBGrid2, Window->KelDBGrid3})
        EXPECT_EQ(grid->EmptyHint(), hint) << grid->Name.toStdString();
    AddOrder(TOrderKind::KrPrevData, {{"F4", "Алфа"}, {"F3", QDate(2024, 1, 5)}});
    RefreshLists();
    EXPECT_EQ(Window->KelDBGrid2->EmptyHint(), QString()) << "the first order exists";
    EXPECT_EQ(Window->KelDBGrid1->EmptyHint(), hint);
    // A filter that leaves nothing to show is no empty table.
    Window->DateTimePicker1->SetDate(QDate(2030, 1, 1));
    Window->CheckBoxOt->click();
    EXPECT_EQ(Window->qryKrPrevData.RecordCount(), 0);
    EXPECT_EQ(Window->KelDBGrid2->EmptyHint(), QString());
    EXPECT_EQ(Window->KelDBGrid3->EmptyHint(), hint);
}
