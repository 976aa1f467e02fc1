#pragma once
// Long reads on threads beside the caller's, each on a read-only connection of its own to the
// same file; their end is handed back to the caller's thread through a queued call, or waited for
// there without an event loop. An SQLite connection serves one thread at a time: a database's own
// connection never leaves its thread.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

struct sqlite3;
class QObject;
class TDatabase;

class TReadConnection {
public:
    // A read-only connection to the file of db, when it sees what db's own connection sees: not
    // while db is inside a transaction or has temporary tables. Null otherwise, and when the file
    // cannot be opened so.
    static std::unique_ptr<TReadConnection> Open(TDatabase& db);
    // Whether a read connection to the file of db sees now what db's own connection sees.
    static bool SeesOwn(TDatabase& db);
    TReadConnection(const TReadConnection&) = delete;
    TReadConnection& operator=(const TReadConnection&) = delete;
    ~TReadConnection();
    sqlite3* Handle() const { return FDb; }

private:
    explicit TReadConnection(sqlite3* db) : FDb(db) {}
    sqlite3* FDb;
};

// Adds the interruption of the reader's statements to what `interrupt` does.
void AddInterrupt(std::function<void()>& interrupt, const TReadConnection& reader);

// How many reads or sorts run side by side: the processor's threads, at most eight.
int SideThreads();

// Runs each work on a thread of its own and returns when all are done, calling progress about
// every 20 ms meanwhile (on the calling thread). The first exception of a work is rethrown here,
// after every work ended.
void RunBeside(const std::vector<std::function<void()>>& works,
               const std::function<void()>& progress);

// Works started on threads of their own, whose end is handed back to the thread of a context
// object: `finish` (with the first exception of a work, or null) runs there from the event loop
// through a queued call, or within Wait, whichever comes first, and only once. Never after Cancel
// or the task's end, nor once the context is gone. The works touch only what they own; the task
// is made, waited for and ended on the context's thread.
class TBesideTask {
public:
    using TFinish = std::function<void(std::exception_ptr failure)>;
    // Without works the end is handed back at once (still through the queued call). `interrupt`
    // (any thread) asks running works to stop early, for Cancel.
    TBesideTask(QObject* context, std::vector<std::function<void()>> works, TFinish finish,
                std::function<void()> interrupt = {});
    TBesideTask(const TBesideTask&) = delete;
    TBesideTask& operator=(const TBesideTask&) = delete;
    ~TBesideTask(); // cancels
    // Waits for the threads (no event loop) and runs finish now, unless it ran.
    void Wait();
    // Interrupts and waits for the threads; finish does not run.
    void Cancel();
    // Whether finish ran or the task was cancelled.
    bool Ended() const;

private:
    struct TState;
    std::shared_ptr<TState> FState;
};

// Sorts [first, last) by less in SideThreads() parts side by side, then merges them; progress
// as RunBeside. Not stable: give less a last key that tells every two elements apart.
template <class It, class Less>
void SortBeside(It first, It last, Less less, const std::function<void()>& progress) {
    const auto size = std::distance(first, last);
    if (size < 65536) {
        std::sort(first, last, less);
        return;
    }
    const int parts = SideThreads();
    std::vector<It> bounds;
    for (int i = 0; i <= parts; ++i)
        bounds.push_back(first + size * i / parts);
    std::vector<std::function<void()>> works;
    for (int i = 0; i < parts; ++i)
        works.push_back([&, i] { std::sort(bounds[i], bounds[i + 1], less); });
    RunBeside(works, progress);
    for (std::size_t width = 1; width < std::size_t(parts); width *= 2) {
        works.clear();
        for (std::size_t i = 0; i + width < std::size_t(parts); i += 2 * width) {
            const std::size_t end = std::min(i + 2 * width, std::size_t(parts));
            works.push_back([&, i, width, end] {
                std::inplace_merge(bounds[i], bounds[i + width], bounds[end], less);
            });
        }
        RunBeside(works, progress);
    }
}

// Puts items in ascending order of their row ids (idOf(item)), which are distinct, as a table's
// are. Where they lie close together, as they usually do, each item is placed by its id in a map
// of the id range, read back in order; else they are sorted as SortBeside does.
template <class T, class IdOf>
void SortByRowId(std::vector<T>& items, IdOf idOf, const std::function<void()>& progress) {
    const auto less = [&](const T& a, const T& b) { return idOf(a) < idOf(b); };
    if (items.empty() || std::is_sorted(items.begin(), items.end(), less))
        return;
    const auto [low, high] = std::minmax_element(items.begin(), items.end(), less);
    const std::int64_t base = idOf(*low);
    const std::uint64_t span = std::uint64_t(idOf(*high)) - std::uint64_t(base);
    if (span / 16 > items.size()) {
        SortBeside(items.begin(), items.end(), less, progress);
        return;
    }
    if constexpr (std::is_same_v<T, std::int64_t>) {
        // Bare ids: a bit for each id of the range.
        RunBeside({[&] {
                      std::vector<std::uint64_t> bits(span / 64 + 1);
                      for (std::int64_t id : items) {
                          const std::uint64_t at = std::uint64_t(id) - std::uint64_t(base);
                          bits[at / 64] |= std::uint64_t(1) << (at % 64);
                      }
                      std::size_t next = 0;
                      for (std::size_t word = 0; word < bits.size(); ++word)
                          for (std::uint64_t w = bits[word]; w != 0; w &= w - 1)
                              items[next++] =
                                  base + std::int64_t(word * 64 + std::size_t(std::countr_zero(w)));
                      items.resize(next);
                  }},
                  progress);
        return;
    }
    RunBeside({[&] {
                  std::vector<std::uint32_t> placed(span + 1); // the item's index + 1, or 0
                  for (std::size_t i = 0; i < items.size(); ++i)
                      placed[std::uint64_t(idOf(items[i])) - std::uint64_t(base)] =
                          std::uint32_t(i + 1);
                  std::vector<T> sorted;
                  sorted.reserve(items.size());
                  for (std::uint32_t at : placed)
                      if (at != 0)
                          sorted.push_back(items[at - 1]);
                  items.swap(sorted);
              }},
              progress);
}
