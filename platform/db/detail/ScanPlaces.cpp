#include "platform/db/detail/ScanPlaces.h"

#include <algorithm>
#include <limits>

#include "platform/db/detail/RowWindow.h"

bool TScanPlaces::Holds(const TRowWindow& window) const {
    return FBuilt && FStamp == window.Stamp();
}

void TScanPlaces::Build(const TRowWindow& window) {
    const int count = window.ViewCount();
    FBlocks.clear();
    FBlocks.reserve(std::size_t(count / Block + 1));
    FLow = std::numeric_limits<std::int64_t>::max();
    FHigh = std::numeric_limits<std::int64_t>::min();
    for (int first = 0; first < count; first += Block) {
        std::int64_t low = std::numeric_limits<std::int64_t>::max();
        std::int64_t high = std::numeric_limits<std::int64_t>::min();
        for (int v = first, end = std::min(count, first + Block); v < end; ++v) {
            const std::int64_t id = window.RowId(window.BaseOf(v));
            low = std::min(low, id);
            high = std::max(high, id);
        }
        FBlocks.emplace_back(low, high);
        FLow = std::min(FLow, low);
        FHigh = std::max(FHigh, high);
    }
    FByOffset.clear();
    FSorted.clear();
    if (count == 0) {
        FLow = 1;
        FHigh = 0;
    }
    // By the id's offset in their range where the ids lie close together, as they usually do,
    // else by a sorted table of them.
    const std::uint64_t span = count == 0 ? 0 : std::uint64_t(FHigh) - std::uint64_t(FLow);
    FDense = span / 4 <= std::uint64_t(count);
    if (FDense) {
        FByOffset.assign(count == 0 ? 0 : span + 1, 0);
        for (int v = 0; v < count; ++v)
            FByOffset[std::uint64_t(window.RowId(window.BaseOf(v))) - std::uint64_t(FLow)] =
                std::uint32_t(v + 1);
        FByOffset.shrink_to_fit();
    } else {
        FSorted.reserve(std::size_t(count));
        for (int v = 0; v < count; ++v)
            FSorted.emplace_back(window.RowId(window.BaseOf(v)), std::uint32_t(v));
        std::sort(FSorted.begin(), FSorted.end());
        FSorted.shrink_to_fit();
    }
    FStamp = window.Stamp();
    FBuilt = true;
}

int TScanPlaces::SortedViewOf(std::int64_t rowId) const {
    const auto it = std::lower_bound(FSorted.begin(), FSorted.end(), std::pair{rowId, 0u});
    return it != FSorted.end() && it->first == rowId ? int(it->second) : -1;
}

std::pair<std::int64_t, std::int64_t> TScanPlaces::IdRange(const TRowWindow& window, int first,
                                                           int last) const {
    std::int64_t low = std::numeric_limits<std::int64_t>::max();
    std::int64_t high = std::numeric_limits<std::int64_t>::min();
    const auto take = [&](std::int64_t id) {
        low = std::min(low, id);
        high = std::max(high, id);
    };
    for (int v = first; v <= last;) {
        const int block = v / Block;
        if (v % Block == 0 && v + Block - 1 <= last) {
            take(FBlocks[std::size_t(block)].first);
            take(FBlocks[std::size_t(block)].second);
            v += Block;
        } else {
            take(window.RowId(window.BaseOf(v)));
            ++v;
        }
    }
    return {low, high};
}
