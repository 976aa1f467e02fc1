// Another program holding the order file's write lock: the program says so, waits with the
// hourglass and goes on as soon as the lock goes; a lock that stays is named in Bulgarian.
#include <QGuiApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <sqlite3.h>
#include <thread>

#include "components/controls/UStatusBarSec.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/Form.h"
#include "tests/app/MainFixture.h"

namespace {

// An outside program's connection, on a thread of its own, that holds the file's exclusive lock
// for a while (or until it goes).
class TOutsideLock {
public:
    TOutsideLock(const QString& file, int holdMilliseconds) {
        std::promise<bool> taken;
        std::future<bool> held = taken.get_future();
        FThread = std::thread([this, file, holdMilliseconds, taken = std::move(taken)]() mutable {
            sqlite3* db = nullptr;
            sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            const bool ok =
                sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
            taken.set_value(ok);
            std::unique_lock<std::mutex> guard(FMutex);
            FWake.wait_for(guard, std::chrono::milliseconds(holdMilliseconds),
                           [this] { return FStop; });
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            FReleased = true;
            sqlite3_close(db);
        });
        Held = held.get();
    }
    ~TOutsideLock() {
        {
            std::lock_guard<std::mutex> guard(FMutex);
            FStop = true;
        }
        FWake.notify_all();
        FThread.join();
    }
    bool Released() const { return FReleased; }
    bool Held = false;

private:
    std::thread FThread;
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FStop = false;
    std::atomic<bool> FReleased{false};
};

class BusyFileTest : public MainFixture {
protected:
    void SetUp() override { ZOREL_FILE_ONLY("the file's write lock held by another program"); }
    QString FilePath() const { return DataFolder() + "/" + TDatabase::FileName; }
    // While the lock is held, as the window's event loop turns: what the status bar said and
    // whether the hourglass showed.
    void Watch(TMain& window) {
        Watcher.setInterval(20);
        QObject::connect(&Watcher, &QTimer::timeout, [this, &window] {
            if (!window.UStatusBarSec1->Panel(2)->Text().isEmpty()) {
                Notice = window.UStatusBarSec1->Panel(2)->Text();
                Hourglass = QGuiApplication::overrideCursor() != nullptr;
            }
        });
        Watcher.start();
    }
    QTimer Watcher;
    QString Notice;
    bool Hourglass = false;
};

TEST_F(BusyFileTest, EditFormOpensOnceTheOtherProgramLetsGo) {
    Start();
    AddOrder(TOrderKind::KrPrevData, {{"F4", QStringLiteral("Иван")}});
    RefreshLists();
    Window->PageControl1->setCurrentIndex(1);
    QApplication::processEvents(); // the list shows its rows
    TOutsideLock lock(FilePath(), 1500);
    ASSERT_TRUE(lock.Held);
    Watch(*Window);
    Seam.AnswerForm([](TForm&) { return mrCancel; });
    Window->N2Click();
    EXPECT_TRUE(lock.Released());
    EXPECT_EQ(Seam.Forms().size(), 1u) << "the form opened";
    EXPECT_TRUE(Seam.Messages().empty());
    EXPECT_TRUE(Notice.contains(QStringLiteral("зает от друга програма"))) << Notice.toStdString();
    EXPECT_TRUE(Hourglass);
    EXPECT_TRUE(Window->UStatusBarSec1->Panel(2)->Text().isEmpty()) << "the notice goes with it";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(BusyFileTest, StartWaitsForTheLockAndOpensTheLists) {
    Start();
    AddOrder(TOrderKind::DirDebData, {{"F4", QStringLiteral("Иван")}});
    Stop();
    TOutsideLock lock(FilePath(), 1500);
    ASSERT_TRUE(lock.Held);
    Window = std::make_unique<TMain>();
    Watch(*Window);
    Window->show();
    QApplication::processEvents();
    WaitForReads(*Window);
    EXPECT_TRUE(lock.Released());
    EXPECT_TRUE(Seam.Messages().empty());
    EXPECT_EQ(Window->qryDirDebData.RecordCount(), 1);
    EXPECT_TRUE(Notice.contains(QStringLiteral("зает от друга програма"))) << Notice.toStdString();
    EXPECT_TRUE(Hourglass);
}

TEST_F(BusyFileTest, ALockThatStaysIsNamedInBulgarian) {
    Start();
    AddOrder(TOrderKind::PlNarData, {{"f4", QStringLiteral("Иван")}});
    RefreshLists();
    TOutsideLock lock(FilePath(), 60000);
    ASSERT_TRUE(lock.Held);
    Window->BusyWaitLimit = 300;
    // The list has not painted its rows yet: it must not read them while the file is locked.
    try {
        Window->N2Click();
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Busy());
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Файлът с нарежданията ")));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("зает от друга програма")));
        EXPECT_FALSE(e.Message().contains(QStringLiteral("Грешка в SQL израза")));
    }
    EXPECT_TRUE(Seam.Forms().empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Window->Database1.BusyTimeout(), 5000) << "saving waits as before";
}

} // namespace
