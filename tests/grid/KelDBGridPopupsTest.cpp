// The column sum (Ctrl+1), go-to-row (Alt+G) and the quick filter (Ctrl+F) of the data grid.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "components/grid/GoToRowU.h"
#include "components/grid/GridFilterU.h"
#include "components/grid/KelDBGridWork.h"
#include "components/grid/USuma.h"
#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/SpinEdit.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/TestSupport.h"

using zorel::test::TGridFixture;

namespace {

void ClearField(TkbmMemTable& table, int recNo, const char* name) {
    table.SetRecNo(recNo);
    table.Edit();
    table.FieldByName(name)->Clear();
    table.Post();
}

} // namespace

// Rows N = 1..6 and Amount = N * 1.5, with N and Amount null in row 3.
TEST(KelDBGridSum, RangesTypesAndTexts) {
    struct {
        int Col;            // 1 N, 3 Amount
        const char* Format; // Amount's display format
        bool Block;         // block of column 3, rows 2..4
        std::initializer_list<int> Marks;
        const char* Text;
        const char* Reason;
    } cases[] = {
        {1, "", false, {}, "18", "integers over all rows, the null skipped, no decimals"},
        {3, "0.00", false, {}, "27,00", "currency with 0.00: two decimals"},
        {3, "", false, {}, "27", "no format: the shortest general text"},
        {3, "0.00", true, {}, "9,00", "the block's rows 2..4 (3 is null)"},
        {1, "", true, {}, "18", "the block outside the current column: all rows"},
        {3, "0.0", false, {2, 3, 5}, "10,5", "marked rows only"},
    };
    for (const auto& c : cases) {
        TGridFixture f(6);
        ClearField(f.Table, 3, "N");
        ClearField(f.Table, 3, "Amount");
        f.Table.FieldByName("Amount")->SetDisplayFormat(c.Format);
        if (c.Block)
            f.SetBlock(3, 2, 3, 4);
        for (int row : c.Marks) {
            f.Table.SetRecNo(row);
            f.Grid->SelectedRows().SetCurrentRowSelected(true);
        }
        f.Table.SetRecNo(5);
        f.Grid->SetSelectedIndex(c.Col - 1);
        QString caption, text;
        TDialogSeam seam;
        ASSERT_TRUE(f.Grid->ColumnSum(caption, text)) << c.Reason;
        EXPECT_EQ(text, QString::fromUtf8(c.Text)) << c.Reason;
        EXPECT_EQ(caption, "Сума на " + f.Grid->SelectedField()->DisplayLabel()) << c.Reason;
        EXPECT_EQ(f.Table.RecNo(), 5) << c.Reason << ": the current row comes back";
        EXPECT_FALSE(f.Table.ControlsDisabled()) << c.Reason;
    }
}

TEST(KelDBGridSum, CurrencyAddsWhatTheColumnShowsToTheCent) {
    TkbmMemTable table;
    table.AddFieldDef("Amount", TFieldType::ftFloat);
    table.CreateTable();
    table.Open();
    table.FieldByName("Amount")->SetDisplayFormat("0.00");
    // 100,000 amounts near 10 milliards whose sum in binary floating point is 0.10 off.
    qint64 cents = 0;
    for (int i = 0; i < 100000; ++i) {
        const qint64 c = 999999900000 + (qint64(i) * 7919) % 99990;
        cents += c;
        table.Append();
        table.FieldByName("Amount")->SetAsFloat(double(c) / 100.0);
        table.Post();
    }
    TDataSource source(&table);
    TKelDBGrid grid;
    grid.SetDataSource(&source);
    grid.SetSelectedIndex(0);
    QString caption, text;
    ASSERT_TRUE(grid.ColumnSum(caption, text));
    EXPECT_EQ(text, QString("%1,%2").arg(cents / 100).arg(cents % 100, 2, 10, QChar('0')));
}

TEST(KelDBGridSum, CtrlOneShowsThePopupAndATextColumnGetsTheMessage) {
    TGridFixture f(4);
    f.Grid->SetSelectedIndex(1); // Name
    {
        TDialogSeam seam;
        f.Key(Qt::Key_1, Qt::ControlModifier);
        ASSERT_EQ(seam.Messages().size(), 1u);
        EXPECT_EQ(seam.Messages()[0].Text, QString::fromUtf8("Полето не подлежи на сумиране!"));
        EXPECT_EQ(seam.Messages()[0].Type, mtError);
        EXPECT_EQ(TSuma::Current(), nullptr);
    }
    f.Grid->SetSelectedIndex(0); // N
    f.Key(Qt::Key_1, Qt::ControlModifier);
    TSuma* suma = TSuma::Current();
    ASSERT_NE(suma, nullptr);
    EXPECT_TRUE(suma->isVisible());
    EXPECT_EQ(suma->Caption(), QString::fromUtf8("Сума"));
    EXPECT_EQ(suma->Edit1->text(), "10");
    EXPECT_EQ(suma->Label1->text(), QString::fromUtf8("Сума на N"));
    QTest::keyClick(suma->Edit1, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(TSuma::Current(), nullptr) << "Escape closes the popup";
}

// ---- go to row ---------------------------------------------------------------------------

TEST(KelDBGridGoToRow, TheThreeWaysToMove) {
    struct {
        int From, To;
        std::vector<int> Scrolls; // record numbers after each move of the cursor
        const char* Reason;
    } cases[] = {
        {900, 1, {1}, "from 900 to 1 via the first record"},
        {10, 950, {1000, 950}, "from 10 to 950 via the last record"},
        {900, 905, {905}, "from 900 to 905 by a relative move"},
    };
    for (const auto& c : cases) {
        TGridFixture f(1000);
        f.Table.SetRecNo(c.From);
        std::vector<int> scrolls;
        f.Table.AfterScroll = [&](TDataSet& d) { scrolls.push_back(d.RecNo()); };
        TDialogSeam seam;
        QString maximum;
        int shownValue = 0;
        seam.AnswerForm([&](TForm& form) {
            auto& dialog = static_cast<TGoToRow&>(form);
            maximum = dialog.Label3->text();
            shownValue = dialog.SE1->Value();
            dialog.SE1->SetText(QString::number(c.To));
            QTest::keyClick(dialog.SE1, Qt::Key_Return);
            return mrNone;
        });
        f.Key(Qt::Key_G, Qt::AltModifier);
        EXPECT_EQ(seam.Forms(), std::vector<QString>{"TGoToRow"}) << c.Reason;
        EXPECT_EQ(maximum, "1000") << c.Reason;
        EXPECT_EQ(shownValue, c.From) << c.Reason;
        EXPECT_EQ(f.Table.RecNo(), c.To) << c.Reason;
        EXPECT_EQ(scrolls, c.Scrolls) << c.Reason;
    }
}

TEST(KelDBGridGoToRow, AFilteredDatasetGetsTheMessageAndATinyOneNothing) {
    TGridFixture f(5);
    f.Table.OnFilterRecord = [](TDataSet& d, bool& accept) {
        accept = d.FieldByName("N")->AsInteger() > 2;
    };
    f.Table.SetFiltered(true);
    {
        TDialogSeam seam;
        ShowGoToRow(f.Grid);
        ASSERT_EQ(seam.Messages().size(), 1u);
        EXPECT_EQ(seam.Messages()[0].Text,
                  QString::fromUtf8("Търсенето във филтрирана таблица е невъзможно!"));
        EXPECT_EQ(seam.Messages()[0].Type, mtInformation);
        EXPECT_TRUE(seam.Forms().empty());
    }
    TGridFixture one(1);
    TDialogSeam seam;
    ShowGoToRow(one.Grid);
    EXPECT_TRUE(seam.Forms().empty()) << "fewer than two records: no dialog";
    EXPECT_TRUE(seam.Messages().empty());
}

TEST(KelDBGridGoToRow, CloseMovesNothing) {
    TGridFixture f(50);
    f.Table.SetRecNo(7);
    TDialogSeam seam;
    seam.AnswerForm([](TForm& form) {
        auto& dialog = static_cast<TGoToRow&>(form);
        dialog.SE1->SetText("40");
        QTest::keyClick(dialog.SE1, Qt::Key_Escape);
        return mrNone;
    });
    ShowGoToRow(f.Grid);
    EXPECT_EQ(f.Table.RecNo(), 7);
}

// ---- quick filter ------------------------------------------------------------------------

TEST(KelDBGridQuickFilter, SplitsWords) {
    EXPECT_EQ(SplitFilterWords(QString::fromUtf8("  ред  1 ")),
              (QStringList{QString::fromUtf8("РЕД"), "1"}));
    EXPECT_TRUE(SplitFilterWords("   ").isEmpty());
}

TEST(KelDBGridQuickFilter, TwoWordsInAnyColumnsOrderAndCase) {
    TGridFixture f(12);
    EXPECT_EQ(f.Grid->CommandEnabled(gcQuickFilter), false) << "Filtrate is off by default";
    f.Grid->Filtrate = true;
    f.Key(Qt::Key_F, Qt::ControlModifier);
    TGridFilter* filter = TGridFilter::Current();
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(filter->isVisible());
    // Row N has Name "Ред N" and Amount N * 1.5: "15" is in the Amount of row 10, "ред" in every
    // Name, so only rows whose texts hold both words pass.
    zorel::test::TypeText(filter->Edit1, QString::fromUtf8("15  рЕД"));
    std::vector<int> shown;
    for (f.Table.First(); !f.Table.Eof(); f.Table.Next())
        shown.push_back(int(f.Table.FieldByName("N")->AsInteger()));
    EXPECT_EQ(shown, (std::vector<int>{10})) << "Amount 15 and Name \"Ред 10\"";

    filter->Edit1->setText("12");
    EXPECT_EQ(f.Table.RecordCount(), 2)
        << "N 12 and Name \"Ред 12\", Amount 18; also 8 (Amount 12)";
    QTest::keyClick(filter->Edit1, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(TGridFilter::Current(), nullptr);
    EXPECT_EQ(f.Table.RecordCount(), 2) << "the filter stays after the popup closed";
    f.Grid->SetFilterText(QString());
    EXPECT_EQ(f.Table.RecordCount(), 12) << "an empty text shows every row at once";
}
