// The cursor: record numbers, moves, Bof and Eof, Locate, bookmarks and the bookmark list.
#include "DbTestSupport.h"
#include "platform/db/BookmarkList.h"

using zorel::test::ExpectDatabaseError;
using zorel::test::TDbFolder;

namespace {

class CursorTest : public TDbFolder {
protected:
    void SetUp() override {
        TDbFolder::SetUp();
        CreateOrders();
        T = OpenOrders();
        AppendOrders(*T, {{"р1", 1}, {"р2", 2}, {"р3", 3}, {"р4", 4}, {"р5", 5}});
        T->Close();
        T->Open();
    }
    int N() const { return int(T->FieldByName("N")->AsInteger()); }
    std::unique_ptr<TTable> T;
};

enum class TMove { First, Last, Next, Prior, MoveBy, FindNext, FindPrior, RecNo };

struct TMoveCase {
    TMove Move;
    int Arg;
    int Result; // MoveBy: distance moved; Find*: 1 when it moved
    int RecNo;
    bool Bof, Eof;
    const char* Reason;
};

TEST_F(CursorTest, MovesInSequence) {
    // One walk over five records; each row starts where the previous one ended.
    const TMoveCase walk[] = {
        {TMove::First, 0, 0, 1, true, false, "opened on the first"},
        {TMove::Prior, 0, 0, 1, true, false, "prior on the first sets Bof, stays"},
        {TMove::Next, 0, 0, 2, false, false, "next"},
        {TMove::MoveBy, 2, 2, 4, false, false, "move by two"},
        {TMove::MoveBy, 5, 1, 5, false, true, "move by past the end stops on the last"},
        {TMove::Next, 0, 0, 5, false, true, "next on the last sets Eof, stays"},
        {TMove::FindNext, 0, 0, 5, false, true, "find next cannot move"},
        {TMove::FindPrior, 0, 1, 4, false, false, "find prior moves"},
        {TMove::MoveBy, -10, -3, 1, true, false, "move back past the start"},
        {TMove::FindPrior, 0, 0, 1, true, false, "find prior cannot move"},
        {TMove::FindNext, 0, 1, 2, false, false, "find next moves"},
        {TMove::Last, 0, 0, 5, false, true, "last"},
        {TMove::RecNo, 3, 0, 3, false, false, "record number assigned"},
        {TMove::RecNo, 9, 0, 3, false, false, "a record number past the end is ignored"},
        {TMove::First, 0, 0, 1, true, false, "first"},
    };
    EXPECT_EQ(T->RecordCount(), 5);
    for (const TMoveCase& c : walk) {
        int result = 0;
        switch (c.Move) {
        case TMove::First:
            T->First();
            break;
        case TMove::Last:
            T->Last();
            break;
        case TMove::Next:
            T->Next();
            break;
        case TMove::Prior:
            T->Prior();
            break;
        case TMove::MoveBy:
            result = T->MoveBy(c.Arg);
            break;
        case TMove::FindNext:
            result = T->FindNext();
            break;
        case TMove::FindPrior:
            result = T->FindPrior();
            break;
        case TMove::RecNo:
            T->SetRecNo(c.Arg);
            break;
        }
        EXPECT_EQ(result, c.Result) << c.Reason;
        EXPECT_EQ(T->RecNo(), c.RecNo) << c.Reason;
        EXPECT_EQ(N(), c.RecNo) << c.Reason << ": fields read the current record";
        EXPECT_EQ(T->Bof(), c.Bof) << c.Reason;
        EXPECT_EQ(T->Eof(), c.Eof) << c.Reason;
    }
}

TEST_F(CursorTest, WhileNotEofVisitsEveryRecordOnce) {
    std::vector<int> seen;
    for (T->First(); !T->Eof(); T->Next())
        seen.push_back(N());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
    seen.clear();
    for (T->Last(); !T->Bof(); T->Prior())
        seen.push_back(N());
    EXPECT_EQ(seen, (std::vector<int>{5, 4, 3, 2, 1}));
}

TEST_F(CursorTest, Locate) {
    const struct {
        const char* Field;
        QVariant Value;
        bool Found;
        int RecNo;
        const char* Reason;
    } cases[] = {
        {"N", 4, true, 4, "integer"},
        {"f0", QString("р2"), true, 2, "field name in another case"},
        {"N", QString("3"), true, 3, "value converted to the field's type"},
        {"F0", QString("Р2"), false, 3, "exact match: case counts, the cursor stays"},
        {"F0", QString("р"), false, 3, "no partial match"},
        {"N", 99, false, 3, "no such value"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(T->Locate(c.Field, c.Value), c.Found) << c.Reason;
        EXPECT_EQ(T->RecNo(), c.RecNo) << c.Reason;
    }
}

TEST_F(CursorTest, EmptyDataSet) {
    T->First();
    while (!T->IsEmpty())
        T->Delete();
    EXPECT_EQ(T->RecNo(), 0);
    EXPECT_TRUE(T->Bof() && T->Eof());
    EXPECT_EQ(T->MoveBy(3), 0);
    EXPECT_FALSE(T->FindNext());
    EXPECT_TRUE(T->GetBookmark().IsNull());
    EXPECT_TRUE(T->FieldByName("N")->IsNull());
}

// Bookmarks taken on records 2 and 4 survive changes elsewhere.
TEST_F(CursorTest, BookmarksSurviveEditDeleteAppend) {
    T->SetRecNo(2);
    const TBookmark b2 = T->GetBookmark();
    T->SetRecNo(4);
    const TBookmark b4 = T->GetBookmark();
    const std::function<void()> changes[] = {
        [&] {
            T->SetRecNo(1);
            T->Edit();
            T->FieldByName("F0")->SetAsString("нов");
            T->Post();
        },
        [&] {
            T->SetRecNo(3);
            T->Delete();
        },
        [&] {
            T->Append();
            T->FieldByName("N")->SetAsInteger(6);
            T->Post();
        },
        [&] {
            T->SetRecNo(1);
            T->Insert();
            T->FieldByName("N")->SetAsInteger(0);
            T->Post();
        },
        [&] {
            T->SetRecNo(4); // 0, 1, 2, 4, 5, 6: the bookmarked record itself
            T->Edit();
            T->FieldByName("N")->SetAsInteger(40);
            T->Post();
        },
    };
    const int expected4[] = {4, 4, 4, 4, 40};
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        ASSERT_TRUE(T->BookmarkValid(b2)) << "change " << i;
        T->GotoBookmark(b2);
        EXPECT_EQ(N(), 2) << "change " << i;
        T->GotoBookmark(b4);
        EXPECT_EQ(N(), expected4[i]) << "change " << i << ": edited in place, still there";
        EXPECT_LT(T->CompareBookmarks(b2, b4), 0);
        EXPECT_GT(T->CompareBookmarks(b4, b2), 0);
        EXPECT_EQ(T->CompareBookmarks(b4, b4), 0);
    }
    T->GotoBookmark(b2);
    T->Delete();
    EXPECT_FALSE(T->BookmarkValid(b2)) << "a deleted record's bookmark is no longer valid";
    const QString message = ExpectDatabaseError([&] { T->GotoBookmark(b2); });
    EXPECT_FALSE(message.isEmpty());
}

TEST_F(CursorTest, BookmarkStringFormRoundTrips) {
    T->SetRecNo(3);
    const QString text = T->GetBookmark().ToString();
    EXPECT_FALSE(text.isEmpty());
    T->First();
    T->GotoBookmark(TBookmark::FromString(text));
    EXPECT_EQ(N(), 3);
    EXPECT_TRUE(TBookmark::FromString("kein").IsNull()) << "nonsense gives the null bookmark";
    EXPECT_FALSE(T->BookmarkValid(TBookmark::FromString("999999")));
}

TEST_F(CursorTest, BookmarksEndWithTheClosing) {
    T->SetRecNo(5);
    const TBookmark b = T->GetBookmark();
    EXPECT_TRUE(T->BookmarkValid(b));
    T->Close();
    EXPECT_FALSE(T->BookmarkValid(b));
    EXPECT_TRUE(T->GetBookmark().IsNull());
}

TEST_F(CursorTest, BookmarkListKeepsDataSetOrder) {
    TBookmarkList list(T.get());
    const int marked[] = {4, 1, 5, 2, 4}; // out of order and 4 twice
    for (int recNo : marked) {
        T->SetRecNo(recNo);
        list.SetCurrentRowSelected(true);
    }
    ASSERT_EQ(list.Count(), 4) << "a record is in the list once";
    std::vector<int> order;
    for (int i = 0; i < list.Count(); ++i) {
        T->GotoBookmark(list.Items(i));
        order.push_back(N());
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 4, 5}));
    T->SetRecNo(2);
    EXPECT_TRUE(list.CurrentRowSelected());
    list.SetCurrentRowSelected(false);
    EXPECT_FALSE(list.CurrentRowSelected());
    T->SetRecNo(4);
    T->Delete();
    list.Refresh();
    EXPECT_EQ(list.Count(), 2) << "the deleted record's bookmark is dropped";
}

} // namespace
