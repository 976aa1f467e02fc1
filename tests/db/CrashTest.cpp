// Every Post is in the file when it returns: a child posts and is killed at once with SIGKILL,
// and the parent finds every posted row.
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "DbTestSupport.h"

using zorel::test::TDbFolder;

namespace {

class CrashTest : public TDbFolder {};

TEST_F(CrashTest, EveryPostedRowSurvivesAKill) {
    const struct {
        int Rows;
        bool EditLast;
        const char* Reason;
    } cases[] = {
        {1, false, "one row, killed after its post"},
        {50, false, "many rows"},
        {20, true, "an edit posted last survives too"},
    };
    CreateOrders();
    int base = 0;
    for (const auto& c : cases) {
        Db.Close(); // the child gets its own connection
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                TDatabase db("ZOREL");
                ConnectLikeDb(db);
                TTable t;
                t.Database = &db;
                t.TableName = "Orders";
                t.Open();
                for (int i = 1; i <= c.Rows; ++i) {
                    t.Append();
                    t.FieldByName("F0")->SetAsString(QStringLiteral("Получател %1").arg(i));
                    t.FieldByName("N")->SetAsInteger(base + i);
                    t.FieldByName("F10")->SetAsFloat(i + 0.01);
                    t.Post();
                }
                if (c.EditLast) {
                    t.Edit();
                    t.FieldByName("F0")->SetAsString("поправен");
                    t.Post();
                }
                raise(SIGKILL); // right after the last Post returned: no destructor, no close
            } catch (...) {
                _exit(2); // never back into the test runner
            }
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << c.Reason;

        auto t = OpenOrders();
        EXPECT_EQ(t->RecordCount(), base + c.Rows) << c.Reason;
        for (int i = 1; i <= c.Rows; ++i) {
            ASSERT_TRUE(t->Locate("N", base + i)) << c.Reason << ": row " << i;
            const QString expected = c.EditLast && i == c.Rows
                                         ? QStringLiteral("поправен")
                                         : QStringLiteral("Получател %1").arg(i);
            EXPECT_EQ(t->FieldByName("F0")->AsString(), expected) << c.Reason;
            EXPECT_EQ(t->FieldByName("F10")->AsFloat(), i + 0.01) << c.Reason;
        }
        base += c.Rows;
    }
}

} // namespace
