#include "platform/db/detail/ReadBeside.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <exception>
#include <future>
#include <mutex>
#include <sqlite3.h>
#include <thread>

#include "platform/db/Database.h"
#include "platform/db/detail/Connection.h"

bool TReadConnection::SeesOwn(TDatabase& db) {
    sqlite3* own = TConnection::Handle(db);
    if (db.InTransaction() || !sqlite3_get_autocommit(own))
        return false; // the other connection would not see what is not committed
    sqlite3_stmt* stmt = nullptr;
    bool temporary = true;
    if (sqlite3_prepare_v2(own, "SELECT 1 FROM temp.sqlite_master LIMIT 1", -1, &stmt, nullptr) ==
        SQLITE_OK)
        temporary = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    // Temporary tables live on the own connection only, and may hide others.
    return !temporary;
}

std::unique_ptr<TReadConnection> TReadConnection::Open(TDatabase& db) {
    if (!SeesOwn(db))
        return nullptr;
    sqlite3* reader = nullptr;
    if (sqlite3_open_v2(db.FilePath().toUtf8().constData(), &reader,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(reader);
        return nullptr;
    }
    sqlite3_extended_result_codes(reader, 1);
    sqlite3_busy_timeout(reader, 5000);
    if (!db.PrivateDir.isEmpty())
        sqlite3_exec(reader, "PRAGMA temp_store = FILE", nullptr, nullptr, nullptr);
    return std::unique_ptr<TReadConnection>(new TReadConnection(reader));
}

TReadConnection::~TReadConnection() {
    sqlite3_close_v2(FDb);
}

void AddInterrupt(std::function<void()>& interrupt, const TReadConnection& reader) {
    interrupt = [before = std::move(interrupt), handle = reader.Handle()] {
        if (before)
            before();
        sqlite3_interrupt(handle);
    };
}

int SideThreads() {
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

void RunBeside(const std::vector<std::function<void()>>& works,
               const std::function<void()>& progress) {
    std::vector<std::future<void>> running;
    running.reserve(works.size());
    for (const auto& work : works)
        running.push_back(std::async(std::launch::async, work));
    std::exception_ptr failure;
    for (auto& done : running) {
        while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
            if (progress)
                progress();
        try {
            done.get();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

struct TBesideTask::TState {
    QPointer<QObject> Context;
    std::vector<std::function<void()>> Works; // kept until the threads are joined
    std::function<void()> Interrupt;
    TFinish Finish;
    std::vector<std::thread> Threads;
    std::atomic<std::size_t> Left{0};
    std::mutex Lock; // guards Failure
    std::exception_ptr Failure;
    bool Ended = false; // on the context's thread only

    void Join() {
        for (std::thread& thread : Threads)
            if (thread.joinable())
                thread.join();
        Threads.clear();
        Works.clear();
    }
    // On the context's thread.
    void Deliver() {
        if (Ended)
            return;
        Join();
        Ended = true;
        TFinish finish = std::move(Finish);
        Finish = nullptr;
        if (finish)
            finish(Failure);
    }
    static void Post(const std::shared_ptr<TState>& state) {
        QObject* context = state->Context.data();
        if (!context)
            return;
        QMetaObject::invokeMethod(
            context,
            [weak = std::weak_ptr<TState>(state)] {
                if (const auto state = weak.lock())
                    state->Deliver();
            },
            Qt::QueuedConnection);
    }
};

TBesideTask::TBesideTask(QObject* context, std::vector<std::function<void()>> works, TFinish finish,
                         std::function<void()> interrupt)
    : FState(std::make_shared<TState>()) {
    FState->Context = context;
    FState->Works = std::move(works);
    FState->Interrupt = std::move(interrupt);
    FState->Finish = std::move(finish);
    FState->Left = FState->Works.size();
    if (FState->Works.empty()) {
        TState::Post(FState);
        return;
    }
    // The threads hold the state while they run: the last one hands the end back. The context
    // outlives them, since the task is ended (and the threads joined) on its thread before it goes.
    for (std::size_t i = 0; i < FState->Works.size(); ++i)
        FState->Threads.emplace_back(
            [state = FState.get(), self = std::weak_ptr<TState>(FState), i] {
                try {
                    state->Works[i]();
                } catch (...) {
                    const std::lock_guard<std::mutex> hold(state->Lock);
                    if (!state->Failure)
                        state->Failure = std::current_exception();
                }
                if (--state->Left == 0)
                    if (const auto shared = self.lock())
                        TState::Post(shared);
            });
}

TBesideTask::~TBesideTask() {
    Cancel();
}

void TBesideTask::Wait() {
    const std::shared_ptr<TState> state = FState; // finish may end this task
    state->Deliver();
}

void TBesideTask::Cancel() {
    if (!FState->Ended && FState->Interrupt && FState->Left > 0)
        FState->Interrupt();
    FState->Join();
    FState->Ended = true;
    FState->Finish = nullptr;
}

bool TBesideTask::Ended() const {
    return FState->Ended;
}
