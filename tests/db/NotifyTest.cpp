// Notifications: data sources and data links hear of opening, closing, scrolling, state and
// field changes; DisableControls and EnableControls nest.
#include "DbTestSupport.h"
#include "platform/db/DataSource.h"

using zorel::test::TDbFolder;

namespace {

// Counts what a data link is told.
class TCountingLink : public TDataLink {
public:
    int Activated = 0, Changed = 0, Scrolled = 0, Record = 0, Editing = 0, Update = 0;
    int Total() const { return Activated + Changed + Scrolled + Record + Editing + Update; }

protected:
    void ActiveChanged() override { ++Activated; }
    void DataSetChanged() override { ++Changed; }
    void DataSetScrolled(int) override { ++Scrolled; }
    void RecordChanged(TField*) override { ++Record; }
    void EditingChanged() override { ++Editing; }
    void UpdateData() override { ++Update; }
};

class NotifyTest : public TDbFolder {
protected:
    void SetUp() override {
        TDbFolder::SetUp();
        CreateOrders();
        T = OpenOrders();
        AppendOrders(*T, {{"а", 1}, {"б", 2}, {"в", 3}});
        T->Close();
        Source.SetDataSet(T.get());
        Source.OnDataChange = [this](TDataSource*, TField* f) {
            ++DataChanges;
            if (f)
                FieldChanges.push_back(f->FieldName());
        };
        Source.OnStateChange = [this](TDataSource*) { ++StateChanges; };
        Link.SetDataSource(&Source);
        Reset();
    }
    void Reset() {
        DataChanges = StateChanges = 0;
        FieldChanges.clear();
        Link.Activated = Link.Changed = Link.Scrolled = Link.Record = Link.Editing = Link.Update =
            0;
    }
    std::unique_ptr<TTable> T;
    TDataSource Source;
    TCountingLink Link;
    int DataChanges = 0, StateChanges = 0;
    std::vector<QString> FieldChanges;
};

TEST_F(NotifyTest, EachOperationIsHeard) {
    const struct {
        std::function<void()> Do;
        int Data, State;
        int LinkActive, LinkChanged, LinkScrolled, LinkRecord, LinkEditing, LinkUpdate;
        const char* Reason;
    } steps[] = {
        {[&] { T->Open(); }, 1, 1, 1, 1, 0, 0, 0, 0, "open"},
        {[&] { T->Next(); }, 1, 0, 0, 0, 1, 0, 0, 0, "scroll"},
        {[&] { T->Last(); }, 1, 0, 0, 0, 1, 0, 0, 0, "scroll to the last"},
        {[&] { T->Next(); }, 0, 0, 0, 0, 0, 0, 0, 0, "next on the last does not move"},
        {[&] { T->Edit(); }, 1, 1, 0, 0, 0, 1, 1, 0, "state to edit"},
        {[&] { T->FieldByName("F0")->SetAsString("х"); }, 1, 0, 0, 0, 0, 1, 0, 0, "field change"},
        {[&] { T->Post(); }, 1, 1, 0, 1, 0, 0, 1, 1, "post: controls write first, then state"},
        {[&] { T->Close(); }, 1, 1, 1, 0, 0, 0, 0, 0, "close: the link hears it as inactive"},
    };
    for (const auto& s : steps) {
        Reset();
        s.Do();
        EXPECT_EQ(DataChanges, s.Data) << s.Reason;
        EXPECT_EQ(StateChanges, s.State) << s.Reason;
        EXPECT_EQ(Link.Activated, s.LinkActive) << s.Reason;
        EXPECT_EQ(Link.Changed, s.LinkChanged) << s.Reason;
        EXPECT_EQ(Link.Scrolled, s.LinkScrolled) << s.Reason;
        EXPECT_EQ(Link.Record, s.LinkRecord) << s.Reason;
        EXPECT_EQ(Link.Editing, s.LinkEditing) << s.Reason;
        EXPECT_EQ(Link.Update, s.LinkUpdate) << s.Reason;
    }
}

TEST_F(NotifyTest, FieldChangeNamesTheField) {
    T->Open();
    T->Edit();
    Reset();
    T->FieldByName("N")->SetAsInteger(5);
    T->FieldByName("F0")->SetAsString("я");
    EXPECT_EQ(FieldChanges, (std::vector<QString>{"N", "F0"}));
}

TEST_F(NotifyTest, DisabledControlsHearOneChangeAtTheLastEnable) {
    const struct {
        std::function<void()> WhileDisabled;
        int State;      // state notifications at the last enable
        int LinkUpdate; // controls asked for their pending text before a post
        const char* Reason;
    } cases[] = {
        {[] {}, 0, 0, "nothing happened: still one data change"},
        {[&] {
             for (T->First(); !T->Eof(); T->Next()) {
             }
         },
         0, 0, "a loop over every record"},
        {[&] {
             T->Edit();
             T->FieldByName("F0")->SetAsString("тихо");
             T->Post();
         },
         1, 1, "an edit posted: one state notification too"},
    };
    T->Open();
    for (const auto& c : cases) {
        Reset();
        T->DisableControls();
        T->DisableControls();
        EXPECT_TRUE(T->ControlsDisabled());
        c.WhileDisabled();
        T->EnableControls();
        EXPECT_EQ(DataChanges + StateChanges + Link.Total() - Link.Update, 0)
            << c.Reason << ": still disabled, one level left";
        EXPECT_TRUE(T->ControlsDisabled());
        T->EnableControls();
        EXPECT_FALSE(T->ControlsDisabled());
        EXPECT_EQ(DataChanges, 1) << c.Reason << ": exactly one data change at the last enable";
        EXPECT_EQ(Link.Changed, 1) << c.Reason;
        EXPECT_EQ(Link.Scrolled + Link.Record, 0) << c.Reason;
        EXPECT_EQ(StateChanges, c.State) << c.Reason;
        EXPECT_EQ(Link.Update, c.LinkUpdate) << c.Reason;
        T->EnableControls(); // one too many is harmless
        EXPECT_EQ(DataChanges, 1) << c.Reason;
        EXPECT_FALSE(T->ControlsDisabled());
    }
}

TEST_F(NotifyTest, ALinkFollowsItsDataSourceOnly) {
    TDataSource other;
    TCountingLink idle;
    idle.SetDataSource(&other);
    T->Open();
    T->Next();
    EXPECT_GT(Link.Total(), 0);
    EXPECT_EQ(idle.Total(), 1) << "only its own binding was heard";
    EXPECT_FALSE(idle.Active());
    Link.SetDataSource(nullptr);
    Reset();
    T->Next();
    EXPECT_EQ(Link.Total(), 0) << "unbound: hears nothing";
    EXPECT_EQ(DataChanges, 1) << "the data source itself still hears";
}

} // namespace
