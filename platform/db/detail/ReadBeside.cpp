#include "platform/db/detail/ReadBeside.h"

#include <chrono>
#include <exception>
#include <future>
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
