// Scans of many rows: the rows near the start through the row window, the rest read beside it in
// parts; each display row visited once with the values its fields read, the found row nearest
// the start, in any order, filter and direction.
#include "DbTestSupport.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <numeric>
#include <thread>

using zorel::test::TDbFolder;

namespace {

constexpr int Rows = 3 * TDataSet::WindowSize + 17;

class ScanRowsTest : public TDbFolder {
protected:
    void SetUp() override {
        TDbFolder::SetUp();
        CreateOrders();
        TTransaction transaction(Db);
        for (int i = 1; i <= Rows; ++i) {
            const QVariant text = i % 7 == 0    ? QVariant()
                                  : i % 11 == 0 ? QVariant(QStringLiteral("Ж%1").arg(i % 30))
                                                : QVariant(QStringLiteral("r%1").arg(i % 100));
            const QVariant number =
                i % 5 == 0 ? QVariant() : QVariant(double((i * 37) % 1000) / 4 - 100);
            const QVariant date = QDate(2024, 1, 1).addDays(i % 400);
            Db.Execute("INSERT INTO Orders (F0, F3, F10, N) VALUES (?, ?, ?, ?)",
                       {text, date, number, i});
        }
        transaction.Commit();
    }
    std::unique_ptr<TQuery> Open(const QString& order, const QString& where) {
        auto q = std::make_unique<TQuery>();
        q->Database = &Db;
        q->SQL = QStringList{"select * from Orders", where, order};
        q->Open();
        return q;
    }
};

using TTest = bool (*)(const QVariant& text, const QVariant& date, const QVariant& number,
                       const QVariant& n);

struct TScanCase {
    const char* Order;
    const char* Where;
    int From; // a display row; negative counts from the end
    int Step;
    TTest Test;
    const char* Reason;
};

const TScanCase ScanCases[] = {
    {"", "", 0, 1, [](auto&, auto&, auto&, auto& n) { return n.toInt() == 5; }, "near the start"},
    {"", "", 0, 1, [](auto&, auto&, auto&, auto& n) { return n.toInt() == Rows - 3; },
     "far, read beside the window"},
    {"", "", -1, -1, [](auto&, auto&, auto&, auto& n) { return n.toInt() == 2000; },
     "backwards, far"},
    {"", "", 0, 1, [](auto&, auto&, auto&, auto&) { return false; }, "none"},
    {"", "", 3000, 1, [](auto& t, auto&, auto&, auto&) { return t.toString() == "Ж7"; },
     "the first of many from a middle row"},
    {"", "", 9000, -1, [](auto& t, auto&, auto&, auto&) { return t.toString() == "Ж7"; },
     "the first of many backwards"},
    {"order by F10 desc", "", 0, 1,
     [](auto&, auto&, auto& f, auto& n) { return f.isNull() && n.toInt() > 6000; },
     "sorted: the order of the display, not of the ids"},
    {"order by F0", "", -1, -1,
     [](auto& t, auto& d, auto&, auto&) { return t.isNull() && d.toDate().month() == 3; },
     "sorted, backwards, a date"},
    {"", "where (N % 3 = 0)", 10, 1, [](auto&, auto&, auto&, auto& n) { return n.toInt() > 9000; },
     "a where line: rows outside it are not found"},
    {"order by F10", "where (N > 100)", 4000, -1,
     [](auto&, auto&, auto& f, auto&) { return f.isValid() && f.toDouble() > 140; },
     "filtered and sorted, backwards"},
};

// The first display row from `from` in the step's direction that passes, by a walk of the records.
int Expected(TQuery& q, int from, int step, TTest test) {
    for (int row = from; row >= 0 && row < q.RecordCount(); row += step) {
        q.SetRecNo(row + 1);
        if (test(q.FieldByName("F0")->Value(), q.FieldByName("F3")->Value(),
                 q.FieldByName("F10")->Value(), q.FieldByName("N")->Value()))
            return row;
    }
    return -1;
}

TEST_F(ScanRowsTest, FindsTheNearestRowAsAWalkDoes) {
    for (const TScanCase& c : ScanCases) {
        SCOPED_TRACE(c.Reason);
        auto q = Open(QString::fromUtf8(c.Order), QString::fromUtf8(c.Where));
        const int from = c.From < 0 ? q->RecordCount() + c.From : c.From;
        const int expected = Expected(*q, from, c.Step, c.Test);
        q->First();
        TField* const fields[] = {q->FieldByName("F0"), q->FieldByName("F3"), q->FieldByName("F10"),
                                  q->FieldByName("N")};
        std::atomic<int> visited{0};
        const TBookmark found = q->ScanRows(
            from, c.Step, fields,
            [&](const TDataSet::TScanRow& row, int part) {
                EXPECT_GE(part, 0);
                EXPECT_LT(part, TDataSet::ScanParts());
                ++visited;
                return c.Test(row.Value(0), row.Value(1), row.Value(2), row.Value(3));
            },
            [] { return true; });
        EXPECT_EQ(q->RecNo(), 1) << "the cursor stays";
        if (expected < 0) {
            EXPECT_TRUE(found.IsNull());
            EXPECT_EQ(visited, c.Step > 0 ? q->RecordCount() - from : from + 1);
        } else {
            ASSERT_FALSE(found.IsNull());
            q->GotoBookmark(found);
            EXPECT_EQ(q->RecNo(), expected + 1);
        }
    }
}

TEST_F(ScanRowsTest, VisitsEveryRowOnceWithTheValuesFieldsRead) {
    auto q = Open("order by F10", "where (N > 10)");
    std::vector<std::pair<int, QString>> walked;
    for (q->First(); !q->Eof(); q->Next())
        walked.emplace_back(int(q->FieldByName("N")->AsInteger()),
                            q->FieldByName("F3")->AsString() + "|" +
                                q->FieldByName("F10")->AsString() + "|" +
                                q->FieldByName("F0")->AsString());
    std::sort(walked.begin(), walked.end());
    std::mutex lock;
    std::vector<std::pair<int, QString>> scanned;
    TField* const fields[] = {q->FieldByName("N"), q->FieldByName("F3"), q->FieldByName("F10"),
                              q->FieldByName("F0")};
    EXPECT_TRUE(
        q->ScanRows(
             0, 1, fields,
             [&](const TDataSet::TScanRow& row, int) {
                 const QVariant v[] = {row.Value(0), row.Value(1), row.Value(2), row.Value(3)};
                 std::string_view stored;
                 EXPECT_EQ(row.StoredText(3, stored), !v[3].isNull());
                 if (!v[3].isNull()) {
                     EXPECT_EQ(QString::fromUtf8(stored.data(), qsizetype(stored.size())),
                               v[3].toString());
                 }
                 EXPECT_FALSE(row.StoredText(0, stored)) << "an integer";
                 EXPECT_EQ(v[0].typeId(), QMetaType::LongLong);
                 EXPECT_TRUE(v[1].isNull() || v[1].typeId() == QMetaType::QDate);
                 const QString text = TField::TextOf(TFieldType::ftDate, v[1]) + "|" +
                                      TField::TextOf(TFieldType::ftFloat, v[2]) + "|" +
                                      TField::TextOf(TFieldType::ftString, v[3]);
                 const std::lock_guard guard(lock);
                 scanned.emplace_back(v[0].toInt(), text);
                 return false;
             },
             {})
            .IsNull());
    std::sort(scanned.begin(), scanned.end());
    EXPECT_EQ(scanned, walked);
}

TEST_F(ScanRowsTest, StopsWhenToldAndRefusesWhatItCannotRead) {
    auto q = Open("", "");
    std::atomic<int> visited{0};
    int asked = 0;
    TField* const fields[] = {q->FieldByName("N")};
    const TBookmark found = q->ScanRows(
        0, 1, fields,
        [&](const TDataSet::TScanRow& row, int) {
            const QVariant v[] = {row.Value(0)};
            ++visited;
            // Slow enough for the scan to ask whether to go on.
            if (v[0].toInt() % 16 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return v[0].toInt() == Rows;
        },
        [&] { return ++asked < 2; });
    EXPECT_TRUE(found.IsNull()) << "stopped before the last row";
    EXPECT_GE(asked, 2);
    EXPECT_LT(visited, Rows);

    // Outside rows, an edited dataset and a field of another dataset.
    EXPECT_TRUE(
        q->ScanRows(Rows, 1, fields, [](const TDataSet::TScanRow&, int) { return true; }, {})
            .IsNull());
    EXPECT_TRUE(q->ScanRows(-1, -1, fields, [](const TDataSet::TScanRow&, int) { return true; }, {})
                    .IsNull());
    auto other = Open("", "");
    TField* const foreign[] = {other->FieldByName("N")};
    zorel::test::ExpectDatabaseError([&] {
        q->ScanRows(0, 1, foreign, [](const TDataSet::TScanRow&, int) { return true; }, {});
    });
    auto table = OpenOrders();
    table->Edit();
    TField* const edited[] = {table->FieldByName("N")};
    zorel::test::ExpectDatabaseError([&] {
        table->ScanRows(0, 1, edited, [](const TDataSet::TScanRow&, int) { return true; }, {});
    });
    table->Cancel();
}

} // namespace
