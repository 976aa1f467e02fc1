// The search bar over a list read from an SQLite file, longer than the rows read through the row
// window, so that the rest is read beside it: the found row and column are those of a walk over
// the records comparing every cell's text, for each place, method, case and direction.
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "components/grid/KelDBGrid.h"
#include "components/search/FNAnimateU.h"
#include "components/search/FindFirstNextAdv.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr int Rows = 6000;

class SearchScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        Db.SetPath(FDir.path());
        Db.Execute("CREATE TABLE Pay (ID INTEGER PRIMARY KEY, Name VARCHAR(30), Amount FLOAT, "
                   "Paid DATE, Code VARCHAR(10))");
        TTransaction transaction(Db);
        for (int i = 1; i <= Rows; ++i) {
            // Mostly plain rows; some far from the start with Cyrillic in either case, blanks
            // around, a German sharp s that upper-cases to two letters, and Nulls.
            QVariant name = QStringLiteral("Ред %1").arg(i);
            if (i == 4500)
                name = QStringLiteral("  Иван Петров  ");
            else if (i == 5100)
                name = QStringLiteral("ИВАН ГЕОРГИЕВ");
            else if (i == 2000)
                name = QStringLiteral("Straße ъгъл");
            else if (i % 97 == 0)
                name = QVariant();
            const QVariant amount = i % 13 == 0 ? QVariant() : QVariant(i * 1.25);
            const QVariant paid =
                i % 17 == 0 ? QVariant() : QVariant(QDate(2024, 1, 1).addDays(i % 300));
            Db.Execute("INSERT INTO Pay (ID, Name, Amount, Paid, Code) VALUES (?, ?, ?, ?, ?)",
                       {i, name, amount, paid, QStringLiteral("K%1").arg(i % 1000)});
        }
        transaction.Commit();
        List.Database = &Db;
        List.AddField("ID", TFieldType::ftInteger);
        List.AddField("Name", TFieldType::ftString, 30);
        List.AddField("Amount", TFieldType::ftFloat)->SetDisplayFormat(QStringLiteral("0.00"));
        List.AddField("Paid", TFieldType::ftDate)->SetDisplayFormat(QStringLiteral("dd MMMM yyyy"));
        List.AddField("Code", TFieldType::ftString, 10);
        List.SQL = QStringList{"select * from Pay", "", "order by Code desc"};
        List.Open();

        auto* layout = new QVBoxLayout(&Window);
        Bar = new TFindFirstNextAdv(&Window);
        layout->addWidget(Bar);
        Grid = new TKelDBGrid(&Window);
        layout->addWidget(Grid);
        Grid->SetDataSource(&Source);
        Grid->Columns().Clear();
        for (const char* name : {"ID", "Name", "Amount", "Paid", "Code"})
            Grid->Columns().Add()->FieldName = QString::fromUtf8(name);
        Grid->Columns()[4]->SetVisible(false);
        Bar->SetDbGrid(Grid);
        Window.resize(600, 300);
        Window.show();
        QApplication::processEvents();
    }
    void TearDown() override {
        delete Bar;
        delete Grid;
    }

    // Where a walk over the records finds the text: record number and column, or none.
    std::pair<int, int> Walk(TKindFind kind, TFindDirection direction, int startRec, int startCol) {
        const int count = List.RecordCount();
        const int last = Grid->Columns().Count() - 1;
        const bool forward = direction == fdFirst || direction == fdNext;
        const auto cell = [&](int rec, int col) {
            if (!Grid->Columns()[col]->Visible())
                return false;
            List.SetRecNo(rec);
            return Bar->Matches(
                TFindFirstNextAdv::CellText(List.FieldByName(Grid->Columns()[col]->FieldName)));
        };
        int rec = direction == fdFirst  ? 1
                  : direction == fdLast ? count
                  : forward             ? startRec + 1
                                        : startRec - 1;
        if (kind == kfAll && (direction == fdNext || direction == fdPrev))
            for (int col = startCol + (forward ? 1 : -1); col >= 0 && col <= last;
                 col += forward ? 1 : -1)
                if (cell(startRec, col))
                    return {startRec, col};
        for (; rec >= 1 && rec <= count; rec += forward ? 1 : -1) {
            if (kind == kfInCol) {
                if (cell(rec, startCol))
                    return {rec, startCol};
                continue;
            }
            for (int col = forward ? 0 : last; col >= 0 && col <= last; col += forward ? 1 : -1)
                if (cell(rec, col))
                    return {rec, col};
        }
        return {-1, -1};
    }

    QTemporaryDir FDir;
    TDatabase Db{"ZOREL"};
    TQuery List;
    TDataSource Source{&List};
    QWidget Window;
    TKelDBGrid* Grid = nullptr;
    TFindFirstNextAdv* Bar = nullptr;
};

struct TScanSearchCase {
    TKindFind Kind;
    TStringKindFind Method;
    bool CaseSensitive;
    const char* Search;
    int StartRec, StartCol;
    TFindDirection Direction;
};

const TScanSearchCase Cases[] = {
    {kfInCol, skfContain, false, "иван", 10, 1, fdFirst},
    {kfInCol, skfContain, false, "иван", 10, 1, fdLast},
    {kfInCol, skfContain, true, "иван", 10, 1, fdFirst},
    {kfInCol, skfWhole, false, "иван петров", 5900, 1, fdPrev},
    {kfInCol, skfBegin, false, "ив", 100, 1, fdNext},
    {kfInCol, skfFinish, false, "ГЪЛ", 1, 1, fdNext},
    {kfInCol, skfContain, false, "STRASSE", 1, 1, fdFirst},
    {kfInCol, skfContain, false, "нищо", 3000, 1, fdNext},
    {kfInCol, skfContain, false, "7443.75", 1, 2, fdNext},
    {kfInCol, skfWhole, false, "02.03.2024", 2000, 3, fdNext},
    {kfInCol, skfWhole, false, "5123", 1, 0, fdFirst},
    {kfAll, skfContain, false, "георгиев", 1, 0, fdNext},
    {kfAll, skfContain, false, "георгиев", 5999, 4, fdPrev},
    {kfAll, skfContain, false, "2024", 3000, 3, fdPrev},
    {kfAll, skfWhole, false, "1250.00", 10, 0, fdLast},
    {kfAll, skfContain, false, "K7", 1, 0, fdFirst},
    {kfAll, skfContain, false, "нищо", 10, 0, fdFirst},
};

TEST_F(SearchScanTest, FindsWhatAWalkOverTheRecordsFinds) {
    for (const TScanSearchCase& c : Cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 from %3")
                         .arg(QString::fromUtf8(c.Search))
                         .arg(int(c.Kind))
                         .arg(c.StartRec)
                         .toStdString());
        TDialogSeam seam;
        Bar->SetKindFind(c.Kind);
        Bar->SetStringKindFind(c.Method);
        Bar->SetCaseSensitive(c.CaseSensitive);
        Bar->SetSearchText(QString::fromUtf8(c.Search));
        Bar->PrepareSearchText();
        const auto [rec, col] = Walk(c.Kind, c.Direction, c.StartRec, c.StartCol);
        List.SetRecNo(c.StartRec);
        Grid->SetSelectedIndex(c.StartCol);
        QTest::mouseClick(Bar->Button(c.Direction), Qt::LeftButton);
        if (rec < 0) {
            EXPECT_EQ(List.RecNo(), c.StartRec);
            EXPECT_EQ(Grid->SelectedIndex(), c.StartCol);
            EXPECT_EQ(seam.Messages().size(), 1u);
        } else {
            EXPECT_EQ(List.RecNo(), rec);
            EXPECT_EQ(Grid->SelectedIndex(), col);
            EXPECT_TRUE(seam.Messages().empty());
        }
    }
}

TEST_F(SearchScanTest, AnInterruptStopsTheScanWhereItBegan) {
    TDialogSeam seam;
    Bar->SetShowFindForm(true);
    Bar->SetKindFind(kfAll);
    Bar->SetSearchText(QStringLiteral("нищо"));
    List.SetRecNo(20);
    Grid->SetSelectedIndex(2);
    // The interrupt button is pressed as soon as the progress window shows.
    bool pressed = false;
    QTimer::singleShot(0, [&] {
        pressed = Bar->ProgressForm()->isVisible();
        Bar->Interrupt();
    });
    Bar->Search(fdFirst);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(Bar->Interrupted());
    EXPECT_EQ(List.RecNo(), 20);
    EXPECT_EQ(Grid->SelectedIndex(), 2);
    EXPECT_TRUE(seam.Messages().empty());
}

} // namespace
