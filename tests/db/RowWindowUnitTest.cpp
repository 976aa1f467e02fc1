// The row window alone, without a dataset or a database: each case runs a script of changes on
// the window and on a plain model of it (row ids in order, which pass the filter), and after
// every step compares every position, the records that must stay held and the window's bound.
#include <gtest/gtest.h>

#include <QVariant>
#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "platform/db/detail/Record.h"
#include "platform/db/detail/RowWindow.h"

namespace {

constexpr int Capacity = 100;

enum class TOp {
    Walk,     // reads every record of the view, first to last
    WalkBack, // last to first
    Pin,      // takes a handle to the record of base At (as a reader or a peek does)
    Unpin,    // lets every handle go
    Current,  // the cursor stands on base At
    Insert,   // a new row with row id Value at base At (At = -1: appended), passing when Flag
    Erase,    // deletes the row at base At
    Reverse,  // the rows in the opposite order
    Rotate,   // the first At rows go to the end
    Filter,   // the rows whose row id is a multiple of Value pass
    Unfilter, // every row
    Forget,   // lets go of every record it may
    SortDown, // sorted by row id, largest first
};

struct TStep {
    TOp Op;
    int At = 0;
    std::int64_t Value = 0;
    bool Flag = true;
};

struct TCase {
    const char* Name;
    int Rows; // row ids 1..Rows, read by id (lazy)
    std::vector<TStep> Steps;
};

class TModel {
public:
    std::vector<std::int64_t> Ids;       // by base
    std::map<std::int64_t, bool> Passes; // by row id
    bool Filtered = false;
    std::vector<int> View() const {
        std::vector<int> view;
        for (int b = 0; b < int(Ids.size()); ++b)
            if (!Filtered || Passes.at(Ids[std::size_t(b)]))
                view.push_back(b);
        return view;
    }
};

void RunCase(const TCase& c) {
    int fetches = 0;
    TRowWindow window(Capacity, [&](std::span<const std::int64_t> rowIds,
                                    std::span<const std::uint32_t> serials,
                                    std::vector<TRecordPtr>& records) {
        ++fetches;
        records.clear();
        for (std::size_t i = 0; i < rowIds.size(); ++i)
            records.push_back(TRecord::Pack(std::vector<QVariant>{QVariant(qint64(rowIds[i]))},
                                            rowIds[i], serials[i]));
    });
    TModel model;
    std::map<std::int64_t, std::uint32_t> serialOf;
    for (int id = 1; id <= c.Rows; ++id) {
        serialOf[id] = window.AddRowId(id);
        model.Ids.push_back(id);
        model.Passes[id] = true;
    }
    std::vector<TRecordHandle> pins;
    std::int64_t currentId = 0;
    const auto baseOfId = [&](std::int64_t id) {
        return int(std::find(model.Ids.begin(), model.Ids.end(), id) - model.Ids.begin());
    };

    for (std::size_t s = 0; s < c.Steps.size(); ++s) {
        const TStep& step = c.Steps[s];
        SCOPED_TRACE("step " + std::to_string(s));
        switch (step.Op) {
        case TOp::Walk:
            for (int v = 0; v < window.ViewCount(); ++v)
                ASSERT_EQ(window.Record(window.BaseOf(v))->Value(0).toLongLong(),
                          model.Ids[std::size_t(model.View()[std::size_t(v)])]);
            break;
        case TOp::WalkBack:
            for (int v = window.ViewCount() - 1; v >= 0; --v)
                ASSERT_EQ(window.Record(window.BaseOf(v))->RowId(),
                          model.Ids[std::size_t(model.View()[std::size_t(v)])]);
            break;
        case TOp::Pin:
            pins.push_back(window.Record(step.At));
            break;
        case TOp::Unpin:
            pins.clear();
            break;
        case TOp::Current:
            currentId = model.Ids[std::size_t(step.At)];
            window.SetCurrent(serialOf[currentId]);
            window.Record(step.At);
            break;
        case TOp::Insert: {
            const int base = step.At < 0 ? int(model.Ids.size()) : step.At;
            const std::uint32_t serial = window.NextSerial();
            serialOf[step.Value] = serial;
            window.Insert(
                base,
                TRecordHandle(TRecord::Pack(std::vector<QVariant>{QVariant(qint64(step.Value))},
                                            step.Value, serial)),
                step.Flag);
            model.Ids.insert(model.Ids.begin() + base, step.Value);
            model.Passes[step.Value] = step.Flag;
            break;
        }
        case TOp::Erase:
            if (model.Ids[std::size_t(step.At)] == currentId) {
                currentId = 0;
                window.SetCurrent(0);
            }
            window.Erase(step.At);
            model.Ids.erase(model.Ids.begin() + step.At);
            break;
        case TOp::Reverse:
        case TOp::Rotate: {
            std::vector<std::uint32_t> positions(model.Ids.size());
            std::iota(positions.begin(), positions.end(), 0u);
            if (step.Op == TOp::Reverse)
                std::reverse(positions.begin(), positions.end());
            else
                std::rotate(positions.begin(), positions.begin() + step.At, positions.end());
            std::vector<std::int64_t> ids;
            for (std::uint32_t p : positions)
                ids.push_back(model.Ids[p]);
            window.Reorder(positions, {});
            model.Ids = ids;
            break;
        }
        case TOp::Filter:
            window.Filter([&](const TRecordHandle& r) { return r->RowId() % step.Value == 0; });
            for (auto& [id, passes] : model.Passes)
                passes = id % step.Value == 0;
            model.Filtered = true;
            break;
        case TOp::Unfilter:
            window.Unfilter();
            model.Filtered = false;
            break;
        case TOp::Forget:
            window.Forget();
            break;
        case TOp::SortDown:
            window.Sort([](const TRecord& a, const TRecord& b) { return a.RowId() > b.RowId(); });
            std::stable_sort(model.Ids.begin(), model.Ids.end(), std::greater<>());
            break;
        }

        // Every position, both ways.
        ASSERT_NO_THROW(window.CheckInvariants());
        ASSERT_EQ(window.Count(), int(model.Ids.size()));
        for (int b = 0; b < window.Count(); ++b) {
            ASSERT_EQ(window.RowId(b), model.Ids[std::size_t(b)]) << "base " << b;
            ASSERT_EQ(window.BaseOfSerial(window.Serial(b)), b);
        }
        const std::vector<int> view = model.View();
        ASSERT_EQ(window.ViewCount(), int(view.size()));
        for (int v = 0; v < int(view.size()); ++v) {
            ASSERT_EQ(window.BaseOf(v), view[std::size_t(v)]) << "view position " << v;
            ASSERT_EQ(window.ViewOfSerial(window.Serial(view[std::size_t(v)])), v);
        }
        // The records in use stay: a handle's (whatever became of its row), the cursor's.
        for (const TRecordHandle& pin : pins) {
            ASSERT_EQ(pin->Value(0).toLongLong(), pin->RowId()) << "a handle's record is intact";
            const int base = baseOfId(pin->RowId());
            if (base < window.Count()) {
                ASSERT_EQ(window.Held(base), pin.get()) << "a handle's record stays held";
            }
        }
        if (currentId != 0) {
            const int base = baseOfId(currentId);
            ASSERT_NE(window.Held(base), nullptr) << "the cursor's record stays held";
            ASSERT_EQ(window.Held(base)->RowId(), currentId);
        }
        ASSERT_LE(window.HeldCount(), Capacity + TRowWindow::Block + int(pins.size()) + 1 +
                                          int(model.Ids.size() > std::size_t(c.Rows)
                                                  ? model.Ids.size() - std::size_t(c.Rows)
                                                  : 0))
            << "the window stays bounded";
    }
    EXPECT_GT(fetches, 0);
}

const TCase Cases[] = {
    {"EvictionKeepsHandlesAndTheCursor",
     1000,
     {{TOp::Pin, 0},
      {TOp::Pin, 500},
      {TOp::Current, 999},
      {TOp::Walk},
      {TOp::WalkBack},
      {TOp::Forget},
      {TOp::Walk}}},
    {"AHandleOutlivesItsRow",
     300,
     {{TOp::Pin, 10}, {TOp::Erase, 10}, {TOp::Walk}, {TOp::Forget}, {TOp::Walk}}},
    {"LettingGoAfterTheHandlesWent",
     600,
     {{TOp::Pin, 1}, {TOp::Pin, 2}, {TOp::Walk}, {TOp::Unpin}, {TOp::Walk}, {TOp::Forget}}},
    {"PositionsAfterDeleteInsertAndAppend",
     400,
     {{TOp::Walk},
      {TOp::Erase, 0},
      {TOp::Erase, 398},
      {TOp::Insert, 5, 1001},
      {TOp::Insert, -1, 1002},
      {TOp::Current, 200},
      {TOp::Erase, 200},
      {TOp::Walk}}},
    {"PositionsAfterReorder",
     500,
     {{TOp::Pin, 7},
      {TOp::Current, 3},
      {TOp::Reverse},
      {TOp::Walk},
      {TOp::Rotate, 123},
      {TOp::WalkBack},
      {TOp::Insert, -1, 2000},
      {TOp::Reverse}}},
    {"FilterThenChange",
     700,
     {{TOp::Filter, 0, 3},
      {TOp::Walk},
      {TOp::Insert, 0, 3000, true},
      {TOp::Insert, 10, 3001, false},
      {TOp::Insert, -1, 3003, true},
      {TOp::Erase, 1},
      {TOp::Erase, 2},
      {TOp::Reverse},
      {TOp::WalkBack},
      {TOp::SortDown},
      {TOp::Walk},
      {TOp::Unfilter},
      {TOp::Walk},
      {TOp::Filter, 0, 7},
      {TOp::Rotate, 50},
      {TOp::Walk}}},
    {"EmptyFilterAndEmptyWindow",
     150,
     {{TOp::Filter, 0, 1000}, {TOp::Walk}, {TOp::Unfilter}, {TOp::Forget}, {TOp::Walk}}},
};

class RowWindowCases : public ::testing::TestWithParam<TCase> {};

TEST_P(RowWindowCases, PositionsRecordsAndBound) {
    RunCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Scripts, RowWindowCases, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A window of records held for good (an in-memory kind) never lets one go.
TEST(RowWindowHeld, RecordsAddedWithTheRowStay) {
    TRowWindow window(4, [](auto, auto, auto&) { FAIL() << "nothing to read again"; });
    for (int i = 1; i <= 50; ++i)
        window.AddRow(TRecord::Pack(std::vector<QVariant>{QVariant(i)}, i, std::uint32_t(i)));
    EXPECT_FALSE(window.Lazy());
    window.Forget();
    for (int b = 0; b < window.Count(); ++b)
        EXPECT_EQ(window.Record(b)->Value(0).toInt(), b + 1);
    EXPECT_EQ(window.HeldCount(), 50);
    EXPECT_NO_THROW(window.CheckInvariants());
}

// A kind that returns fewer records than asked is a fault of the kind, told at once.
TEST(RowWindowHeld, AShortFetchIsRefused) {
    TRowWindow window(4, [](auto, auto, std::vector<TRecordPtr>& records) { records.clear(); });
    window.AddRowId(1);
    EXPECT_THROW(window.Record(0), std::logic_error);
}

} // namespace
