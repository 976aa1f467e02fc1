#pragma once
// Clean-up guards: each restores what it changed on every path out of its scope.
#include "platform/db/DataSet.h"

// The hourglass cursor while the guard lives (override cursors nest).
class TCursorGuard {
public:
    TCursorGuard();
    ~TCursorGuard();
    TCursorGuard(const TCursorGuard&) = delete;
    TCursorGuard& operator=(const TCursorGuard&) = delete;
};

// Calls DisableControls() on construction and EnableControls() on destruction, on any object
// that offers both (a dataset). A null pointer is allowed and does nothing.
template <class T> class TDisableControlsGuard {
public:
    explicit TDisableControlsGuard(T* target) : FTarget(target) {
        if (FTarget)
            FTarget->DisableControls();
    }
    explicit TDisableControlsGuard(T& target) : TDisableControlsGuard(&target) {}
    ~TDisableControlsGuard() {
        if (FTarget)
            FTarget->EnableControls();
    }
    TDisableControlsGuard(const TDisableControlsGuard&) = delete;
    TDisableControlsGuard& operator=(const TDisableControlsGuard&) = delete;

private:
    T* FTarget;
};

// Goes back to the record that was current when the guard was made, when it still exists.
class TBookmarkGuard {
public:
    explicit TBookmarkGuard(TDataSet& dataSet)
        : FDataSet(dataSet), FBookmark(dataSet.GetBookmark()) {}
    // A record still being edited or inserted stays current: going back would post it or throw
    // out of the destructor.
    ~TBookmarkGuard() {
        if (FDataSet.State() == TDataSetState::dsBrowse && FDataSet.BookmarkValid(FBookmark))
            FDataSet.GotoBookmark(FBookmark);
    }
    TBookmarkGuard(const TBookmarkGuard&) = delete;
    TBookmarkGuard& operator=(const TBookmarkGuard&) = delete;

private:
    TDataSet& FDataSet;
    TBookmark FBookmark;
};

// Closes a dataset when it goes; a record being edited or inserted is cancelled first.
class TCloseGuard {
public:
    explicit TCloseGuard(TDataSet& dataSet) : FDataSet(dataSet) {}
    ~TCloseGuard() {
        FDataSet.Cancel();
        FDataSet.Close();
    }
    TCloseGuard(const TCloseGuard&) = delete;
    TCloseGuard& operator=(const TCloseGuard&) = delete;

private:
    TDataSet& FDataSet;
};
