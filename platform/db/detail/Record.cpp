#include "platform/db/detail/Record.h"

#include "platform/db/detail/ValueCompare.h"

#include <QDate>
#include <cstring>
#include <new>
#include <sqlite3.h>
#include <vector>

namespace {

// Writes cells into a growing buffer, then moves them into one allocation.
class TRecordWriter {
public:
    explicit TRecordWriter(int count) : FEnds(count) { FData.reserve(64 * count); }
    void Null(int i) { FEnds[i] = std::uint32_t(FData.size()); }
    void Integer(int i, std::int64_t v) { Put(i, TRecord::TagInteger, &v, sizeof v); }
    void Real(int i, double v) { Put(i, TRecord::TagReal, &v, sizeof v); }
    void Date(int i, std::int64_t jd) { Put(i, TRecord::TagDate, &jd, sizeof jd); }
    void Text(int i, const char* p, std::size_t n) { Put(i, TRecord::TagText, p, n); }
    const std::vector<std::uint32_t>& Ends() const { return FEnds; }
    const std::vector<char>& Data() const { return FData; }

private:
    void Put(int i, char tag, const void* p, std::size_t n) {
        FData.push_back(tag);
        const auto* bytes = static_cast<const char*>(p);
        FData.insert(FData.end(), bytes, bytes + n);
        FEnds[i] = std::uint32_t(FData.size());
    }
    std::vector<std::uint32_t> FEnds;
    std::vector<char> FData;
};

} // namespace

void TRecordDeleter::operator()(TRecord* record) const {
    std::free(record);
}

TRecordHandle::TRecordHandle(TRecordPtr record) : FRecord(record.release()) {
    if (FRecord)
        ++FRecord->FHandles;
}

TRecordHandle::TRecordHandle(const TRecordHandle& other) : FRecord(other.FRecord) {
    if (FRecord)
        ++FRecord->FHandles;
}

TRecordHandle::~TRecordHandle() {
    if (FRecord && --FRecord->FHandles == 0)
        std::free(FRecord);
}

int TRecordHandle::UseCount() const {
    return FRecord ? int(FRecord->FHandles) : 0;
}

TRecord* TRecord::Allocate(int count, std::size_t dataSize, const std::uint32_t* ends,
                           std::int64_t rowId, std::uint32_t serial) {
    void* memory = std::malloc(HeaderSize(count) + dataSize);
    if (!memory)
        throw std::bad_alloc();
    auto* record = new (memory) TRecord();
    record->FRowId = rowId;
    record->FSerial = serial;
    record->FCount = std::uint32_t(count);
    std::memcpy(const_cast<std::uint32_t*>(record->Offsets()), ends, sizeof(std::uint32_t) * count);
    return record;
}

TRecord::Ptr TRecord::Pack(std::span<const QVariant> values, std::int64_t rowId,
                           std::uint32_t serial) {
    const int count = int(values.size());
    TRecordWriter w(count);
    for (int i = 0; i < count; ++i) {
        const QVariant& v = values[i];
        switch (dbvalue::StorageKindOf(v)) {
        case dbvalue::TStorageKind::skNull:
            w.Null(i);
            break;
        case dbvalue::TStorageKind::skInteger:
            w.Integer(i, v.toLongLong());
            break;
        case dbvalue::TStorageKind::skReal:
            w.Real(i, v.toDouble());
            break;
        case dbvalue::TStorageKind::skDate:
            w.Date(i, v.toDate().toJulianDay());
            break;
        case dbvalue::TStorageKind::skText: {
            const QByteArray utf8 = v.toString().toUtf8();
            w.Text(i, utf8.constData(), std::size_t(utf8.size()));
        }
        }
    }
    TRecord* record = Allocate(count, w.Data().size(), w.Ends().data(), rowId, serial);
    if (!w.Data().empty())
        std::memcpy(const_cast<char*>(record->Data()), w.Data().data(), w.Data().size());
    return Ptr(record);
}

TRecord::Ptr TRecord::FromStatement(sqlite3_stmt* stmt, int first, int count, std::int64_t rowId,
                                    std::uint32_t serial) {
    // Each value is read from the statement once; its type, text and size come from the value
    // itself, which takes no lock of the connection. Sizes first, then the bytes straight into
    // the allocation.
    struct TCell {
        int Type;
        const unsigned char* Text;
        std::uint32_t Size;
        sqlite3_value* Value;
    };
    TCell small[64];
    std::vector<TCell> big;
    TCell* cells = small;
    if (count > 64) {
        big.resize(std::size_t(count));
        cells = big.data();
    }
    std::uint32_t smallEnds[64];
    std::vector<std::uint32_t> bigEnds;
    std::uint32_t* ends = smallEnds;
    if (count > 64) {
        bigEnds.resize(std::size_t(count));
        ends = bigEnds.data();
    }
    std::size_t dataSize = 0;
    for (int i = 0; i < count; ++i) {
        TCell& cell = cells[i];
        cell.Value = sqlite3_column_value(stmt, first + i);
        cell.Type = sqlite3_value_type(cell.Value);
        switch (cell.Type) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            dataSize += 1 + 8;
            break;
        default:
            cell.Text = sqlite3_value_text(cell.Value);
            cell.Size = std::uint32_t(sqlite3_value_bytes(cell.Value));
            dataSize += 1 + cell.Size;
        }
        ends[i] = std::uint32_t(dataSize);
    }
    TRecord* record = Allocate(count, dataSize, ends, rowId, serial);
    char* out = const_cast<char*>(record->Data());
    for (int i = 0; i < count; ++i) {
        const TCell& cell = cells[i];
        switch (cell.Type) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER: {
            const std::int64_t v = sqlite3_value_int64(cell.Value);
            *out++ = TagInteger;
            std::memcpy(out, &v, 8);
            out += 8;
            break;
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_value_double(cell.Value);
            *out++ = TagReal;
            std::memcpy(out, &v, 8);
            out += 8;
            break;
        }
        default:
            *out++ = TagText;
            if (cell.Size > 0)
                std::memcpy(out, cell.Text, cell.Size);
            out += cell.Size;
        }
    }
    return Ptr(record);
}

QVariant TRecord::Value(int i) const {
    if (IsNull(i))
        return QVariant();
    const char* p = Data() + Begin(i);
    const std::size_t n = End(i) - Begin(i) - 1;
    switch (*p) {
    case TagInteger: {
        std::int64_t v;
        std::memcpy(&v, p + 1, 8);
        return QVariant(qint64(v));
    }
    case TagReal: {
        double v;
        std::memcpy(&v, p + 1, 8);
        return QVariant(v);
    }
    case TagDate: {
        std::int64_t v;
        std::memcpy(&v, p + 1, 8);
        return QVariant(QDate::fromJulianDay(v));
    }
    default:
        return QVariant(QString::fromUtf8(p + 1, qsizetype(n)));
    }
}

std::span<const char> TRecord::Text(int i) const {
    if (Tag(i) != TagText)
        return {};
    const char* p = Data() + Begin(i) + 1;
    return {p, std::size_t(End(i) - Begin(i) - 1)};
}
