#include "libs/merdol/ZipWriter.h"

#include <QtEndian>
#include <zlib.h>

namespace {

constexpr quint32 LocalSignature = 0x04034b50;
constexpr quint32 CentralSignature = 0x02014b50;
constexpr quint32 EndSignature = 0x06054b50;
constexpr quint32 DescriptorSignature = 0x08074b50;
constexpr quint16 Version = 20;
constexpr quint16 StreamedFlag = 1 << 3; // sizes in the data descriptor
constexpr quint16 Utf8Flag = 1 << 11;
// 1 January 2000, midnight, in MS-DOS form: every entry carries the same time.
constexpr quint16 DosTime = 0;
constexpr quint16 DosDate = (20 << 9) | (1 << 5) | 1;

void Append16(QByteArray& bytes, quint16 value) {
    char le[2];
    qToLittleEndian(value, le);
    bytes.append(le, 2);
}

void Append32(QByteArray& bytes, quint32 value) {
    char le[4];
    qToLittleEndian(value, le);
    bytes.append(le, 4);
}

} // namespace

struct TZipWriter::TDeflate {
    z_stream Stream{};
    TEntry Entry;
    QByteArray Pending; // written, not yet deflated
};

TZipWriter::TZipWriter(QIODevice& out) : FOut(out) {}

TZipWriter::~TZipWriter() {
    if (FStream)
        deflateEnd(&FStream->Stream);
}

void TZipWriter::Put(const QByteArray& bytes) {
    if (!FOk || bytes.isEmpty())
        return;
    if (quint64(FWritten) + quint64(bytes.size()) > 0xFFFFFFFFu ||
        FOut.write(bytes) != bytes.size())
        FOk = false;
    FWritten += quint32(bytes.size());
}

void TZipWriter::LocalHeader(const TEntry& entry) {
    QByteArray header;
    Append32(header, LocalSignature);
    Append16(header, Version);
    Append16(header, entry.Flags);
    Append16(header, entry.Method);
    Append16(header, DosTime);
    Append16(header, DosDate);
    const bool streamed = entry.Flags & StreamedFlag;
    Append32(header, streamed ? 0 : entry.Crc);
    Append32(header, streamed ? 0 : entry.Compressed);
    Append32(header, streamed ? 0 : entry.Size);
    Append16(header, quint16(entry.Name.size()));
    Append16(header, 0);
    header.append(entry.Name);
    Put(header);
}

void TZipWriter::Add(const QString& name, const QByteArray& data, bool stored) {
    if (stored) {
        TEntry entry;
        entry.Name = name.toUtf8();
        entry.Method = 0;
        entry.Flags = Utf8Flag;
        entry.Crc =
            quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
        entry.Compressed = entry.Size = quint32(data.size());
        entry.Offset = FWritten;
        LocalHeader(entry);
        Put(data);
        FEntries.push_back(entry);
        return;
    }
    Begin(name);
    Write(data.constData(), data.size());
    End();
}

void TZipWriter::Begin(const QString& name) {
    FStream = std::make_unique<TDeflate>();
    if (deflateInit2(&FStream->Stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        FOk = false;
        FStream.reset();
        return;
    }
    TEntry& entry = FStream->Entry;
    entry.Name = name.toUtf8();
    entry.Flags = StreamedFlag | Utf8Flag;
    entry.Crc = quint32(crc32(0, nullptr, 0));
    entry.Offset = FWritten;
    LocalHeader(entry);
}

void TZipWriter::Deflate(const char* data, qint64 size, bool finish) {
    z_stream& stream = FStream->Stream;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = uInt(size);
    char out[65536];
    int result = Z_OK;
    do {
        stream.next_out = reinterpret_cast<Bytef*>(out);
        stream.avail_out = sizeof out;
        result = deflate(&stream, finish ? Z_FINISH : Z_NO_FLUSH);
        if (result == Z_STREAM_ERROR) {
            FOk = false;
            return;
        }
        const auto produced = quint32(sizeof out - stream.avail_out);
        FStream->Entry.Compressed += produced;
        Put(QByteArray::fromRawData(out, qsizetype(produced)));
    } while (stream.avail_out == 0 || (finish && result != Z_STREAM_END));
}

void TZipWriter::Write(const char* data, qint64 size) {
    if (!FStream || size <= 0)
        return;
    TEntry& entry = FStream->Entry;
    if (quint64(entry.Size) + quint64(size) > 0xFFFFFFFFu) {
        FOk = false; // past what a zip without its 64-bit extension holds
        return;
    }
    entry.Crc = quint32(crc32(entry.Crc, reinterpret_cast<const Bytef*>(data), uInt(size)));
    entry.Size += quint32(size);
    // Small writes are gathered, so that zlib works on large pieces.
    FStream->Pending.append(data, qsizetype(size));
    if (FStream->Pending.size() >= 256 * 1024) {
        Deflate(FStream->Pending.constData(), FStream->Pending.size(), false);
        FStream->Pending.clear();
    }
}

void TZipWriter::End() {
    if (!FStream)
        return;
    Deflate(FStream->Pending.constData(), FStream->Pending.size(), true);
    deflateEnd(&FStream->Stream);
    const TEntry entry = FStream->Entry;
    FStream.reset();
    QByteArray descriptor;
    Append32(descriptor, DescriptorSignature);
    Append32(descriptor, entry.Crc);
    Append32(descriptor, entry.Compressed);
    Append32(descriptor, entry.Size);
    Put(descriptor);
    FEntries.push_back(entry);
}

bool TZipWriter::Finish() {
    End();
    const quint32 start = FWritten;
    for (const TEntry& entry : FEntries) {
        QByteArray record;
        Append32(record, CentralSignature);
        Append16(record, Version);
        Append16(record, Version);
        Append16(record, entry.Flags);
        Append16(record, entry.Method);
        Append16(record, DosTime);
        Append16(record, DosDate);
        Append32(record, entry.Crc);
        Append32(record, entry.Compressed);
        Append32(record, entry.Size);
        Append16(record, quint16(entry.Name.size()));
        Append16(record, 0); // extra field
        Append16(record, 0); // comment
        Append16(record, 0); // disk
        Append16(record, 0); // internal attributes
        Append32(record, 0); // external attributes
        Append32(record, entry.Offset);
        record.append(entry.Name);
        Put(record);
    }
    QByteArray end;
    Append32(end, EndSignature);
    Append16(end, 0);
    Append16(end, 0);
    Append16(end, quint16(FEntries.size()));
    Append16(end, quint16(FEntries.size()));
    Append32(end, FWritten - start);
    Append32(end, start);
    Append16(end, 0);
    Put(end);
    return FOk;
}

qint64 TZipEntryDevice::writeData(const char* data, qint64 size) {
    FZip.Write(data, size);
    return FZip.Ok() ? size : -1;
}
