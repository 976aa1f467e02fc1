// The grid's row and cell operations over order tables: on the main window's read-only lists
// they change nothing; on a writable grid the record count, the status bar and the table agree.
#include <QTest>
#include <QVBoxLayout>

#include "app/OrderTables.h"
#include "components/controls/UStatusBarSec.h"
#include "components/grid/KelDBGrid.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "tests/app/MainFixture.h"

namespace {

int StoredCount(TDatabase& db, const char* table) {
    TQuery count;
    count.Database = &db;
    count.SQL << QString("select count(*) as N from %1").arg(table);
    count.Open();
    return int(count.FieldByName("N")->AsInteger());
}

void MarkRows(TKelDBGrid* grid, TDataSet& dataSet, std::initializer_list<int> rows) {
    for (int row : rows) {
        dataSet.SetRecNo(row);
        grid->SelectedRows().SetCurrentRowSelected(true);
    }
}

} // namespace

class GridOperationsTest : public MainFixture {};

TEST_F(GridOperationsTest, OnTheMainWindowsListsTheEditingKeysChangeNothing) {
    Start();
    for (int i = 0; i < 4; ++i)
        AddOrder(TOrderKind::KrPrevData,
                 {{"F4", QString("Получател %1").arg(i)}, {"F9", 10.0 + i}});
    RefreshLists();
    Window->PageControl1->setCurrentIndex(1);
    TKelDBGrid* grid = Window->KelDBGrid2;
    TQuery& list = Window->qryKrPrevData;
    ASSERT_EQ(list.RecordCount(), 4);
    MarkRows(grid, list, {1, 3});
    grid->SetSelectedIndex(1);
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_C, Qt::ControlModifier},  {Qt::Key_F9, Qt::NoModifier},
        {Qt::Key_V, Qt::ControlModifier},  {Qt::Key_F4, Qt::ControlModifier},
        {Qt::Key_F5, Qt::ControlModifier}, {Qt::Key_F3, Qt::ControlModifier},
        {Qt::Key_F6, Qt::ControlModifier},
    };
    for (const auto& [key, modifiers] : keys)
        QTest::keyClick(grid, key, modifiers);
    grid->MarkBlockStart();
    list.SetRecNo(2);
    grid->MarkBlockEnd();
    QTest::keyClick(grid, Qt::Key_F5, Qt::AltModifier);
    QTest::keyClick(grid, Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(list.RecordCount(), 4);
    EXPECT_EQ(StoredCount(Window->Database1, "KrPrevData"), 4);
    list.SetRecNo(3);
    EXPECT_FALSE(list.FieldByName("F4")->IsNull());
    EXPECT_TRUE(Seam.Messages().empty()) << "no question is asked that could not be carried out";
}

TEST(GridOperationsOnATable, AfterF9AndCtrlF6CountStatusBarAndTableAgree) {
    zorel::test::TTempAppFolder home;
    TDatabase db("ZOREL");
    db.SetPath(home.Path());
    TTable table;
    DefineEditTable(table, TOrderKind::KrPrevData, &db);
    table.CreateTable();
    table.Open();
    for (int i = 1; i <= 20; ++i) {
        table.Append();
        table.FieldByName("F4")->SetAsString(QString("Получател %1").arg(i));
        table.FieldByName("F9")->SetAsFloat(i * 2.5);
        table.Post();
    }
    table.First();
    TDataSource source(&table);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new TKelDBGrid(&window);
    grid->SetNewMultiSelect(true);
    grid->SetDataSource(&source);
    auto* bar = new TUStatusBarSec(&window);
    bar->SetDataSource(&source);
    layout->addWidget(grid);
    layout->addWidget(bar);
    window.show();

    const auto agree = [&](int count, const char* step) {
        EXPECT_EQ(table.RecordCount(), count) << step;
        EXPECT_EQ(StoredCount(db, "KrPrevData"), count) << step;
        EXPECT_TRUE(bar->Panel(0)->Text().endsWith(QString::number(count)))
            << step << ": " << bar->Panel(0)->Text().toStdString();
    };
    MarkRows(grid, table, {2, 5, 9});
    QTest::keyClick(grid, Qt::Key_F9);
    agree(23, "F9");
    table.Last();
    EXPECT_EQ(table.FieldByName("F4")->AsString(), "Получател 9") << "the copies come last";

    TDialogSeam seam;
    seam.Answer(mrYes);
    QTest::keyClick(grid, Qt::Key_F6, Qt::ControlModifier);
    agree(20, "Ctrl+F6");
    ASSERT_EQ(seam.Messages().size(), 1u);
    EXPECT_EQ(seam.Messages()[0].Text, grid->DeleteMsgSel);
    delete grid;
    delete bar;
}
