#include "platform/db/BookmarkList.h"

#include <algorithm>

void TBookmarkList::SetDataSet(TDataSet* dataSet) {
    if (FDataSet != dataSet)
        FItems.clear();
    FDataSet = dataSet;
}

bool TBookmarkList::Find(const TBookmark& bookmark, int& index) const {
    if (!FDataSet) {
        index = 0;
        return false;
    }
    // Appending in dataset order is the common case: look at the end first.
    if (!FItems.empty() && FDataSet->CompareBookmarks(FItems.back(), bookmark) < 0) {
        index = Count();
        return false;
    }
    auto it = std::lower_bound(FItems.begin(), FItems.end(), bookmark,
                               [&](const TBookmark& a, const TBookmark& b) {
                                   return FDataSet->CompareBookmarks(a, b) < 0;
                               });
    index = int(it - FItems.begin());
    return it != FItems.end() && *it == bookmark;
}

bool TBookmarkList::CurrentRowSelected() const {
    if (!FDataSet || !FDataSet->Active())
        return false;
    int index = 0;
    return Find(FDataSet->GetBookmark(), index);
}

void TBookmarkList::SetCurrentRowSelected(bool selected) {
    if (!FDataSet || !FDataSet->Active())
        return;
    const TBookmark current = FDataSet->GetBookmark();
    if (current.IsNull())
        return;
    if (selected)
        Insert(current);
    else
        Remove(current);
}

void TBookmarkList::Insert(const TBookmark& bookmark) {
    int index = 0;
    if (!Find(bookmark, index))
        FItems.insert(FItems.begin() + index, bookmark);
}

void TBookmarkList::Remove(const TBookmark& bookmark) {
    int index = 0;
    if (Find(bookmark, index))
        FItems.erase(FItems.begin() + index);
}

void TBookmarkList::Refresh() {
    if (!FDataSet || !FDataSet->Active()) {
        FItems.clear();
        return;
    }
    std::erase_if(FItems, [&](const TBookmark& b) { return !FDataSet->BookmarkValid(b); });
    std::stable_sort(FItems.begin(), FItems.end(), [&](const TBookmark& a, const TBookmark& b) {
        return FDataSet->CompareBookmarks(a, b) < 0;
    });
}
