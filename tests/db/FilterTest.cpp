// Record filters: OnFilterRecord and Filtered, the view that record numbers count, chaining.
#include "DbTestSupport.h"

using zorel::test::TDbFolder;

namespace {

class FilterTest : public TDbFolder {
protected:
    void SetUp() override {
        TDbFolder::SetUp();
        CreateOrders();
        T = OpenOrders();
        AppendOrders(*T, {{"а", 1}, {"б", 2}, {"в", 3}, {"г", 4}, {"д", 5}, {"е", 6}});
        T->First();
    }
    int N() const { return int(T->FieldByName("N")->AsInteger()); }
    std::vector<int> Walk() {
        std::vector<int> ns;
        for (T->First(); !T->Eof(); T->Next())
            ns.push_back(N());
        return ns;
    }
    std::unique_ptr<TTable> T;
};

TEST_F(FilterTest, FilteredTestsEveryRecordAnewAndGoesToTheFirst) {
    int minimum = 0;
    int tested = 0;
    T->OnFilterRecord = [&](TDataSet& ds, bool& accept) {
        ++tested;
        accept = ds.FieldByName("N")->AsInteger() >= minimum;
    };
    const struct {
        int Minimum;
        bool Filtered;
        std::vector<int> Passing;
        int Tested;
        const char* Reason;
    } steps[] = {
        {2, true, {2, 3, 4, 5, 6}, 6, "switched on: every record tested once"},
        {4, true, {4, 5, 6}, 6, "true again: tested anew with the new condition"},
        {9, true, {}, 6, "nothing passes"},
        {4, false, {1, 2, 3, 4, 5, 6}, 0, "switched off: all records, no test"},
    };
    for (const auto& s : steps) {
        T->Last();
        minimum = s.Minimum;
        tested = 0;
        T->SetFiltered(s.Filtered);
        EXPECT_EQ(tested, s.Tested) << s.Reason;
        EXPECT_EQ(T->RecordCount(), int(s.Passing.size())) << s.Reason;
        if (s.Passing.empty()) {
            EXPECT_EQ(T->RecNo(), 0) << s.Reason;
            EXPECT_TRUE(T->Eof() && T->Bof()) << s.Reason;
        } else {
            EXPECT_EQ(T->RecNo(), 1) << s.Reason;
            EXPECT_EQ(N(), s.Passing.front()) << s.Reason << ": on the first that passes";
        }
        EXPECT_EQ(Walk(), s.Passing) << s.Reason;
        EXPECT_EQ(tested, s.Tested) << s.Reason << ": walking does not test again";
    }
}

TEST_F(FilterTest, RecordNumbersCountWhatPasses) {
    T->OnFilterRecord = [](TDataSet& ds, bool& accept) {
        accept = ds.FieldByName("N")->AsInteger() % 2 == 0;
    };
    T->SetFiltered(true);
    const struct {
        int RecNo;
        int N;
    } cases[] = {{1, 2}, {2, 4}, {3, 6}};
    for (const auto& c : cases) {
        T->SetRecNo(c.RecNo);
        EXPECT_EQ(N(), c.N);
        EXPECT_EQ(T->RecNo(), c.RecNo);
    }
    EXPECT_TRUE(T->Locate("N", 4));
    EXPECT_EQ(T->RecNo(), 2);
    EXPECT_FALSE(T->Locate("N", 3)) << "a record that does not pass is not found";
    T->Last();
    T->Append();
    T->FieldByName("N")->SetAsInteger(8);
    T->Post();
    EXPECT_EQ(T->RecordCount(), 4) << "a posted record that passes joins the view";
    T->Append();
    T->FieldByName("N")->SetAsInteger(9);
    T->Post();
    EXPECT_EQ(T->RecordCount(), 4) << "one that does not pass stays out";
    T->SetRecNo(1);
    T->Delete();
    EXPECT_EQ(Walk(), (std::vector<int>{4, 6, 8}));
}

TEST_F(FilterTest, APreviousHandlerIsChainedAndPutBack) {
    T->OnFilterRecord = [](TDataSet& ds, bool& accept) {
        accept = ds.FieldByName("N")->AsInteger() > 1; // the application's filter
    };
    T->SetFiltered(true);
    ASSERT_EQ(T->RecordCount(), 5);

    // A component hooks the filter: keeps the previous handler and calls it first.
    const auto previous = T->OnFilterRecord;
    T->OnFilterRecord = [previous](TDataSet& ds, bool& accept) {
        if (previous)
            previous(ds, accept);
        if (accept)
            accept = ds.FieldByName("N")->AsInteger() < 5;
    };
    T->SetFiltered(true);
    EXPECT_EQ(Walk(), (std::vector<int>{2, 3, 4})) << "both conditions hold";

    T->OnFilterRecord = previous;
    T->SetFiltered(true);
    EXPECT_EQ(Walk(), (std::vector<int>{2, 3, 4, 5, 6})) << "the previous handler alone again";
}

TEST_F(FilterTest, FilterSurvivesReopening) {
    T->OnFilterRecord = [](TDataSet& ds, bool& accept) {
        accept = ds.FieldByName("F0")->AsString() != "в";
    };
    T->SetFiltered(true);
    T->Close();
    T->Open();
    EXPECT_TRUE(T->Filtered());
    EXPECT_EQ(T->RecordCount(), 5);
    EXPECT_EQ(Walk(), (std::vector<int>{1, 2, 4, 5, 6}));
}

} // namespace
