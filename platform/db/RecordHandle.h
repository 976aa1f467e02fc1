#pragma once
// Records as datasets hand them round: a kind of dataset makes a record and gives it up
// (TRecordPtr); the row window and everyone reading a record share it through counted handles.
// A record lives while a handle to it does, also after the window let it go or its row was
// deleted. Handles belong to the thread of their dataset.
#include <cstdint>
#include <memory>
#include <utility>

class TRecord;

struct TRecordDeleter {
    void operator()(TRecord* record) const;
};
using TRecordPtr = std::unique_ptr<TRecord, TRecordDeleter>;

class TRecordHandle {
public:
    TRecordHandle() = default;
    explicit TRecordHandle(TRecordPtr record);
    TRecordHandle(const TRecordHandle& other);
    TRecordHandle(TRecordHandle&& other) noexcept
        : FRecord(std::exchange(other.FRecord, nullptr)) {}
    TRecordHandle& operator=(TRecordHandle other) noexcept {
        std::swap(FRecord, other.FRecord);
        return *this;
    }
    ~TRecordHandle();

    const TRecord* get() const { return FRecord; }
    const TRecord& operator*() const { return *FRecord; }
    const TRecord* operator->() const { return FRecord; }
    explicit operator bool() const { return FRecord != nullptr; }
    // How many handles share the record (0 for an empty handle).
    int UseCount() const;
    void reset() { TRecordHandle().swap(*this); }
    void swap(TRecordHandle& other) noexcept { std::swap(FRecord, other.FRecord); }

private:
    TRecord* FRecord = nullptr;
};
