#pragma once
// An ini file of sections and plain key=value lines.
//
// Keys and values are written exactly as they are named (TMain@0Width=781): no escaping, no
// sorting. Lines the program does not touch (other keys, comments, blank lines) are kept in
// their order. Section and key names compare without regard to case; a key is the text before
// the first '=' of a line, trimmed. The file is read once when the object is made and written
// back (UTF-8, with the line ends it had) on every write and delete, as with the Windows ini
// functions; UpdateFile() writes it once more. A file or folder that is missing is created on
// the first write. Only a regular file is read: a named pipe, a device or a folder of that name
// reads as an empty file at once (ReadError() says what it is), never waited on.
#include <QString>
#include <QStringList>

class TIniFile {
public:
    explicit TIniFile(const QString& fileName);

    // Empty when the file was read or is missing; else why it was not, to follow "the file NAME "
    // (RegularFile.h): "не е обикновен файл, а именуван канал (FIFO)".
    QString ReadError() const { return FReadError; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // The value as a decimal integer; def when the key is missing or its value is not an integer.
    int ReadInteger(const QString& section, const QString& key, int def) const;

    // Set the key's value (adding the key at the end of its section, and the section at the end
    // of the file, when missing). Throw EError when the file cannot be written.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);

    // Removes the key's line; nothing when it is missing.
    void DeleteKey(const QString& section, const QString& key);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // The keys of a section, in file order.
    QStringList ReadSection(const QString& section) const;

private:
    // Writes the file as it stands in memory.
    void UpdateFile();
    int SectionLine(const QString& section) const; // -1 when missing
    int SectionEnd(int sectionLine) const;         // the line after the section's last line
    int KeyLine(const QString& section, const QString& key) const;
    static bool IsSectionHeader(const QString& line, QString* name = nullptr);
    static bool SplitKey(const QString& line, QString* key, QString* value = nullptr);

    QString FFileName;
    QString FReadError;
    QStringList FLines;
    QString FLineEnd = QStringLiteral("\n");
    bool FFinalLineEnd = true;
};
