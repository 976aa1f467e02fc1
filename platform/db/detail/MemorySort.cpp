#include "platform/db/detail/MemorySort.h"

#include <algorithm>
#include <cstring>

#include "platform/db/detail/ReadBeside.h"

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

TSortKey TTextParts::Text(std::size_t part, std::string_view text) {
    auto& texts = FParts[part];
    auto it = texts.find(text);
    if (it == texts.end())
        it = texts.emplace(std::string(text), std::uint32_t(texts.size())).first;
    return TSortKey{(std::uint64_t(part) << 32) | it->second, 0, 2};
}

void TTextParts::Rank(std::vector<TSortKey>& keys, const std::function<void()>& progress) {
    std::vector<std::string_view> texts;
    for (const auto& part : FParts)
        for (const auto& entry : part)
            texts.push_back(entry.first);
    // SQLite's binary collation: bytes compared as unsigned, as std::string_view does.
    SortBeside(texts.begin(), texts.end(), std::less<>{}, progress);
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    std::vector<std::vector<std::uint32_t>> ranks(FParts.size());
    std::vector<std::function<void()>> works;
    for (std::size_t p = 0; p < FParts.size(); ++p)
        works.push_back([&, p] {
            ranks[p].resize(FParts[p].size());
            for (const auto& [text, id] : FParts[p])
                ranks[p][id] = std::uint32_t(
                    std::lower_bound(texts.begin(), texts.end(), std::string_view(text)) -
                    texts.begin());
        });
    RunBeside(works, progress);
    for (TSortKey& key : keys)
        if (key.Class == 2)
            key.Key = ranks[std::size_t(key.Key >> 32)][std::size_t(key.Key & 0xFFFFFFFFu)];
}

std::vector<std::uint32_t>
SortPositions(const std::vector<std::pair<std::int64_t, std::uint32_t>>& rows,
              const std::vector<TSortKey>& bySerial, bool descending,
              const std::function<void()>& progress) {
    // The rows are sorted on their keys with their present position as the last key, which
    // keeps equal rows in their present order.
    struct TItem {
        std::uint64_t Key;
        std::uint32_t Position;
        std::int16_t Low;
        std::uint8_t Class;
    };
    static_assert(sizeof(TItem) == 16);
    std::vector<TItem> items(rows.size());
    RunBeside({[&] {
                  for (std::size_t i = 0; i < rows.size(); ++i) {
                      const TSortKey& key = bySerial[rows[i].second];
                      items[i] = TItem{key.Key, std::uint32_t(i), key.Low, key.Class};
                  }
              }},
              progress);
    const auto before = [descending](const TItem& a, const TItem& b) {
        if (a.Class != b.Class)
            return descending ? a.Class > b.Class : a.Class < b.Class;
        if (a.Key != b.Key)
            return descending ? a.Key > b.Key : a.Key < b.Key;
        if (a.Low != b.Low)
            return descending ? a.Low > b.Low : a.Low < b.Low;
        return a.Position < b.Position;
    };
    SortBeside(items.begin(), items.end(), before, progress);
    std::vector<std::uint32_t> positions;
    positions.reserve(items.size());
    for (const TItem& item : items)
        positions.push_back(item.Position);
    return positions;
}
