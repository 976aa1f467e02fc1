// The menu command "Видими полета" runs the chooser for the grid of the active page.
#include <QTabWidget>

#include "components/controls/ChFieldsCompU.h"
#include "components/grid/KelDBGrid.h"
#include "platform/ui/PopupMenu.h"
#include "tests/app/MainFixture.h"

namespace {

class MainFieldsChoiseTest : public MainFixture {};

TEST_F(MainFieldsChoiseTest, MenuCommandRunsTheChooserForTheActivePagesGrid) {
    Start();
    TKelDBGrid* grids[] = {Window->KelDBGrid1, Window->KelDBGrid2, Window->KelDBGrid3};
    for (int page = 0; page < 3; ++page) {
        Window->PageControl1->setCurrentIndex(page);
        TDBGrid* seen = nullptr;
        Seam.AnswerForm([&](TForm& form) {
            auto& dialog = static_cast<TChFieldsComp&>(form);
            seen = dialog.Grid;
            dialog.RemoveAll();
            dialog.ListView1->item(0)->setSelected(true);
            dialog.AddSelected(0);
            dialog.ApplyToGrid();
            return mrNone;
        });
        Window->N7->Click();
        EXPECT_EQ(seen, grids[page]) << "page " << page;
        ASSERT_EQ(grids[page]->Columns().Count(), 1) << "page " << page;
    }
    EXPECT_EQ(Seam.Forms().size(), 3u);
}

} // namespace
