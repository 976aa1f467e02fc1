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
    // Two passes over the columns: sizes first, then the bytes straight into the allocation.
    std::size_t dataSize = 0;
    std::uint32_t ends[256];
    std::vector<std::uint32_t> bigEnds;
    std::uint32_t* endsOut = ends;
    if (count > 256) {
        bigEnds.resize(count);
        endsOut = bigEnds.data();
    }
    for (int i = 0; i < count; ++i) {
        switch (sqlite3_column_type(stmt, first + i)) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            dataSize += 1 + 8;
            break;
        default:
            sqlite3_column_text(stmt, first + i);
            dataSize += 1 + std::size_t(sqlite3_column_bytes(stmt, first + i));
        }
        endsOut[i] = std::uint32_t(dataSize);
    }
    TRecord* record = Allocate(count, dataSize, endsOut, rowId, serial);
    char* out = const_cast<char*>(record->Data());
    for (int i = 0; i < count; ++i) {
        switch (sqlite3_column_type(stmt, first + i)) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER: {
            const std::int64_t v = sqlite3_column_int64(stmt, first + i);
            *out++ = TagInteger;
            std::memcpy(out, &v, 8);
            out += 8;
            break;
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(stmt, first + i);
            *out++ = TagReal;
            std::memcpy(out, &v, 8);
            out += 8;
            break;
        }
        default: {
            const int n = sqlite3_column_bytes(stmt, first + i);
            *out++ = TagText;
            std::memcpy(out, sqlite3_column_text(stmt, first + i), std::size_t(n));
            out += n;
        }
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
