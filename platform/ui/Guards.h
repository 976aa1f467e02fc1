#pragma once
// Clean-up guards: each restores what it changed on every path out of its scope.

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
