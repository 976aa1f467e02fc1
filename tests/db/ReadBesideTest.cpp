// Reads beside the caller's thread: the end handed back through the event loop, or taken in by
// the first call that asks the dataset anything; a dataset that ends meanwhile; a change of
// order that leaves the rows as they were until it is taken in.
#include "DbTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <stdexcept>

#include "platform/db/DataSource.h"
#include "platform/db/detail/ReadBeside.h"

using zorel::test::TDbFolder;

namespace {

// The event loop through which the ends come back (the data layer's tests run without one).
void NeedApplication() {
    static int argc = 1;
    static char name[] = "db_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv); // for the rest of the run
}

// Runs the event loop until `done` or a minute passed.
template <class F> void RunUntil(F&& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 60000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}

TEST(BesideTaskTest, EndComesBackOnTheContextsThreadOnceThroughTheLoopOrTheWait) {
    NeedApplication();
    const struct {
        const char* Name;
        int Works;
        bool Fails;
        bool Waits; // else through the event loop
    } cases[] = {
        {"no work", 0, false, false},       {"three works", 3, false, false},
        {"a work fails", 2, true, false},   {"waited for", 3, false, true},
        {"waited, failing", 1, true, true},
    };
    for (const auto& c : cases) {
        QObject context;
        std::atomic<int> ran{0};
        std::vector<std::function<void()>> works;
        for (int i = 0; i < c.Works; ++i)
            works.push_back([&ran, &c, i] {
                QThread::msleep(20);
                ++ran;
                if (c.Fails && i == 0)
                    throw std::runtime_error("work failed");
            });
        int finished = 0;
        bool failed = false;
        QThread* finishedOn = nullptr;
        TBesideTask task(&context, std::move(works), [&](std::exception_ptr failure) {
            ++finished;
            failed = failure != nullptr;
            finishedOn = QThread::currentThread();
        });
        EXPECT_EQ(finished, 0) << c.Name << ": never before the loop or the wait";
        if (c.Waits)
            task.Wait();
        else
            RunUntil([&] { return finished > 0; });
        EXPECT_EQ(finished, 1) << c.Name;
        EXPECT_EQ(ran, c.Works) << c.Name;
        EXPECT_EQ(failed, c.Fails) << c.Name;
        EXPECT_EQ(finishedOn, QThread::currentThread()) << c.Name;
        EXPECT_TRUE(task.Ended()) << c.Name;
        task.Wait();
        QCoreApplication::processEvents();
        EXPECT_EQ(finished, 1) << c.Name << ": once";
    }
}

TEST(BesideTaskTest, CancelledOrEndedTaskNeverFinishes) {
    NeedApplication();
    for (const bool cancel : {true, false}) {
        QObject context;
        std::atomic<bool> stop{false};
        int finished = 0;
        {
            TBesideTask task(
                &context, {[&stop] {
                    while (!stop)
                        QThread::msleep(1);
                }},
                [&](std::exception_ptr) { ++finished; }, [&stop] { stop = true; });
            if (cancel) {
                task.Cancel();
                EXPECT_TRUE(task.Ended());
            }
        } // the end interrupts and joins
        QCoreApplication::processEvents();
        QThread::msleep(20);
        QCoreApplication::processEvents();
        EXPECT_EQ(finished, 0) << (cancel ? "cancelled" : "ended");
    }
}

class ReadBesideTest : public TDbFolder {
protected:
    void SetUp() override {
        NeedApplication();
        TDbFolder::SetUp();
        CreateOrders();
        auto t = OpenOrders();
        TTransaction transaction(Db);
        for (int i = 0; i < Rows; ++i) {
            t->Append();
            t->FieldByName("F0")->SetAsString(QStringLiteral("Получател %1").arg(i % 37));
            t->FieldByName("N")->SetAsInteger((i * 7919) % Rows);
            t->Post();
        }
        transaction.Commit();
    }
    void Prepare(TQuery& q, const QStringList& sql) {
        q.Database = &Db;
        q.SQL = sql;
    }
    // Every N of the list in its order, and the cursor back on the first row.
    static std::vector<int> Ns(TDataSet& q) {
        std::vector<int> ns;
        for (q.First(); !q.Eof(); q.Next())
            ns.push_back(int(q.FieldByName("N")->AsInteger()));
        q.First();
        return ns;
    }
    static constexpr int Rows = 5000; // more than a window holds: a list re-sorted in memory
};

// The selects of the lists: by row ids with and without an order, read whole, with a parameter.
struct TListCase {
    const char* Name;
    QStringList Sql;
};
const TListCase ListCases[] = {
    {"rows by id", {"select * from Orders", "", ""}},
    {"rows by id in an order", {"select * from Orders", "where N >= 100", "order by N desc"}},
    {"rows read whole", {"select F0, count(*) as N from Orders group by F0"}},
    {"bound parameter", {"select * from Orders", "where F0 = :Pol", ""}},
};

TEST_F(ReadBesideTest, ListOpensBesideAsOpenDoesHeardByItsSourcesOnlyWhenItsRowsAreIn) {
    for (const bool inTransaction : {false, true}) // a transaction reads on the own connection
        for (const TListCase& c : ListCases) {
            const std::string name =
                std::string(c.Name) + (inTransaction ? " (in a transaction)" : "");
            TQuery expected;
            Prepare(expected, c.Sql);
            expected.ParamByName("Pol").SetAsString(QStringLiteral("Получател 3"));
            expected.Open();
            const std::vector<int> rows = Ns(expected);
            std::optional<TTransaction> transaction;
            if (inTransaction)
                transaction.emplace(Db);
            TQuery q;
            Prepare(q, c.Sql);
            q.ParamByName("Pol").SetAsString(QStringLiteral("Получател 3"));
            TDataSource source(&q);
            int heard = 0;
            source.OnStateChange = [&heard](TDataSource*) { ++heard; };
            int done = 0;
            std::exception_ptr error;
            q.OpenBeside([&](std::exception_ptr e) {
                ++done;
                error = e;
            });
            EXPECT_TRUE(q.ReadPending()) << name;
            EXPECT_EQ(heard, 0) << name << ": the sources hear nothing before the rows are in";
            EXPECT_EQ(done, 0) << name;
            RunUntil([&] { return done > 0; });
            EXPECT_EQ(done, 1) << name;
            EXPECT_EQ(error, nullptr) << name;
            EXPECT_FALSE(q.ReadPending()) << name;
            EXPECT_EQ(heard, 1) << name;
            EXPECT_EQ(Ns(q), rows) << name;
        }
}

TEST_F(ReadBesideTest, FirstQuestionTakesThePendingReadInFirst) {
    const std::function<void(TQuery&)> questions[] = {
        [](TQuery& q) { EXPECT_TRUE(q.Active()); },
        [](TQuery& q) { EXPECT_EQ(q.RecordCount(), Rows); },
        [](TQuery& q) { EXPECT_EQ(q.FieldByName("N")->AsInteger(), 0); },
        [](TQuery& q) { EXPECT_TRUE(q.Locate("N", 5)); },
        [](TQuery& q) { EXPECT_EQ(q.State(), TDataSetState::dsBrowse); },
        [](TQuery& q) {
            q.Close();
            EXPECT_FALSE(q.Active());
        },
    };
    for (std::size_t i = 0; i < std::size(questions); ++i) {
        TQuery q;
        Prepare(q, {"select * from Orders", "", ""});
        int done = 0;
        q.OpenBeside([&](std::exception_ptr e) {
            ++done;
            EXPECT_EQ(e, nullptr);
        });
        questions[i](q);
        EXPECT_EQ(done, 1) << "question " << i << ": the end ran within it";
        EXPECT_FALSE(q.ReadPending());
        QCoreApplication::processEvents();
        EXPECT_EQ(done, 1) << "question " << i << ": and only then";
    }
}

TEST_F(ReadBesideTest, ErrorsComeBackThroughTheEndAndTheListStaysClosed) {
    const struct {
        const char* Name;
        QStringList Sql;
        const char* Declared; // a declared field the result lacks
    } cases[] = {
        {"unknown table", {"select * from Missing"}, nullptr},
        {"unbound parameter", {"select * from Orders", "where N = :Missing", ""}, nullptr},
        {"missing field", {"select * from Orders", "", ""}, "Nowhere"},
    };
    for (const auto& c : cases) {
        TQuery q;
        Prepare(q, c.Sql);
        q.Name = "qryBroken";
        if (c.Declared)
            q.AddField(c.Declared, TFieldType::ftString, 10);
        std::exception_ptr error;
        int done = 0;
        q.OpenBeside([&](std::exception_ptr e) {
            ++done;
            error = e;
        });
        RunUntil([&] { return done > 0; });
        ASSERT_EQ(done, 1) << c.Name;
        ASSERT_NE(error, nullptr) << c.Name;
        EXPECT_THROW(std::rethrow_exception(error), EDatabaseError) << c.Name;
        EXPECT_FALSE(q.Active()) << c.Name;
        EXPECT_THROW(q.Open(), EDatabaseError) << c.Name << ": the synchronous open throws";
    }
}

TEST_F(ReadBesideTest, ListThatEndsWhileItsReadIsPendingIsNeverCalledBack) {
    for (const char* order : {"", "order by N"}) {
        int done = 0;
        {
            TQuery q;
            Prepare(q, {"select * from Orders", "", order});
            q.OpenBeside([&](std::exception_ptr) { ++done; });
        }
        for (int turn = 0; turn < 20; ++turn) { // nothing may come
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        EXPECT_EQ(done, 0) << order;
    }
}

TEST_F(ReadBesideTest, ReorderBesideKeepsThePresentOrderUntilItIsTakenIn) {
    TQuery q;
    Prepare(q, {"select * from Orders", "", ""});
    q.Open();
    const std::vector<int> before = Ns(q);
    TQuery sorted;
    Prepare(sorted, {"select * from Orders", "", "order by N desc"});
    sorted.Open();
    const std::vector<int> after = Ns(sorted);
    ASSERT_NE(before, after);
    for (const bool touch : {false, true}) {
        q.Reorder("order by ID");
        ASSERT_EQ(Ns(q), before);
        q.Locate("N", before[5]);
        int done = 0;
        ASSERT_TRUE(q.ReorderBeside("order by N desc", [&](std::exception_ptr e) {
            ++done;
            EXPECT_EQ(e, nullptr);
        }));
        EXPECT_TRUE(q.ReadPending());
        // Read as the grid reads its rows: still in the present order.
        {
            TPeekGuard peek(q, 0);
            ASSERT_TRUE(peek.Ok());
            EXPECT_EQ(q.FieldByName("N")->AsInteger(), before[0]);
        }
        EXPECT_EQ(q.SQL.value(2), "order by ID");
        if (touch)
            EXPECT_EQ(q.RecNo(),
                      int(std::find(after.begin(), after.end(), before[5]) - after.begin()) + 1)
                << "the moved current row";
        else
            RunUntil([&] { return done > 0; });
        EXPECT_EQ(done, 1);
        EXPECT_EQ(q.FieldByName("N")->AsInteger(), before[5]) << "the current row is kept";
        EXPECT_EQ(q.SQL.value(2), "order by N desc");
        EXPECT_EQ(Ns(q), after);
    }
    // Not a result to be sorted so: false at once, nothing started.
    EXPECT_FALSE(q.ReorderBeside("order by", [](std::exception_ptr) { ADD_FAILURE(); }));
    EXPECT_FALSE(q.ReadPending());
}

} // namespace
