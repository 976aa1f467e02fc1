#pragma once
// Where the rows of a scan stand: each row id's view position, worked out once and kept while
// the window's stamp stays (the same rows, ids, order and view), and the part of the view one scan
// covers, as places counted from its start.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class TRowWindow;

class TScanPlaces {
public:
    // Whether the places were worked out from the window as it is now.
    bool Holds(const TRowWindow& window) const;
    void Build(const TRowWindow& window);
    // The view position of a row id, -1 for an id not in the view.
    int ViewOf(std::int64_t rowId) const {
        if (rowId < FLow || rowId > FHigh)
            return -1;
        if (FDense)
            return int(FByOffset[std::size_t(std::uint64_t(rowId) - std::uint64_t(FLow))]) - 1;
        return SortedViewOf(rowId);
    }
    // The lowest and highest row id of the view positions first to last.
    std::pair<std::int64_t, std::int64_t> IdRange(const TRowWindow& window, int first,
                                                  int last) const;

private:
    int SortedViewOf(std::int64_t rowId) const;
    static constexpr int Block = 4096;

    std::uint64_t FStamp = 0;
    bool FBuilt = false;
    std::int64_t FLow = 1;
    std::int64_t FHigh = 0;
    bool FDense = true;
    std::vector<std::uint32_t> FByOffset;                        // dense: view position + 1, or 0
    std::vector<std::pair<std::int64_t, std::uint32_t>> FSorted; // else: id, view position
    std::vector<std::pair<std::int64_t, std::int64_t>> FBlocks;  // lowest, highest id per block
};

// One scan: `count` view positions from `from` on in the direction of `step`; a row's place is
// its distance from `from`. The row ids lie between LowId and HighId; Samples are some of them,
// spread over the scan.
class TScanOrder {
public:
    TScanOrder(const TScanPlaces& places, int from, int step, int count)
        : FPlaces(places), FFrom(from), FStep(step), FCount(count) {}
    std::size_t Count() const { return std::size_t(FCount); }
    // The place of a row id, -1 for a row outside the scan.
    std::ptrdiff_t Place(std::int64_t rowId) const {
        const int view = FPlaces.ViewOf(rowId);
        if (view < 0)
            return -1;
        const std::ptrdiff_t place = FStep > 0 ? view - FFrom : FFrom - view;
        return place >= 0 && place < FCount ? place : -1;
    }
    int ViewOfPlace(std::ptrdiff_t place) const { return int(FFrom + FStep * place); }

    std::int64_t LowId = 0;
    std::int64_t HighId = -1;
    std::vector<std::int64_t> Samples;

private:
    const TScanPlaces& FPlaces;
    const int FFrom;
    const int FStep;
    const int FCount;
};
