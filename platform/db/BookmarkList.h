#pragma once
// A list of bookmarks of one dataset, kept in dataset order: the grid's marked rows.
#include <vector>

#include "platform/db/DataSet.h"

class TBookmarkList {
public:
    explicit TBookmarkList(TDataSet* dataSet = nullptr) : FDataSet(dataSet) {}
    void SetDataSet(TDataSet* dataSet);

    int Count() const { return int(FItems.size()); }
    const TBookmark& Items(int index) const { return FItems.at(std::size_t(index)); }
    const TBookmark& Last() const { return FItems.back(); }
    void Clear() { FItems.clear(); }
    // Whether the dataset's current record is in the list; setting adds or removes it.
    bool CurrentRowSelected() const;
    void SetCurrentRowSelected(bool selected);
    // The position of a bookmark, or where it would go.
    bool Find(const TBookmark& bookmark, int& index) const;
    void Insert(const TBookmark& bookmark);
    void Remove(const TBookmark& bookmark);
    // Drops bookmarks that are no longer valid and restores dataset order.
    void Refresh();

private:
    TDataSet* FDataSet;
    std::vector<TBookmark> FItems;
};
