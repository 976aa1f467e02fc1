#include "platform/db/detail/RowWindow.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/db/detail/ReadBeside.h"
#include "platform/db/detail/Record.h"

#ifndef NDEBUG
// Every invariant after every change; above a size only after the changes that touch every row
// anyway, so that walking a large list stays linear.
#define ZOREL_WINDOW_CHECK()                                                                       \
    do {                                                                                           \
        if (FRows.size() <= 16384)                                                                 \
            CheckInvariants();                                                                     \
    } while (false)
#else
#define ZOREL_WINDOW_CHECK() ((void)0)
#endif

TRowWindow::TRowWindow(int capacity, TFetch fetch)
    : FCapacity(capacity), FFetch(std::move(fetch)) {}

void TRowWindow::Clear() {
    FRows.clear();
    FRows.shrink_to_fit();
    FHeld.clear();
    FLazy = false;
    FFiltered = false;
    FView.clear();
    FLastSerial = 0;
    FCurrent = 0;
    Changed(true);
}

void TRowWindow::AddRow(TRecordPtr record) {
    const std::int64_t rowId = record->RowId();
    const std::uint32_t serial = record->Serial();
    FLastSerial = std::max(FLastSerial, serial);
    FRows.push_back(TSlot{TRecordHandle(std::move(record)), rowId, serial});
    FPositionsValid = false;
    ++FStamp;
}

std::uint32_t TRowWindow::AddRowId(std::int64_t rowId) {
    const std::uint32_t serial = NextSerial();
    FRows.push_back(TSlot{TRecordHandle(), rowId, serial});
    FLazy = true;
    FPositionsValid = false;
    ++FStamp;
    return serial;
}

// ---- positions ---------------------------------------------------------------------------

void TRowWindow::Changed(bool positionsToo) {
    ++FStamp;
    if (positionsToo)
        FPositionsValid = false;
    ZOREL_WINDOW_CHECK();
}

void TRowWindow::RebuildPositions() const {
    FBaseOfSerial.assign(std::size_t(FLastSerial) + 1, -1);
    for (std::size_t i = 0; i < FRows.size(); ++i)
        FBaseOfSerial[FRows[i].Serial] = int(i);
    FViewOfBase.clear();
    if (FFiltered) {
        FViewOfBase.assign(FRows.size(), -1);
        for (std::size_t v = 0; v < FView.size(); ++v)
            FViewOfBase[std::size_t(FView[v])] = int(v);
    }
    FPositionsValid = true;
}

int TRowWindow::BaseOfSerial(std::uint32_t serial) const {
    if (!FPositionsValid)
        RebuildPositions();
    if (serial == 0 || serial >= FBaseOfSerial.size())
        return -1;
    return FBaseOfSerial[serial];
}

int TRowWindow::ViewOfSerial(std::uint32_t serial) const {
    const int base = BaseOfSerial(serial);
    if (base < 0 || !FFiltered)
        return base;
    return FViewOfBase[std::size_t(base)];
}

// ---- the view ----------------------------------------------------------------------------

void TRowWindow::Filter(const std::function<bool(const TRecordHandle&)>& accepts) {
    std::vector<int> view;
    view.reserve(FRows.size());
    for (int base = 0; base < Count(); ++base)
        if (accepts(Record(base)))
            view.push_back(base);
    FView.swap(view);
    FFiltered = true;
    Changed(true);
}

void TRowWindow::Unfilter() {
    FFiltered = false;
    FView.clear();
    Changed(true);
}

// ---- records -----------------------------------------------------------------------------

TRecordHandle TRowWindow::Record(int base) {
    if (!FRows[std::size_t(base)].Record)
        Fetch(base);
    return FRows[std::size_t(base)].Record;
}

void TRowWindow::Fetch(int base) {
    // Walking backwards reads the block that ends at the row, else the one that starts there.
    const int size = Count();
    const bool backwards = base + 1 < size && FRows[std::size_t(base + 1)].Record &&
                           (base == 0 || !FRows[std::size_t(base - 1)].Record);
    const int first = backwards ? std::max(0, base - Block + 1) : base;
    const int last = backwards ? base : std::min(size - 1, base + Block - 1);
    std::vector<std::int64_t> rowIds;
    std::vector<std::uint32_t> serials;
    std::vector<int> bases;
    rowIds.reserve(Block);
    for (int b = first; b <= last; ++b)
        if (!FRows[std::size_t(b)].Record) {
            rowIds.push_back(FRows[std::size_t(b)].RowId);
            serials.push_back(FRows[std::size_t(b)].Serial);
            bases.push_back(b);
        }
    std::vector<TRecordPtr> records;
    FFetch(rowIds, serials, records);
    if (records.size() != bases.size())
        throw std::logic_error("row window: the kind returned another number of records");
    for (std::size_t i = 0; i < bases.size(); ++i) {
        if (!records[i])
            throw std::logic_error("row window: the kind returned no record for a row");
        FRows[std::size_t(bases[i])].Record = TRecordHandle(std::move(records[i]));
        FHeld.push_back(serials[i]);
    }
    LetGoBeyondCapacity(first, last);
    ZOREL_WINDOW_CHECK();
}

void TRowWindow::LetGoBeyondCapacity(int first, int last) {
    std::size_t tries = FHeld.size();
    while (FHeld.size() > std::size_t(FCapacity) && tries-- > 0) {
        const std::uint32_t serial = FHeld.front();
        FHeld.pop_front();
        const int b = BaseOfSerial(serial);
        if (b < 0)
            continue; // its row was deleted
        TSlot& slot = FRows[std::size_t(b)];
        if ((b >= first && b <= last) || serial == FCurrent || slot.Record.UseCount() > 1) {
            FHeld.push_back(serial); // in use: kept, and tried again later
            continue;
        }
        slot.Record.reset();
    }
}

void TRowWindow::Forget() {
    if (!FLazy)
        return;
    FHeld.clear();
    for (TSlot& slot : FRows) {
        if (!slot.Record)
            continue;
        if (slot.Serial == FCurrent || slot.Record.UseCount() > 1)
            FHeld.push_back(slot.Serial);
        else
            slot.Record.reset();
    }
    ZOREL_WINDOW_CHECK();
}

// ---- changes -----------------------------------------------------------------------------

void TRowWindow::Insert(int base, TRecordHandle record, bool passes) {
    const std::int64_t rowId = record->RowId();
    const std::uint32_t serial = record->Serial();
    const bool atEnd = base == Count();
    FLastSerial = std::max(FLastSerial, serial);
    FRows.insert(FRows.begin() + base, TSlot{std::move(record), rowId, serial});
    if (FFiltered) {
        if (!atEnd)
            for (int& b : FView)
                if (b >= base)
                    ++b;
        if (passes)
            FView.insert(std::lower_bound(FView.begin(), FView.end(), base), base);
    }
    if (atEnd && FPositionsValid) {
        // Appending keeps every other position: the tables grow instead of being rebuilt.
        FBaseOfSerial.resize(std::size_t(serial) + 1, -1);
        FBaseOfSerial[serial] = base;
        if (FFiltered)
            FViewOfBase.push_back(passes ? int(FView.size()) - 1 : -1);
    } else {
        FPositionsValid = false;
    }
    if (FLazy) {
        FHeld.push_back(serial);
        LetGoBeyondCapacity(base, base);
    }
    Changed(false);
}

void TRowWindow::Replace(int base, TRecordHandle record) {
    TSlot& slot = FRows[std::size_t(base)];
    if (record->Serial() != slot.Serial)
        throw std::logic_error("row window: a stored record came back with another serial");
    const bool wasHeld = bool(slot.Record);
    slot.RowId = record->RowId();
    slot.Record = std::move(record);
    if (FLazy && !wasHeld) {
        FHeld.push_back(slot.Serial);
        LetGoBeyondCapacity(base, base);
    }
    Changed(false);
}

void TRowWindow::Erase(int base) {
    FRows.erase(FRows.begin() + base);
    if (FFiltered) {
        const auto at = std::lower_bound(FView.begin(), FView.end(), base);
        if (at != FView.end() && *at == base)
            FView.erase(at);
        for (int& b : FView)
            if (b > base)
                --b;
    }
    // The serial stays in FHeld until it comes to the front: BaseOfSerial then finds no row.
    Changed(true);
}

void TRowWindow::Reorder(const std::vector<std::uint32_t>& positions,
                         const std::function<void()>& progress) {
    if (positions.size() != FRows.size())
        throw std::logic_error("row window: a new order of another number of rows");
    // Beside the window, which may go on reading records meanwhile: the rows' identities in
    // their new places, where each row goes, and where each serial now stands.
    std::vector<TSlot> rows(FRows.size());
    std::vector<std::uint32_t> placeOf(FRows.size());
    std::vector<int> baseOfSerial(std::size_t(FLastSerial) + 1, -1);
    const auto place = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const TSlot& old = FRows[positions[i]];
            rows[i].RowId = old.RowId;
            rows[i].Serial = old.Serial;
            placeOf[positions[i]] = std::uint32_t(i);
            baseOfSerial[old.Serial] = int(i);
        }
    };
    if (positions.size() >= 65536) {
        // In parts side by side: each new place, old place and serial is written by one part.
        const std::size_t parts = std::size_t(SideThreads());
        std::vector<std::function<void()>> works;
        for (std::size_t p = 0; p < parts; ++p)
            works.push_back([&, p] {
                place(positions.size() * p / parts, positions.size() * (p + 1) / parts);
            });
        RunBeside(works, progress);
    } else {
        place(0, positions.size());
    }
    // The records held go along with their rows.
    for (std::size_t i = 0; i < FRows.size(); ++i)
        if (FRows[i].Record)
            rows[placeOf[i]].Record = std::move(FRows[i].Record);
    FRows.swap(rows);
    FBaseOfSerial.swap(baseOfSerial);
    FViewOfBase.clear();
    FPositionsValid = !FFiltered;
    if (FFiltered) {
        // The same rows pass: the view is their new places, in order.
        std::vector<int> view;
        view.reserve(FView.size());
        for (int b : FView)
            view.push_back(int(placeOf[std::size_t(b)]));
        std::sort(view.begin(), view.end());
        FView.swap(view);
    }
    Changed(false);
}

void TRowWindow::Sort(const std::function<bool(const TRecord&, const TRecord&)>& less) {
    // Every record, held by a handle while the rows are compared.
    std::vector<TRecordHandle> records(FRows.size());
    for (int base = 0; base < Count(); ++base)
        records[std::size_t(base)] = Record(base);
    std::vector<std::uint32_t> positions(FRows.size());
    for (std::size_t i = 0; i < positions.size(); ++i)
        positions[i] = std::uint32_t(i);
    std::stable_sort(positions.begin(), positions.end(), [&](std::uint32_t a, std::uint32_t b) {
        return less(*records[a], *records[b]);
    });
    Reorder(positions, {});
    records.clear();
    if (FLazy)
        LetGoBeyondCapacity(-1, -1);
    ZOREL_WINDOW_CHECK();
}

// ---- measurements and invariants -----------------------------------------------------------

int TRowWindow::HeldCount() const {
    int count = 0;
    for (const TSlot& slot : FRows)
        count += slot.Record ? 1 : 0;
    return count;
}

std::size_t TRowWindow::MemoryUsage() const {
    std::size_t bytes = FRows.capacity() * sizeof(TSlot) + FView.capacity() * sizeof(int);
    for (const TSlot& slot : FRows)
        if (slot.Record)
            bytes += slot.Record->SizeInBytes() + 16; // the allocator's own header, roughly
    bytes += FHeld.size() * sizeof(std::uint32_t);
    bytes += (FBaseOfSerial.capacity() + FViewOfBase.capacity()) * sizeof(int);
    return bytes;
}

void TRowWindow::CheckInvariants() const {
    const auto fail = [](const std::string& what) {
        throw std::logic_error("row window: " + what);
    };
    std::vector<char> seen(std::size_t(FLastSerial) + 1, 0);
    int held = 0;
    for (const TSlot& slot : FRows) {
        if (slot.Serial == 0 || slot.Serial > FLastSerial)
            fail("a serial beyond the last one given");
        if (seen[slot.Serial]++)
            fail("two rows with one serial");
        if (slot.Record) {
            ++held;
            if (slot.Record->Serial() != slot.Serial)
                fail("a record held at another serial's row");
        } else if (!FLazy) {
            fail("a row without its record in a window that cannot read it again");
        }
    }
    if (FFiltered) {
        for (std::size_t v = 0; v < FView.size(); ++v)
            if (FView[v] < 0 || FView[v] >= Count() || (v > 0 && FView[v - 1] >= FView[v]))
                fail("the view is not in base order within the rows");
    } else if (!FView.empty()) {
        fail("a view while not filtered");
    }
    if (FLazy) {
        // Every record held was read and is in the list of held ones.
        std::vector<char> listed(std::size_t(FLastSerial) + 1, 0);
        for (std::uint32_t serial : FHeld)
            if (serial < listed.size())
                listed[serial] = 1;
        for (const TSlot& slot : FRows)
            if (slot.Record && !listed[slot.Serial])
                fail("a record held that the window would never let go");
    }
    if (FPositionsValid) {
        for (std::size_t i = 0; i < FRows.size(); ++i)
            if (FRows[i].Serial >= FBaseOfSerial.size() || FBaseOfSerial[FRows[i].Serial] != int(i))
                fail("a serial's place out of date");
        if (FFiltered) {
            if (FViewOfBase.size() != FRows.size())
                fail("the view's places out of date");
            for (std::size_t v = 0; v < FView.size(); ++v)
                if (FViewOfBase[std::size_t(FView[v])] != int(v))
                    fail("a row's view position out of date");
        }
    }
    if (FLazy && std::size_t(held) > FHeld.size())
        fail("records held beyond the list of those read");
}
