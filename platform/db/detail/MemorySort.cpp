#include "platform/db/detail/MemorySort.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory_resource>
#include <new>
#include <string>
#include <sys/mman.h>
#include <tuple>
#include <unordered_map>
#ifdef __GLIBC__
#include <malloc.h>
#include <unistd.h>
#endif

#include "platform/db/detail/ReadBeside.h"

namespace {

// Sorts in SideThreads() parts side by side, then merges them pairwise through a buffer made
// here: the threads allocate nothing, so nothing of a sort stays with their heaps. Not stable.
template <class T, class Less>
void SortInParts(std::vector<T>& items, Less less, const std::function<void()>& progress) {
    const std::size_t parts = std::size_t(SideThreads());
    if (items.size() < 65536 || parts == 1) {
        std::sort(items.begin(), items.end(), less);
        return;
    }
    std::vector<std::ptrdiff_t> bounds;
    for (std::size_t i = 0; i <= parts; ++i)
        bounds.push_back(std::ptrdiff_t(items.size() * i / parts));
    std::vector<std::function<void()>> works;
    for (std::size_t i = 0; i < parts; ++i)
        works.push_back(
            [&, i] { std::sort(items.begin() + bounds[i], items.begin() + bounds[i + 1], less); });
    RunBeside(works, progress);
    std::vector<T> other(items.size());
    std::vector<T>* from = &items;
    std::vector<T>* to = &other;
    for (std::size_t width = 1; width < parts; width *= 2) {
        works.clear();
        for (std::size_t i = 0; i < parts; i += 2 * width) {
            const std::size_t middle = std::min(i + width, parts);
            const std::size_t end = std::min(i + 2 * width, parts);
            works.push_back([&, i, middle, end] {
                std::merge(from->begin() + bounds[i], from->begin() + bounds[middle],
                           from->begin() + bounds[middle], from->begin() + bounds[end],
                           to->begin() + bounds[i], less);
            });
        }
        RunBeside(works, progress);
        std::swap(from, to);
    }
    if (from != &items)
        items.swap(other);
}

} // namespace

namespace sortkey {

namespace {
// A double's bits turned so that unsigned order is numeric order: negative numbers with all
// bits turned, the others with the sign set; -0 as 0.
std::uint64_t OrderedBits(double value) {
    if (value == 0)
        value = 0;
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits >> 63) ? ~bits : bits | (std::uint64_t(1) << 63);
}
} // namespace

TSortKey Real(double value) {
    return TSortKey{OrderedBits(value), 0, 1};
}

TSortKey Integer(std::int64_t value) {
    // Beyond 2^53 several integers share their nearest double: the difference tells them apart
    // and from that double itself (at most 2^9 either side for 64-bit integers).
    const double nearest = double(value);
    std::int64_t low = 0;
    if (nearest >= 9223372036854775808.0)
        low = value - std::int64_t(9223372036854775807) - 1; // nearest is 2^63: below it
    else
        low = value - std::int64_t(nearest);
    return TSortKey{OrderedBits(nearest), std::int16_t(low), 1};
}

} // namespace sortkey

namespace {

// Memory mapped from the system for each request and unmapped when given back.
class TPages : public std::pmr::memory_resource {
    void* do_allocate(std::size_t bytes, std::size_t) override {
        void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED)
            throw std::bad_alloc();
        return at;
    }
    void do_deallocate(void* at, std::size_t bytes, std::size_t) override { munmap(at, bytes); }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }
};

struct THash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
    }
};

} // namespace

struct TTextParts::TPart {
    TPages Pages;
    std::pmr::monotonic_buffer_resource Pool{std::size_t(1) << 20, &Pages};
    std::pmr::unordered_map<std::pmr::string, std::uint32_t, THash, std::equal_to<>> Texts{&Pool};
};

TTextParts::TTextParts(std::size_t parts) {
    for (std::size_t p = 0; p < parts; ++p)
        FParts.push_back(std::make_unique<TPart>());
}

TTextParts::~TTextParts() = default;
TTextParts::TTextParts(TTextParts&&) noexcept = default;
TTextParts& TTextParts::operator=(TTextParts&&) noexcept = default;

TSortKey TTextParts::Text(std::size_t part, std::string_view text) {
    auto& texts = FParts[part]->Texts;
    auto it = texts.find(text);
    if (it == texts.end())
        it = texts
                 .emplace(std::piecewise_construct, std::forward_as_tuple(text),
                          std::forward_as_tuple(std::uint32_t(texts.size())))
                 .first;
    return TSortKey{(std::uint64_t(part) << 32) | it->second, 0, 2};
}

void TTextParts::Rank(std::vector<TSortKey>& keys, const std::function<void()>& progress) {
    std::vector<std::string_view> texts;
    for (const auto& part : FParts)
        for (const auto& entry : part->Texts)
            texts.push_back(entry.first);
    // SQLite's binary collation: bytes compared as unsigned, as std::string_view does.
    SortInParts(texts, std::less<>{}, progress);
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    std::vector<std::vector<std::uint32_t>> ranks(FParts.size());
    std::vector<std::function<void()>> works;
    for (std::size_t p = 0; p < FParts.size(); ++p) {
        ranks[p].resize(FParts[p]->Texts.size());
        works.push_back([&, p] {
            for (const auto& [text, id] : FParts[p]->Texts)
                ranks[p][id] = std::uint32_t(
                    std::lower_bound(texts.begin(), texts.end(), std::string_view(text)) -
                    texts.begin());
        });
    }
    RunBeside(works, progress);
    for (TSortKey& key : keys)
        if (key.Class == 2)
            key.Key = ranks[std::size_t(key.Key >> 32)][std::size_t(key.Key & 0xFFFFFFFFu)];
}

const std::vector<std::uint32_t>& TColumnKeys::Ranks(const std::function<void()>& progress) {
    if (!FRanks.empty() || BySerial.empty())
        return FRanks;
    struct TItem {
        std::uint64_t Key;
        std::uint32_t Serial;
        std::int16_t Low;
        std::uint8_t Class;
    };
    static_assert(sizeof(TItem) == 16);
    std::vector<TItem> items(BySerial.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TSortKey& key = BySerial[i];
        items[i] = TItem{key.Key, std::uint32_t(i), key.Low, key.Class};
    }
    const auto sameKey = [](const TItem& a, const TItem& b) {
        return a.Class == b.Class && a.Key == b.Key && a.Low == b.Low;
    };
    SortInParts(
        items,
        [](const TItem& a, const TItem& b) {
            if (a.Class != b.Class)
                return a.Class < b.Class;
            if (a.Key != b.Key)
                return a.Key < b.Key;
            if (a.Low != b.Low)
                return a.Low < b.Low;
            return a.Serial < b.Serial;
        },
        progress);
    BySerial = {};
    FRanks.assign(items.size(), 0);
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0 && !sameKey(items[i - 1], items[i]))
            ++rank;
        FRanks[items[i].Serial] = rank;
    }
    FDistinct = rank + 1;
    return FRanks;
}

std::vector<std::uint32_t>
SortPositions(const std::vector<std::pair<std::int64_t, std::uint32_t>>& rows, TColumnKeys& keys,
              bool descending, const std::function<void()>& progress) {
    const std::vector<std::uint32_t>& ranks = keys.Ranks(progress);
    const std::uint32_t distinct = keys.Distinct();
    std::vector<std::uint32_t> positions(rows.size());
    std::vector<std::uint32_t> start(std::size_t(distinct) + 1, 0);
    // Counted into places by rank, the rows taken in their present order: equal keys keep it.
    RunBeside({[&] {
                  const auto slot = [&](std::uint32_t serial) {
                      const std::uint32_t rank = serial < ranks.size() ? ranks[serial] : 0;
                      return descending ? distinct - 1 - rank : rank;
                  };
                  for (const auto& row : rows)
                      ++start[std::size_t(slot(row.second)) + 1];
                  for (std::size_t r = 1; r < start.size(); ++r)
                      start[r] += start[r - 1];
                  for (std::size_t i = 0; i < rows.size(); ++i)
                      positions[start[slot(rows[i].second)]++] = std::uint32_t(i);
              }},
              progress);
    return positions;
}

void SortRowsById(std::vector<std::pair<std::int64_t, std::uint32_t>>& rows,
                  const std::function<void()>& progress) {
    const auto byId = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (rows.empty() || std::is_sorted(rows.begin(), rows.end(), byId))
        return;
    const auto [low, high] = std::minmax_element(rows.begin(), rows.end(), byId);
    const std::int64_t base = low->first;
    const std::uint64_t span = std::uint64_t(high->first) - std::uint64_t(base);
    if (span / 16 > rows.size()) {
        SortInParts(rows, byId, progress);
        return;
    }
    // Each row placed by its id in a map of the id range, read back in order.
    std::vector<std::uint32_t> placed(span + 1); // the row's index + 1, or 0
    std::vector<std::pair<std::int64_t, std::uint32_t>> sorted;
    sorted.reserve(rows.size());
    RunBeside({[&] {
                  for (std::size_t i = 0; i < rows.size(); ++i)
                      placed[std::uint64_t(rows[i].first) - std::uint64_t(base)] =
                          std::uint32_t(i + 1);
                  for (std::uint32_t at : placed)
                      if (at != 0)
                          sorted.push_back(rows[at - 1]);
              }},
              progress);
    rows.swap(sorted);
}

void GiveBackFreeMemory() {
#ifdef __GLIBC__
    // Only when the process holds much: memory given back is faulted in again by the next sort.
    constexpr long Much = 256L << 20;
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    if (resident * sysconf(_SC_PAGESIZE) > Much)
        malloc_trim(0);
#endif
}
