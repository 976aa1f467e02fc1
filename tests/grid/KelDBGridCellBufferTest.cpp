// The one-cell buffer of the data grid: Ctrl+F4 copy, Ctrl+F5 paste, Ctrl+F3 clear, Alt+F5 fill
// down the block's column.
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"
#include "tests/grid/GridFixture.h"

using zorel::test::TGridFixture;

namespace {

QString NameAt(TGridFixture& f, int recNo) {
    const int current = f.Table.RecNo();
    f.Table.SetRecNo(recNo);
    const QString name = f.Table.FieldByName("Name")->AsString();
    f.Table.SetRecNo(current);
    return name;
}

// Copies the cell of grid column acol in row recNo with Ctrl+F4.
void CopyCellAt(TGridFixture& f, int acol, int recNo) {
    f.Table.SetRecNo(recNo);
    f.Grid->SetSelectedIndex(acol - 1);
    f.Key(Qt::Key_F4, Qt::ControlModifier);
}

// A shown grid over orders with a code, the code's name looked up in a table of codes, and a
// calculated field.
struct TLookupGrid {
    TLookupGrid() {
        Codes.AddFieldDef("CODE", TFieldType::ftInteger);
        Codes.AddFieldDef("NAME", TFieldType::ftString, 20);
        Codes.CreateTable();
        Codes.Open();
        for (auto [code, name] : {std::pair{1, "едно"}, {2, "две"}, {3, "три"}}) {
            Codes.Append();
            Codes.FieldByName("CODE")->SetAsInteger(code);
            Codes.FieldByName("NAME")->SetAsString(QString::fromUtf8(name));
            Codes.Post();
        }
        Orders.AddFieldDef("N", TFieldType::ftInteger);
        Orders.AddFieldDef("Code", TFieldType::ftInteger);
        Orders.CreateTable();
        TField* name = Orders.AddField("CodeName", TFieldType::ftString, 20);
        name->SetFieldKind(TFieldKind::fkLookup);
        name->KeyFields = "Code";
        name->LookupDataSet = &Codes;
        name->LookupKeyFields = "CODE";
        name->LookupResultField = "NAME";
        Orders.AddField("Twice", TFieldType::ftInteger)->SetFieldKind(TFieldKind::fkCalculated);
        Orders.OnCalcFields = [](TDataSet& d) {
            d.FieldByName("Twice")->SetAsInteger(d.FieldByName("N")->AsInteger() * 2);
        };
        Orders.Open();
        for (int i = 1; i <= 4; ++i) {
            Orders.Append();
            Orders.FieldByName("N")->SetAsInteger(i);
            Orders.FieldByName("Code")->SetAsInteger(i == 1 ? 3 : 1);
            Orders.Post();
        }
        Orders.First();
        auto* layout = new QVBoxLayout(&Window);
        Grid = new TKelDBGrid(&Window);
        layout->addWidget(Grid);
        Grid->SetDataSource(&Source);
        Window.resize(400, 300);
        Window.show();
    }
    ~TLookupGrid() { delete Grid; }

    int CodeAt(int recNo) {
        Orders.SetRecNo(recNo);
        return Orders.FieldByName("Code")->IsNull() ? -1
                                                    : int(Orders.FieldByName("Code")->AsInteger());
    }
    void Select(const char* field, int recNo) {
        Orders.SetRecNo(recNo);
        Grid->SetSelectedField(Orders.FieldByName(field));
    }

    TkbmMemTable Codes;
    TkbmMemTable Orders;
    QWidget Window;
    TDataSource Source{&Orders};
    TKelDBGrid* Grid = nullptr;
};

} // namespace

TEST(KelDBGridCellBuffer, PasteGoesOnlyIntoTheSameColumnOfAWritableGrid) {
    struct {
        int PasteCol;
        bool ReadOnly;
        bool NullCopy;
        const char* Expected;
        const char* Reason;
    } cases[] = {
        {2, false, false, "Ред 2", "same column, another row"},
        {3, false, false, "Ред 4", "another column: nothing"},
        {2, true, false, "Ред 4", "read-only grid: nothing"},
        {2, false, true, "Ред 4", "a copied null value is never pasted"},
    };
    for (const auto& c : cases) {
        TGridFixture f(5);
        if (c.NullCopy) {
            f.Table.SetRecNo(2);
            f.Table.Edit();
            f.Table.FieldByName("Name")->Clear();
            f.Table.Post();
        }
        CopyCellAt(f, 2, 2);
        f.Grid->SetReadOnly(c.ReadOnly);
        f.Table.SetRecNo(4);
        f.Grid->SetSelectedIndex(c.PasteCol - 1);
        TDialogSeam seam;
        f.Key(Qt::Key_F5, Qt::ControlModifier);
        EXPECT_EQ(NameAt(f, 4), QString::fromUtf8(c.Expected)) << c.Reason;
        EXPECT_TRUE(seam.Messages().empty()) << c.Reason;
        EXPECT_EQ(f.Table.State(), TDataSetState::dsBrowse) << c.Reason;
    }
}

TEST(KelDBGridCellBuffer, ARefusedPasteAlwaysShowsItsMessage) {
    TGridFixture f(3);
    f.Grid->ShowErrorMessages = false;
    CopyCellAt(f, 2, 1);
    f.Table.FieldByName("Name")->SetReadOnly(true);
    f.Table.SetRecNo(3);
    TDialogSeam seam;
    f.Key(Qt::Key_F5, Qt::ControlModifier);
    ASSERT_EQ(seam.Messages().size(), 1u);
    EXPECT_EQ(seam.Messages()[0].Text,
              QString::fromUtf8("Маркираната клетка не може да се копира в тази клетка!"));
    EXPECT_EQ(seam.Messages()[0].Type, mtInformation);
    EXPECT_EQ(NameAt(f, 3), QString::fromUtf8("Ред 3"));
    EXPECT_EQ(f.Table.State(), TDataSetState::dsBrowse);
}

TEST(KelDBGridCellBuffer, CtrlF3ClearsTheCurrentCell) {
    TGridFixture f(3);
    f.Table.SetRecNo(2);
    f.Grid->SetSelectedIndex(1);
    f.Key(Qt::Key_F3, Qt::ControlModifier);
    EXPECT_TRUE(f.Table.FieldByName("Name")->IsNull());
    EXPECT_EQ(NameAt(f, 1), QString::fromUtf8("Ред 1"));
}

TEST(KelDBGridCellBuffer, AltF5FillsTheBlockColumn) {
    struct {
        int Col;    // the current column when Alt+F5 is pressed
        bool Block; // block from (2, 2) to (2, 4)
        std::vector<const char*> Names;
        int End;
        const char* Reason;
    } cases[] = {
        {2,
         true,
         {"Ред 1", "Ред 1", "Ред 1", "Ред 1", "Ред 5"},
         4,
         "rows 2..4, ending on the block's last row"},
        {3, true, {"Ред 1", "Ред 2", "Ред 3", "Ред 4", "Ред 5"}, 1, "outside the block's columns"},
        {2, false, {"Ред 1", "Ред 2", "Ред 3", "Ред 4", "Ред 5"}, 1, "no block"},
    };
    for (const auto& c : cases) {
        TGridFixture f(5);
        if (c.Block)
            f.SetBlock(2, 2, 2, 4);
        CopyCellAt(f, 2, 1);
        f.Grid->SetSelectedIndex(c.Col - 1);
        f.Key(Qt::Key_F5, Qt::AltModifier);
        for (int row = 1; row <= 5; ++row)
            EXPECT_EQ(NameAt(f, row), QString::fromUtf8(c.Names[std::size_t(row - 1)]))
                << c.Reason << ", row " << row;
        EXPECT_EQ(f.Table.RecNo(), c.End) << c.Reason;
        EXPECT_FALSE(f.Table.ControlsDisabled()) << c.Reason;
    }
}

TEST(KelDBGridCellBuffer, AltF5StopsAtTheFirstFailureWithItsMessage) {
    for (bool show : {true, false}) {
        TGridFixture f(5);
        f.Grid->ShowErrorMessages = show;
        f.SetBlock(2, 2, 2, 4);
        CopyCellAt(f, 2, 1);
        f.Table.FieldByName("Name")->SetReadOnly(true);
        f.Grid->SetSelectedIndex(1);
        TDialogSeam seam;
        f.Key(Qt::Key_F5, Qt::AltModifier);
        EXPECT_EQ(NameAt(f, 2), QString::fromUtf8("Ред 2"));
        EXPECT_EQ(NameAt(f, 3), QString::fromUtf8("Ред 3")) << "the fill stopped";
        ASSERT_EQ(seam.Messages().size(), show ? 1u : 0u);
        if (show) {
            EXPECT_EQ(seam.Messages()[0].Text,
                      QString::fromUtf8("Маркираната клетка не може да се копира в това поле."));
        }
        EXPECT_EQ(f.Table.State(), TDataSetState::dsBrowse);
    }
}

TEST(KelDBGridCellBuffer, LookupCellsGoThroughTheirKeyField) {
    TLookupGrid g;
    g.Select("CodeName", 1); // code 3, "три"
    g.Grid->CopyCell();
    g.Select("CodeName", 2);
    g.Grid->PasteCell();
    EXPECT_EQ(g.CodeAt(2), 3) << "the key value is pasted";

    g.Select("CodeName", 1);
    g.Grid->MarkBlockStart();
    g.Orders.SetRecNo(4);
    g.Grid->MarkBlockEnd();
    g.Select("CodeName", 1);
    g.Grid->CopyCell();
    g.Grid->FillBlockColumn();
    EXPECT_EQ(g.CodeAt(4), 3) << "Alt+F5 writes the key down the block";

    g.Select("CodeName", 3);
    g.Grid->ClearCell();
    EXPECT_EQ(g.CodeAt(3), -1) << "Ctrl+F3 on a lookup cell empties its key field";
}

TEST(KelDBGridCellBuffer, CalculatedCellsUseTheFieldsTheOwnerNames) {
    TLookupGrid g;
    g.Select("Twice", 2);
    g.Grid->ClearCell();
    EXPECT_EQ(g.CodeAt(2), 1) << "no BeforeDeleteCell handler: nothing cleared";

    g.Grid->BeforeCopyInBuffCalc = [](TColumn*, QString& fields) { fields = "Code"; };
    g.Select("Twice", 1);
    g.Grid->CopyCell();
    g.Select("Twice", 3);
    TDialogSeam seam;
    g.Grid->PasteCell();
    EXPECT_EQ(g.CodeAt(3), 3) << "the named field is pasted in place of the calculated one";
    EXPECT_TRUE(seam.Messages().empty()) << "no earlier value is forced into the calculated field";

    g.Grid->BeforeDeleteCell = [](TColumn*, QString& fields) { fields = "CodeName"; };
    g.Select("Twice", 4);
    g.Grid->ClearCell();
    EXPECT_EQ(g.CodeAt(4), -1) << "a lookup name clears its key field";
}

TEST(KelDBGridRowBufferLookup, ABlockCopiesALookupColumnByKeyOrForAReportByItsText) {
    for (bool forReport : {false, true}) {
        TLookupGrid g;
        g.Select("CodeName", 1);
        g.Grid->MarkBlockStart();
        g.Select("CodeName", 2);
        g.Grid->MarkBlockEnd();
        g.Grid->SetForReport(forReport);
        ASSERT_TRUE(g.Grid->FillRowBuffer());
        TkbmMemTable* buffer = g.Grid->RowBuffer();
        ASSERT_NE(buffer, nullptr);
        ASSERT_EQ(buffer->FieldCount(), 1);
        EXPECT_EQ(buffer->FieldByIndex(0)->FieldName(), forReport ? "CodeName" : "Code");
        QStringList values;
        for (buffer->First(); !buffer->Eof(); buffer->Next())
            values << buffer->FieldByIndex(0)->AsString();
        EXPECT_EQ(values, forReport ? QStringList({"три", "едно"}) : QStringList({"3", "1"}))
            << "for a report: " << forReport;
    }
}
