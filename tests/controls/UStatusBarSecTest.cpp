#include "components/controls/UStatusBarSec.h"

#include <gtest/gtest.h>
#include <memory>

#include "platform/db/MemTable.h"
#include "tests/support/TestSupport.h"

namespace {

// An in-memory list of numbered records.
class TNumberList {
public:
    explicit TNumberList(int count) { zorel::test::FillNumberedTable(Table, count); }
    TkbmMemTable Table;
};

// A data-change handler that counts its calls and can be told apart from others.
struct TCountingHandler {
    int Id;
    int* Calls;
    void operator()(TDataSource*, TField*) const { ++*Calls; }
};

int HandlerId(const TDataSource& source) {
    const auto* handler = source.OnDataChange.target<TCountingHandler>();
    return handler ? handler->Id : 0;
}

TEST(UStatusBarSec, NewBarHasTwoPanelsOf125AndTheDefaultTexts) {
    TUStatusBarSec bar;
    ASSERT_EQ(bar.PanelCount(), 2);
    EXPECT_EQ(bar.Panel(0)->Width(), 125);
    EXPECT_EQ(bar.Panel(1)->Width(), 125);
    EXPECT_EQ(bar.RecordCountText(), "Брой записи:");
    EXPECT_EQ(bar.RecordCurrentText(), "Текущ запис:");
    EXPECT_EQ(bar.DataSource(), nullptr);
}

using TStep = std::function<void(TkbmMemTable&)>;

struct TPanelCase {
    const char* Name;
    int Records;
    TStep Setup;        // before the bar is bound
    TStep Act;          // after binding, with both panels set to a marker; none: check the binding
    const char* Panel0; // "=" when panel 0 keeps the marker
    const char* Panel1;
};

void OnThird(TkbmMemTable& t) {
    t.SetRecNo(3);
}
void EditThird(TkbmMemTable& t) {
    t.SetRecNo(3);
    t.Edit();
}
void OddOnly(TkbmMemTable& t) {
    t.OnFilterRecord = [](TDataSet& d, bool& accept) {
        accept = d.FieldByName("N")->AsInteger() % 2 == 1;
    };
    t.SetFiltered(true);
}

const TPanelCase kPanelCases[] = {
    {"bound to the third of 25", 25, OnThird, nullptr, "Брой записи: 25", "Текущ запис: 3"},
    {"scrolled to the fourth: both recomputed", 25, OnThird, [](TkbmMemTable& t) { t.Next(); },
     "Брой записи: 25", "Текущ запис: 4"},
    {"editing the third: panel 0 keeps its text", 25, OnThird, [](TkbmMemTable& t) { t.Edit(); },
     "=", "Текущ запис: 3 - редакция"},
    {"a field assigned while editing", 25, EditThird,
     [](TkbmMemTable& t) { t.FieldByName("N")->SetAsInteger(99); }, "=",
     "Текущ запис: 3 - редакция"},
    {"bound while editing: panel 0 stays as it was", 25, EditThird, nullptr, "",
     "Текущ запис: 3 - редакция"},
    {"inserting: panel 0 keeps its text", 25, nullptr, [](TkbmMemTable& t) { t.Insert(); }, "=",
     "Добавяне на елемент"},
    {"appending on an empty list", 0, nullptr, [](TkbmMemTable& t) { t.Append(); }, "=",
     "Добавяне на елемент"},
    {"posting the appended record", 25,
     [](TkbmMemTable& t) {
         t.Append();
         t.FieldByName("N")->SetAsInteger(26);
     },
     [](TkbmMemTable& t) { t.Post(); }, "Брой записи: 26", "Текущ запис: 26"},
    {"cancelling an insert", 25, [](TkbmMemTable& t) { t.Insert(); },
     [](TkbmMemTable& t) { t.Cancel(); }, "Брой записи: 25", "Текущ запис: 1"},
    {"filtered: panel 1 empty, panel 0 still counts", 25, nullptr, OddOnly, "Брой записи: 13", ""},
    {"bound to a filtered dataset", 25, OddOnly, nullptr, "Брой записи: 13", ""},
    {"empty open dataset", 0, nullptr, nullptr, "Брой записи: 0", ""},
    {"dataset closed: both empty", 25, nullptr, [](TkbmMemTable& t) { t.Close(); }, "", ""},
};

class UStatusBarSecPanels : public ::testing::TestWithParam<TPanelCase> {};

TEST_P(UStatusBarSecPanels, ShowTheDatasetState) {
    const TPanelCase& c = GetParam();
    TNumberList list(c.Records);
    if (c.Setup)
        c.Setup(list.Table);
    TDataSource source(&list.Table);
    TUStatusBarSec bar;
    bar.SetDataSource(&source);
    const QString marker = "earlier";
    if (c.Act) {
        bar.Panel(0)->SetText(marker);
        bar.Panel(1)->SetText(marker);
        c.Act(list.Table);
    }
    const QString panel0 =
        QString::fromUtf8(c.Panel0) == "=" ? marker : QString::fromUtf8(c.Panel0);
    EXPECT_EQ(bar.Panel(0)->Text(), panel0) << c.Name;
    EXPECT_EQ(bar.Panel(1)->Text(), QString::fromUtf8(c.Panel1)) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(States, UStatusBarSecPanels, ::testing::ValuesIn(kPanelCases));

TEST(UStatusBarSec, AssigningUpdatesAtOnceAndEmptiesWithoutDataset) {
    TNumberList list(25);
    list.Table.SetRecNo(3);
    TDataSource source(&list.Table);
    TDataSource noDataSet;
    TUStatusBarSec bar;
    bar.SetDataSource(&source);
    EXPECT_EQ(bar.Panel(0)->Text(), "Брой записи: 25");
    EXPECT_EQ(bar.Panel(1)->Text(), "Текущ запис: 3");
    bar.SetDataSource(&noDataSet);
    EXPECT_EQ(bar.Panel(0)->Text(), "");
    EXPECT_EQ(bar.Panel(1)->Text(), "");
    bar.SetDataSource(&source);
    bar.SetDataSource(nullptr);
    EXPECT_EQ(bar.Panel(0)->Text(), "");
    EXPECT_EQ(bar.Panel(1)->Text(), "");
}

TEST(UStatusBarSec, OwnTextsAreUsedOnTheNextUpdate) {
    TNumberList list(5);
    TDataSource source(&list.Table);
    TUStatusBarSec bar;
    bar.SetRecordCountText("Records:");
    bar.SetRecordCurrentText("Current:");
    bar.SetDataSource(&source);
    list.Table.Next();
    EXPECT_EQ(bar.Panel(0)->Text(), "Records: 5");
    EXPECT_EQ(bar.Panel(1)->Text(), "Current: 2");
}

TEST(UStatusBarSec, RebindingGivesTheOldSourceBackExactlyItsHandler) {
    TNumberList first(3), second(4);
    int firstCalls = 0;
    TDataSource withHandler(&first.Table);
    withHandler.OnDataChange = TCountingHandler{1, &firstCalls};
    TDataSource withoutHandler(&second.Table);
    TUStatusBarSec bar;

    bar.SetDataSource(&withHandler);
    EXPECT_EQ(HandlerId(withHandler), 0) << "the bar's handler is installed";
    first.Table.Next();
    EXPECT_EQ(firstCalls, 1) << "the remembered handler runs while hooked";

    bar.SetDataSource(&withoutHandler);
    EXPECT_EQ(HandlerId(withHandler), 1) << "the very handler it had";
    EXPECT_TRUE(bool(withoutHandler.OnDataChange)) << "the bar hooks the new source";

    second.Table.Next();
    EXPECT_EQ(firstCalls, 1) << "the old handler is not called for the new source";
    EXPECT_EQ(bar.Panel(1)->Text(), "Текущ запис: 2");

    first.Table.Next();
    EXPECT_EQ(firstCalls, 2) << "the old source's own handler runs alone";
    EXPECT_EQ(bar.Panel(1)->Text(), "Текущ запис: 2") << "the old source no longer updates";

    bar.SetDataSource(&withHandler);
    EXPECT_FALSE(bool(withoutHandler.OnDataChange)) << "a source without a handler gets none";
}

TEST(UStatusBarSec, SecondSourcesOwnHandlerRunsFirst) {
    TNumberList first(3), second(4);
    second.Table.SetRecNo(2);
    int calls = 0;
    QString seenByHandler;
    TUStatusBarSec bar;
    TDataSource a(&first.Table), b(&second.Table); // freed before the bar its handler reads
    b.OnDataChange = [&](TDataSource* sender, TField*) {
        ++calls;
        EXPECT_EQ(sender, &b);
        seenByHandler = bar.Panel(1)->Text();
    };
    bar.SetDataSource(&a);
    bar.SetDataSource(&b);
    second.Table.Next();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenByHandler, "Текущ запис: 2") << "the source's handler ran before the update";
    EXPECT_EQ(bar.Panel(1)->Text(), "Текущ запис: 3");
}

TEST(UStatusBarSec, DestroyingTheBarRestoresTheHandler) {
    TNumberList list(3);
    int calls = 0;
    TDataSource source(&list.Table);
    source.OnDataChange = TCountingHandler{7, &calls};
    {
        TUStatusBarSec bar;
        bar.SetDataSource(&source);
        EXPECT_EQ(HandlerId(source), 0);
    }
    EXPECT_EQ(HandlerId(source), 7);
    list.Table.Next();
    EXPECT_EQ(calls, 1);
}

TEST(UStatusBarSec, DestroyedSourceIsDropped) {
    TNumberList list(3);
    TUStatusBarSec bar;
    auto source = std::make_unique<TDataSource>(&list.Table);
    bar.SetDataSource(source.get());
    source.reset();
    EXPECT_EQ(bar.DataSource(), nullptr);
    list.Table.Next(); // the dataset no longer reaches the bar
    EXPECT_EQ(bar.Panel(1)->Text(), "");
    TDataSource other(&list.Table);
    bar.SetDataSource(&other); // nothing is given back to the freed source
    EXPECT_EQ(bar.Panel(1)->Text(), "Текущ запис: 2");
}

TEST(UStatusBarSec, RemovalNotificationDropsTheReferenceOnly) {
    TNumberList list(3);
    TDataSource source(&list.Table);
    TDataSource unrelated;
    TUStatusBarSec bar;
    bar.SetDataSource(&source);
    bar.Notification(&unrelated, TUStatusBarSec::opRemove);
    bar.Notification(&source, TUStatusBarSec::opInsert);
    EXPECT_EQ(bar.DataSource(), &source) << "only the removal of the followed source counts";

    bar.Notification(&source, TUStatusBarSec::opRemove);
    EXPECT_EQ(bar.DataSource(), nullptr);
    EXPECT_EQ(bar.Panel(1)->Text(), "Текущ запис: 1") << "the panels are not updated";
    list.Table.Next(); // the hook left on the source does nothing more
    EXPECT_EQ(bar.Panel(1)->Text(), "Текущ запис: 1");
}

} // namespace
