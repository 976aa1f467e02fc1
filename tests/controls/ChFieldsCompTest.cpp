#include "components/controls/ChFieldsCompU.h"

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "components/controls/ColorButton.h"
#include "components/controls/FieldsChoise.h"
#include "components/controls/PictureButton.h"
#include "components/grid/KelDBGrid.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/ui/Panel.h"

namespace {

// A grid over fields A..E (E not visible) showing B (80 pixels wide) and D (50).
class ChooserFixture : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"A", "B", "C", "D", "E"})
            Table.AddFieldDef(name, TFieldType::ftString, 10);
        Table.CreateTable();
        Table.Open();
        for (const char* name : {"A", "B", "C", "D", "E"})
            Table.FieldByName(name)->SetDisplayLabel(QStringLiteral("Поле %1").arg(name));
        Table.FieldByName("E")->SetVisible(false);
        Grid = new TKelDBGrid(&Window);
        Grid->SetDataSource(&Source);
        Grid->resize(400, 200);
        ShowOnly({{"B", 80}, {"D", 50}});
        Window.resize(420, 220);
        Window.show();
    }
    void TearDown() override { delete Grid; }

    void ShowOnly(std::vector<std::pair<QString, int>> columns) {
        Grid->Columns().Clear();
        for (const auto& [name, width] : columns) {
            TColumn* column = Grid->Columns().Add();
            column->FieldName = name;
            column->SetWidth(width);
        }
    }
    std::vector<std::pair<QString, int>> GridColumns() const {
        std::vector<std::pair<QString, int>> result;
        for (int i = 0; i < Grid->Columns().Count(); ++i)
            result.emplace_back(Grid->Columns()[i]->FieldName, Grid->Columns()[i]->Width());
        return result;
    }
    // The dialog for the grid, shown and filled as on its first activation.
    std::unique_ptr<TChFieldsComp> Open() {
        auto dialog = std::make_unique<TChFieldsComp>();
        dialog->Grid = Grid;
        dialog->show();
        (void)QTest::qWaitForWindowExposed(dialog.get());
        return dialog;
    }
    static QStringList Names(const QListWidget* list) {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text().right(1);
        return names;
    }
    static void Select(QListWidget* list, std::initializer_list<int> rows) {
        list->clearSelection();
        for (int row : rows)
            list->item(row)->setSelected(true);
    }
    static void Key(QWidget* list, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(list, key, modifiers);
    }

    QWidget Window;
    TkbmMemTable Table;
    TDataSource Source{&Table};
    TKelDBGrid* Grid = nullptr;
};

TEST_F(ChooserFixture, FillsBothListsAndRemembersShownWidths) {
    auto d = Open();
    EXPECT_EQ(Names(d->ListView1), QStringList({"A", "B", "C", "D"})) << "E is not visible";
    EXPECT_EQ(Names(d->ListView2), QStringList({"B", "D"}));
    EXPECT_EQ(TChFieldsComp::DataOf(d->ListView1->item(1)).Width, 80);
    EXPECT_EQ(TChFieldsComp::DataOf(d->ListView1->item(0)).Width, -1);
    EXPECT_EQ(TChFieldsComp::DataOf(d->ListView2->item(1)).FieldIndex, 3);
    EXPECT_TRUE(d->ListView1->item(0)->isSelected());
    EXPECT_TRUE(d->ListView2->item(0)->isSelected());
    EXPECT_EQ(d->windowTitle(), "Селекция на видими полета");
}

TEST_F(ChooserFixture, MovesBetweenAndWithinTheLists) {
    using TAction = std::function<void(TChFieldsComp&)>;
    struct {
        std::initializer_list<int> Left, Right; // selected rows before the action
        TAction Action;
        QStringList Visible;
        const char* Why;
    } cases[] = {
        {{0, 2},
         {},
         [](TChFieldsComp& d) { d.dxfPictureButton5Click(); },
         {"B", "D", "A", "C"},
         "add the selected at the end"},
        {{1},
         {},
         [](TChFieldsComp& d) { d.dxfPictureButton5Click(); },
         {"B", "D"},
         "a field already shown is skipped"},
        {{0},
         {},
         [](TChFieldsComp& d) { Key(d.ListView1, Qt::Key_Right); },
         {"B", "D", "A"},
         "Right in the left list adds"},
        {{},
         {},
         [](TChFieldsComp& d) { Key(d.ListView1, Qt::Key_Right, Qt::ControlModifier); },
         {"B", "D", "A", "C"},
         "Ctrl+Right adds all that are missing"},
        {{3},
         {},
         [](TChFieldsComp& d) { Key(d.ListView1, Qt::Key_Left); },
         {"B"},
         "Left in the left list removes that field from the right"},
        {{},
         {0},
         [](TChFieldsComp& d) { Key(d.ListView2, Qt::Key_Left); },
         {"D"},
         "Left in the right list removes its selection"},
        {{},
         {},
         [](TChFieldsComp& d) { Key(d.ListView2, Qt::Key_Left, Qt::ControlModifier); },
         {},
         "Ctrl+Left removes all"},
        {{},
         {1},
         [](TChFieldsComp& d) { Key(d.ListView2, Qt::Key_Up, Qt::ControlModifier); },
         {"D", "B"},
         "Ctrl+Up moves up"},
        {{},
         {0},
         [](TChFieldsComp& d) { d.dxfPictureButton7Click(); },
         {"B", "D"},
         "the first item does not move up"},
        {{}, {0}, [](TChFieldsComp& d) { d.dxfPictureButton8Click(); }, {"D", "B"}, "move down"},
        {{},
         {1},
         [](TChFieldsComp& d) { d.dxfPictureButton8Click(); },
         {"B", "D"},
         "the last item does not move down"},
        {{},
         {0, 1},
         [](TChFieldsComp& d) { d.dxfPictureButton8Click(); },
         {"B", "D"},
         "a selection of every item does not move"},
        {{0, 2},
         {},
         [](TChFieldsComp& d) { d.ListView2DragDrop(d.ListView1, QPoint(5, 2)); },
         {"A", "C", "B", "D"},
         "dropped from the left onto the first item: inserted there"},
        {{},
         {0},
         [](TChFieldsComp& d) { d.ListView1DragDrop(d.ListView2, QPoint(5, 2)); },
         {"D"},
         "dragged from the right to the left: removed"},
    };
    for (const auto& c : cases) {
        ShowOnly({{"B", 80}, {"D", 50}});
        auto d = Open();
        Select(d->ListView1, c.Left);
        Select(d->ListView2, c.Right);
        c.Action(*d);
        EXPECT_EQ(Names(d->ListView2), c.Visible) << c.Why;
    }
}

TEST_F(ChooserFixture, NonContiguousMoveIsRefusedWithAMessage) {
    ShowOnly({{"A", 10}, {"B", 20}, {"C", 30}});
    auto d = Open();
    TDialogSeam seam;
    Select(d->ListView2, {0, 2});
    d->dxfPictureButton8Click();
    ASSERT_EQ(seam.Messages().size(), 1u);
    EXPECT_EQ(seam.Messages()[0].Text, "Изберете последователни полета");
    EXPECT_EQ(seam.Messages()[0].Type, mtInformation);
    EXPECT_EQ(Names(d->ListView2), QStringList({"A", "B", "C"})) << "each field once";
}

TEST_F(ChooserFixture, ConfirmRebuildsColumnsWithTheirWidths) {
    struct {
        std::function<void(TChFieldsComp&)> Edit;
        std::vector<std::pair<QString, int>> Columns; // -1: the grid's default width
        const char* Why;
    } cases[] = {
        {[](TChFieldsComp& d) {
             Select(d.ListView2, {0});
             d.RemoveSelected();
             Select(d.ListView1, {1, 2});
             d.AddSelected(0);
         },
         {{"B", 80}, {"C", -1}, {"D", 50}},
         "a field removed and added again keeps its width; a new one gets the default"},
        {[](TChFieldsComp& d) { d.RemoveAll(); },
         {{"A", -1}, {"B", 80}, {"C", -1}, {"D", 50}},
         "nothing chosen: every visible field, with the widths remembered"},
    };
    for (const auto& c : cases) {
        ShowOnly({{"B", 80}, {"D", 50}});
        auto d = Open();
        c.Edit(*d);
        Key(d->ListView2, Qt::Key_Return);
        EXPECT_EQ(d->ModalResult(), mrOk) << c.Why;
        const auto columns = GridColumns();
        ASSERT_EQ(columns.size(), c.Columns.size()) << c.Why;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(columns[i].first, c.Columns[i].first) << c.Why;
            if (c.Columns[i].second > 0) {
                EXPECT_EQ(columns[i].second, c.Columns[i].second) << c.Why;
            } else
                EXPECT_FALSE(Grid->Columns()[int(i)]->WidthAssigned()) << c.Why;
        }
    }
}

TEST_F(ChooserFixture, CancelLeavesTheGridUntouched) {
    const auto before = GridColumns();
    TDialogSeam seam;
    seam.AnswerForm([](TForm& form) {
        auto& d = static_cast<TChFieldsComp&>(form);
        d.RemoveAll();
        d.AddAll();
        Key(d.ListView1, Qt::Key_Escape);
        return mrNone;
    });
    TFieldsChoise chooser;
    chooser.Execute(Grid);
    EXPECT_EQ(seam.Forms(), std::vector<QString>{"TChFieldsComp"});
    EXPECT_EQ(GridColumns(), before);
}

TEST_F(ChooserFixture, ButtonsWorkThroughTheWindowAndCarryNames) {
    TDialogSeam seam;
    seam.AnswerForm([](TForm& form) {
        auto& d = static_cast<TChFieldsComp&>(form);
        (void)QTest::qWaitForWindowExposed(&d);
        Select(d.ListView1, {2});
        auto click = [&](TdxfShapedButton* b, QPoint at) {
            QTest::mouseClick(d.windowHandle(), Qt::LeftButton, Qt::NoModifier, b->mapTo(&d, at));
            QApplication::processEvents();
        };
        click(d.dxfPictureButton5, QPoint(15, 12));
        click(d.dxfColorButton1, d.dxfColorButton1->rect().center());
        return mrNone;
    });
    TFieldsChoise chooser;
    chooser.Execute(Grid);
    EXPECT_EQ(GridColumns().size(), 3u);
    EXPECT_EQ(GridColumns().back().first, "C");

    TChFieldsComp d;
    for (QWidget* w : std::initializer_list<QWidget*>{
             d.dxfPictureButton1, d.dxfPictureButton2, d.dxfPictureButton5, d.dxfPictureButton6,
             d.dxfPictureButton7, d.dxfPictureButton8, d.dxfColorButton1, d.dxfColorButton2})
        EXPECT_FALSE(w->accessibleName().isEmpty());
    EXPECT_EQ(d.dxfColorButton2->accessibleName(), "Отказ");
}

TEST_F(ChooserFixture, ResizeSplitsTheListsAndSpreadsTheButtons) {
    TChFieldsComp d;
    d.resize(600, 400);
    d.show();
    (void)QTest::qWaitForWindowExposed(&d);
    EXPECT_EQ(d.Panel5->width(), (600 - 90) / 2);
    EXPECT_EQ(d.Panel3->width(), 600 - 90 - (600 - 90) / 2);
    const int free = 600 - d.dxfColorButton1->width() - d.dxfColorButton2->width();
    EXPECT_EQ(d.dxfColorButton1->x(), free / 2 / 2);
    EXPECT_EQ(d.dxfColorButton2->x(), 3 * (free / 2) / 2 + d.dxfColorButton1->width());
}

TEST_F(ChooserFixture, F10InTheGridOpensTheChooserForIt) {
    struct {
        bool Option;
        std::size_t Forms;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto& c : cases) {
        TDialogSeam seam;
        TDBGridKeyOptions options = Grid->KeyOptions;
        if (!c.Option)
            options.Exclude(dgkF10);
        Grid->KeyOptions = options;
        TChFieldsComp* seen = nullptr;
        seam.AnswerForm([&](TForm& form) {
            seen = static_cast<TChFieldsComp*>(&form);
            return seen->Grid == Grid ? mrCancel : mrNone;
        });
        Grid->setFocus();
        QTest::keyClick(Grid, Qt::Key_F10);
        EXPECT_EQ(seam.Forms().size(), c.Forms);
        Grid->KeyOptions.Include(dgkF10);
    }
}

} // namespace
