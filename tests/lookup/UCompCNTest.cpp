// The drop-down choice list: narrowing by typed words, choosing, cancelling, closing on a click
// outside, and its place on the screen.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <gtest/gtest.h>

#include "components/grid/KelDBGrid.h"
#include "platform/db/Field.h"
#include "tests/lookup/LookupFixture.h"

using zorel::test::TLookupFixture;

namespace {

using TNames = std::vector<QString>;

class CompCN : public ::testing::Test {
protected:
    TLookupFixture F;
};

TEST_F(CompCN, TypedWordsNarrowTheListInAnyOrderAndCase) {
    const struct {
        const char* Typed;
        TNames Expected;
        const char* Reason;
    } cases[] = {
        {"петров",
         {"Иван Петров", "Мария Петрова"},
         "lower-case Cyrillic, also inside a longer word"},
        {"ИВАН", {"Иван Петров", "Петър Иванов"}, "upper-case Cyrillic"},
        {"софия  иван", {"Иван Петров"}, "two blanks between words; words from two columns"},
        {"петров мария", {"Мария Петрова"}, "word order does not matter"},
        {"acme", {"ACME Trading"}, "Latin letters in any case"},
        {"  ", {"Иван Петров", "Петър Иванов", "Мария Петрова", "ACME Trading"}, "blanks only"},
        {"xyz", {}, "a word that matches nothing: the list is empty"},
    };
    F.Edit->SetChoiseNew(true);
    for (const auto& c : cases) {
        F.Type(QString::fromUtf8(c.Typed));
        ASSERT_NE(F.List(), nullptr) << c.Reason;
        EXPECT_TRUE(F.List()->isVisible()) << c.Reason;
        EXPECT_EQ(F.List()->SearchEdit->text(), QString::fromUtf8(c.Typed)) << c.Reason;
        EXPECT_EQ(F.Names(), c.Expected) << c.Reason;
        F.Key(Qt::Key_Escape);
        F.Settle();
        EXPECT_EQ(F.List(), nullptr) << c.Reason;
        EXPECT_FALSE(F.Table.Filtered()) << c.Reason;
        EXPECT_EQ(F.Names().size(), 4u) << c.Reason;
    }
}

TEST_F(CompCN, BackspaceWidensTheListAndStopsAtAnEmptyText) {
    F.Type("ив");
    EXPECT_EQ(F.Names().size(), 2u); // Иван, Иванов
    F.Key(Qt::Key_Backspace);
    EXPECT_EQ(F.List()->SearchEdit->text(), "и");
    EXPECT_EQ(F.Names().size(), 3u); // Мария too
    F.Key(Qt::Key_Backspace);
    F.Key(Qt::Key_Backspace);
    EXPECT_EQ(F.List()->SearchEdit->text(), QString());
    EXPECT_EQ(F.Names().size(), 4u);
    EXPECT_TRUE(F.List()->isVisible());
}

TEST_F(CompCN, EnterChoosesTheRowWhileTheListIsStillFilteredAndTheOwnerFilterApplies) {
    // The owner's own filter keeps out ACME; it stays in force while the list is open.
    auto ownFilter = [](TDataSet& d, bool& accept) {
        accept = !d.FieldByName("Name")->AsString().startsWith("ACME");
    };
    F.Table.OnFilterRecord = ownFilter;
    struct TChoice {
        QObject* Sender;
        QString Name;
        bool Filtered;
        int Count;
    };
    std::vector<TChoice> choices;
    F.Edit->OnChoise = [&](QObject* sender, TDataSet& d) {
        choices.push_back(
            {sender, d.FieldByName("Name")->AsString(), d.Filtered(), d.RecordCount()});
    };
    int hidden = 0;
    F.Edit->AfterHideGrid = [&](QObject*) { ++hidden; };
    F.Type("a"); // ACME only, kept out by the owner's filter
    EXPECT_EQ(F.Names(), TNames{});
    F.Key(Qt::Key_Backspace);
    F.Type("петров");
    F.Key(Qt::Key_Down);
    F.Key(Qt::Key_Return);
    F.Settle();
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].Sender, F.Edit);
    EXPECT_EQ(choices[0].Name, "Мария Петрова");
    EXPECT_TRUE(choices[0].Filtered);
    EXPECT_EQ(choices[0].Count, 2);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(F.List(), nullptr);
    EXPECT_FALSE(F.Table.Filtered());
    ASSERT_TRUE(F.Table.OnFilterRecord);
    bool accept = true;
    F.Table.OnFilterRecord(F.Table, accept); // the table stands on a row other than ACME
    EXPECT_TRUE(accept);
    EXPECT_EQ(F.Window.focusWidget(), F.Edit->EditBox());
}

TEST_F(CompCN, DoubleClickChoosesAndEnterOnAnEmptyListCancels) {
    std::vector<QString> chosen;
    F.Edit->OnChoise = [&](QObject*, TDataSet& d) {
        chosen.push_back(d.FieldByName("Name")->AsString());
    };
    F.Type("xyz");
    F.Key(Qt::Key_Return);
    F.Settle();
    EXPECT_TRUE(chosen.empty()) << "Enter on an empty list is a cancel";
    EXPECT_EQ(F.List(), nullptr);

    F.Edit->SetText(QString());
    F.Type("софия");
    TKelDBGrid* grid = F.List()->DBGrid1;
    const QRect second = grid->CellRect(1, 2);
    QTest::mouseDClick(
        grid->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint(second.center().x(), second.center().y() - grid->horizontalHeader()->height()));
    F.Settle();
    EXPECT_EQ(chosen, std::vector<QString>{"Мария Петрова"});
}

TEST_F(CompCN, EscapeAndAClickOutsideCloseWithoutAChoice) {
    const struct {
        bool ChoiseNew;
        bool ClickOutside;
        const char* TextAfter;
        const char* Reason;
    } cases[] = {
        {true, false, "старо", "ChoiseNew: Escape leaves the text as it was"},
        {false, false, "старос", "without ChoiseNew the typed search text stays"},
        {true, true, "старо", "a click outside is a cancel too"},
    };
    for (const auto& c : cases) {
        int chosen = 0, hidden = 0;
        F.Edit->OnChoise = [&](QObject*, TDataSet&) { ++chosen; };
        F.Edit->AfterHideGrid = [&](QObject*) { ++hidden; };
        F.Edit->SetChoiseNew(c.ChoiseNew);
        F.Edit->SetText("старо");
        F.Edit->EditBox()->end(false);
        F.Type("с");
        ASSERT_NE(F.List(), nullptr) << c.Reason;
        EXPECT_EQ(F.Edit->EditBox()->isVisible(), !c.ChoiseNew) << c.Reason;
        if (c.ClickOutside)
            F.ClickWindowAt(QPoint(380, 280));
        else
            F.Key(Qt::Key_Escape);
        F.Settle();
        EXPECT_EQ(F.List(), nullptr) << c.Reason;
        EXPECT_EQ(chosen, 0) << c.Reason;
        EXPECT_EQ(hidden, 1) << c.Reason;
        EXPECT_EQ(F.Edit->Text(), QString::fromUtf8(c.TextAfter)) << c.Reason;
        EXPECT_TRUE(F.Edit->EditBox()->isVisible()) << c.Reason;
        EXPECT_FALSE(F.Table.Filtered()) << c.Reason;
    }
}

TEST_F(CompCN, MovingTheWindowClosesTheList) {
    int hidden = 0;
    F.Edit->AfterHideGrid = [&](QObject*) { ++hidden; };
    F.Type("и");
    QApplication::processEvents();
    ASSERT_NE(F.List(), nullptr) << "opening the list is no loss of activation";
    EXPECT_EQ(hidden, 0);
    F.Window.move(F.Window.pos() + QPoint(10, 10));
    QApplication::processEvents();
    F.Settle();
    EXPECT_EQ(F.List(), nullptr);
    EXPECT_EQ(hidden, 1);
}

TEST(CompCNPlace, UnderTheAnchorInsideTheDesktop) {
    const QRect desktop(0, 0, 1000, 700);
    const struct {
        QRect Anchor;
        int ColumnWidth;
        QRect Expected;
        const char* Reason;
    } cases[] = {
        {{100, 100, 200, 22}, 200, {100, 122, 245, 130}, "under it, 45 wider than the column"},
        {{100, 600, 200, 22}, 200, {100, 470, 245, 130}, "near the bottom: above it"},
        {{900, 100, 80, 22}, 200, {735, 122, 245, 130}, "near the right edge: right-aligned"},
        {{900, 100, 150, 22}, 200, {755, 122, 245, 130}, "edit past the right edge: at the edge"},
        {{-30, 100, 80, 22}, 200, {0, 122, 245, 130}, "never left of the desktop"},
        {{10, 100, 80, 22}, 1200, {0, 122, 1000, 130}, "never wider than the desktop"},
    };
    for (const auto& c : cases) {
        TCompCN form;
        form.DBGrid1->Columns().Add()->SetWidth(c.ColumnWidth);
        form.PlaceUnder(c.Anchor, desktop);
        EXPECT_EQ(QRect(form.Left(), form.Top(), form.Width(), form.Height()), c.Expected)
            << c.Reason;
    }
}

TEST_F(CompCN, OpenListStaysOnTheScreenNearItsEdges) {
    const QRect screen = QGuiApplication::primaryScreen()->virtualGeometry();
    const QPoint corners[] = {{screen.right() - 150, screen.bottom() - 40},
                              {screen.left() + 5, screen.bottom() - 40},
                              {screen.right() - 150, screen.top() + 5}};
    for (const QPoint& corner : corners) {
        F.Window.move(corner - QPoint(20, 20));
        QApplication::processEvents();
        F.Edit->SetFocus();
        F.Type("а");
        ASSERT_NE(F.List(), nullptr);
        const QRect list = F.List()->geometry();
        EXPECT_TRUE(screen.contains(list)) << list.x() << "," << list.y() << " " << list.width();
        const QRect edit(F.Edit->mapToGlobal(QPoint(0, 0)), F.Edit->size());
        EXPECT_FALSE(list.intersects(edit.adjusted(2, 2, -2, -2)))
            << "the list leaves the edit free";
        F.Key(Qt::Key_Escape);
        F.Settle();
    }
}

TEST_F(CompCN, LookupColumnsContributeTheirPartnerValue) {
    TkbmMemTable towns;
    towns.AddFieldDef("Code", TFieldType::ftInteger);
    towns.AddFieldDef("Title", TFieldType::ftString, 20);
    towns.CreateTable();
    towns.Open();
    towns.Append();
    towns.FieldByName("Code")->SetAsInteger(1);
    towns.FieldByName("Title")->SetAsString("Бургас");
    towns.Post();

    TkbmMemTable people;
    people.AddFieldDef("Name", TFieldType::ftString, 20);
    people.AddFieldDef("TownCode", TFieldType::ftInteger);
    people.CreateTable();
    TField* town = people.AddField("TownTitle", TFieldType::ftString, 20);
    town->SetFieldKind(TFieldKind::fkLookup);
    town->KeyFields = "TownCode";
    town->LookupDataSet = &towns;
    town->LookupKeyFields = "Code";
    town->LookupResultField = "Title";
    people.Open();
    for (auto [name, code] : {std::pair{"Асен", 1}, std::pair{"Борис", 7}}) {
        people.Append();
        people.FieldByName("Name")->SetAsString(QString::fromUtf8(name));
        people.FieldByName("TownCode")->SetAsInteger(code);
        people.Post();
    }
    TCompCN form;
    form.DS.SetDataSet(&people);
    people.First();
    EXPECT_EQ(form.RecordText(people), " АСЕН 1 БУРГАС");
    people.Next();
    EXPECT_EQ(form.RecordText(people), " БОРИС 7") << "no partner record: nothing for it";
    form.DS.SetDataSet(nullptr);
}

} // namespace

TEST_F(CompCN, TheColumnIsAsWideAsTheLongestNameUpToTheDesktop) {
    const QString longName = QStringLiteral("Общинско предприятие Чистота Варна1");
    // A field displayed narrower than its values, as the recipient list's F4 of 26 characters
    // shows names of up to 35.
    F.Table.FieldByName("Name")->SetDisplayWidth(26);
    F.Table.Append();
    F.Table.FieldByName("Name")->SetAsString(longName);
    F.Table.Post();
    F.Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_NE(F.List(), nullptr);
    TKelDBGrid* grid = F.List()->DBGrid1;
    TColumn* name = grid->Columns()[grid->Columns().IndexOfField(F.Table.FieldByName("Name"))];
    EXPECT_GE(name->Width(), QFontMetrics(grid->font()).horizontalAdvance(longName));
    const QRect desk = QGuiApplication::primaryScreen()->virtualGeometry();
    EXPECT_LE(F.List()->width(), desk.width());
    EXPECT_GE(F.List()->width(), name->Width()) << "the window shows the whole column";
    F.Key(Qt::Key_Escape);
}
