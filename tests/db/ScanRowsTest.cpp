// Scans of many rows: the rows near the start through the row window, the rest read beside it in
// parts; each display row visited once with the values its fields read, the found row nearest
// the start, in any order, filter and direction.
#include "DbTestSupport.h"

#include <algorithm>
#include <atomic>
#include <functional>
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

// A text column scanned alone, from the smallest index that holds it where one does: enough rows
// for several parts, a value shared by a third of them (parts split inside it), Nulls, and
// indexes that must not be read (a partial one, one of an expression).
constexpr int ManyRows = 40000;

class ScanOneColumnTest : public TDbFolder {
protected:
    void SetUp() override {
        TDbFolder::SetUp();
        CreateOrders();
        Db.Execute(
            QStringLiteral(
                "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                "INSERT INTO Orders (F0, N) SELECT CASE WHEN i = 2000 THEN 'първи' "
                "WHEN i = 39000 THEN 'последен' WHEN i % 7 = 0 THEN NULL "
                "WHEN i % 11 = 0 THEN 'Ж' || (i % 30) WHEN i % 3 = 0 THEN 'Агенция' "
                "ELSE 'r' || (i % 100) END, i FROM c")
                .arg(ManyRows),
            {});
        Db.Execute("CREATE INDEX Orders_Part ON Orders (F0) WHERE N > 5", {});
        Db.Execute("CREATE INDEX Orders_Lower ON Orders (lower(F0))", {});
        Db.Execute("CREATE INDEX Orders_F0 ON Orders (F0)", {});
    }
    std::unique_ptr<TQuery> Open(const QString& order, const QString& where) {
        auto q = std::make_unique<TQuery>();
        q->Database = &Db;
        q->RequestLive = true;
        q->SQL = QStringList{"select * from Orders", where, order};
        q->Open();
        return q;
    }
    // The display row a scan of F0 from `from` finds for `wanted` (Null: a Null), by a walk of
    // the records, and by the scan; -1 for none.
    static int Walked(TDataSet& q, int from, int step, const QVariant& wanted) {
        for (int row = from; row >= 0 && row < q.RecordCount(); row += step) {
            q.SetRecNo(row + 1);
            if (q.FieldByName("F0")->Value() == wanted &&
                q.FieldByName("F0")->Value().isNull() == wanted.isNull())
                return row;
        }
        return -1;
    }
    // With N too, no index holds the columns: the table is read, in parts by row id.
    static int Scanned(TDataSet& q, int from, int step, const QVariant& wanted,
                       bool withN = false) {
        std::atomic<int> visited{0};
        TField* const fields[] = {q.FieldByName("F0"), q.FieldByName("N")};
        const TBookmark found = q.ScanRows(
            from, step, std::span(fields, withN ? 2 : 1),
            [&](const TDataSet::TScanRow& row, int) {
                ++visited;
                const QVariant value = row.Value(0);
                return value == wanted && value.isNull() == wanted.isNull();
            },
            [] { return true; });
        if (found.IsNull()) {
            EXPECT_EQ(visited, step > 0 ? q.RecordCount() - from : from + 1) << "each row once";
            return -1;
        }
        const TBookmark here = q.GetBookmark();
        q.GotoBookmark(found);
        const int row = q.RecNo() - 1;
        q.GotoBookmark(here);
        return row;
    }
};

TEST_F(ScanOneColumnTest, FindsTheNearestRowAsAWalkDoes) {
    const QVariant null;
    const struct {
        const char* Order;
        const char* Where;
        int From; // negative counts from the end
        int Step;
        QVariant Wanted;
    } cases[] = {
        {"", "", 0, 1, QStringLiteral("последен")},
        {"", "", -1, -1, QStringLiteral("първи")},
        {"", "", 0, 1, QStringLiteral("няма го")},
        {"", "", 5000, 1, QStringLiteral("Агенция")},
        {"", "", 30000, -1, QStringLiteral("Агенция")},
        {"", "", 20000, 1, null},
        {"", "", -1, -1, QStringLiteral("r1")},
        {"order by F0", "", 0, 1, QStringLiteral("r42")},
        {"order by F0 desc", "", -1, -1, QStringLiteral("Агенция")},
        {"order by N desc", "", 0, 1, QStringLiteral("Ж7")},
        {"", "where (N % 2 = 0)", 10, 1, QStringLiteral("последен")},
        {"", "where (N % 2 = 1)", 10, 1, QStringLiteral("последен")},
        {"order by F0 desc", "where (N > 100)", 25000, -1, QStringLiteral("Агенция")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Order) + " " + c.Where + " " + std::to_string(c.From) + " " +
                     c.Wanted.toString().toStdString());
        auto q = Open(QString::fromUtf8(c.Order), QString::fromUtf8(c.Where));
        const int from = c.From < 0 ? q->RecordCount() + c.From : c.From;
        const int walked = Walked(*q, from, c.Step, c.Wanted);
        q->First();
        EXPECT_EQ(Scanned(*q, from, c.Step, c.Wanted), walked);
        EXPECT_EQ(Scanned(*q, from, c.Step, c.Wanted), walked) << "again, on what was kept";
        EXPECT_EQ(Scanned(*q, from, c.Step, c.Wanted, true), walked) << "from the table";
    }
}

TEST_F(ScanOneColumnTest, WhatIsKeptBetweenScansFollowsTheRows) {
    auto q = Open("", "");
    const QVariant wanted = QStringLiteral("нов");
    // Each change, then a scan each way against a walk; the first scan keeps its connections,
    // which must see the posts after it.
    const struct {
        const char* Change;
        std::function<void(TQuery&)> Make;
    } changes[] = {
        {"none", [](TQuery&) {}},
        {"a row edited",
         [&](TQuery& q) {
             q.SetRecNo(30000);
             q.Edit();
             q.FieldByName("F0")->SetAsString(wanted.toString());
             q.Post();
         }},
        {"a row added at the end",
         [&](TQuery& q) {
             q.Append();
             q.FieldByName("F0")->SetAsString(wanted.toString());
             q.FieldByName("N")->SetAsInteger(ManyRows + 1);
             q.Post();
         }},
        {"the edited row deleted",
         [](TQuery& q) {
             q.SetRecNo(30000);
             q.Delete();
         }},
        {"sorted", [](TQuery& q) { ASSERT_TRUE(q.Reorder("order by N desc")); }},
        {"filtered",
         [](TQuery& q) {
             q.OnFilterRecord = [](TDataSet& d, bool& accept) {
                 accept = d.FieldByName("N")->AsInteger() % 2 == 1;
             };
             q.SetFiltered(true);
         }},
        {"unfiltered", [](TQuery& q) { q.SetFiltered(false); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.Change);
        change.Make(*q);
        for (const int step : {1, -1}) {
            const int from = step > 0 ? 0 : q->RecordCount() - 1;
            const int walked = Walked(*q, from, step, wanted);
            EXPECT_EQ(Scanned(*q, from, step, wanted), walked) << "step " << step;
        }
    }
}

} // namespace
