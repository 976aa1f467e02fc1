#pragma once
// A zip archive written as it goes, for the OpenDocument package: entries stored or deflated
// with zlib, a streamed entry's sizes and checksum in a data descriptor after its data, the
// central directory at the end. Nothing of an entry stays in memory but zlib's window.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>
#include <vector>

class TZipWriter {
public:
    // Writes into out, which must be open for writing.
    explicit TZipWriter(QIODevice& out);
    ~TZipWriter();
    TZipWriter(const TZipWriter&) = delete;
    TZipWriter& operator=(const TZipWriter&) = delete;

    // A whole entry: stored as it is, or deflated.
    void Add(const QString& name, const QByteArray& data, bool stored = false);
    // A deflated entry written piece by piece: Begin, Write as often as needed, End.
    void Begin(const QString& name);
    void Write(const char* data, qint64 size);
    void End();
    // Writes the central directory; false when any write failed.
    bool Finish();
    bool Ok() const { return FOk; }

private:
    struct TEntry {
        QByteArray Name;
        quint32 Crc = 0, Compressed = 0, Size = 0, Offset = 0;
        quint16 Method = 8, Flags = 0;
    };
    struct TDeflate;
    void Put(const QByteArray& bytes);
    void LocalHeader(const TEntry& entry);
    void Deflate(const char* data, qint64 size, bool finish);

    QIODevice& FOut;
    std::vector<TEntry> FEntries;
    std::unique_ptr<TDeflate> FStream; // the entry being written
    quint32 FWritten = 0;
    bool FOk = true;
};

// A device whose writes go into the zip entry being written.
class TZipEntryDevice : public QIODevice {
public:
    explicit TZipEntryDevice(TZipWriter& zip) : FZip(zip) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    TZipWriter& FZip;
};
