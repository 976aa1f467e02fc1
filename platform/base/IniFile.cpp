#include "platform/base/IniFile.h"

#include "platform/base/Error.h"
#include "platform/base/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

TIniFile::TIniFile(const QString& fileName) : FFileName(fileName) {
    TRegularFileRead read = ReadRegularFile(fileName);
    if (!read.Ok()) {
        FReadError = read.Error;
        return;
    }
    QString text = QString::fromUtf8(read.Bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (text.isEmpty())
        return;
    if (text.contains(QStringLiteral("\r\n")))
        FLineEnd = QStringLiteral("\r\n");
    FFinalLineEnd = text.endsWith(QLatin1Char('\n'));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    FLines = text.split(QLatin1Char('\n'));
    if (FFinalLineEnd)
        FLines.removeLast();
}

bool TIniFile::IsSectionHeader(const QString& line, QString* name) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

bool TIniFile::SplitKey(const QString& line, QString* key, QString* value) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return false;
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return !key->isEmpty();
}

int TIniFile::SectionLine(const QString& section) const {
    QString name;
    for (int i = 0; i < FLines.size(); ++i)
        if (IsSectionHeader(FLines[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TIniFile::SectionEnd(int sectionLine) const {
    int i = sectionLine + 1;
    while (i < FLines.size() && !IsSectionHeader(FLines[i]))
        ++i;
    return i;
}

int TIniFile::KeyLine(const QString& section, const QString& key) const {
    const int start = SectionLine(section);
    if (start < 0)
        return -1;
    const int end = SectionEnd(start);
    QString name;
    for (int i = start + 1; i < end; ++i)
        if (SplitKey(FLines[i], &name) && name.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const int line = KeyLine(section, key);
    if (line < 0)
        return def;
    QString name, value;
    SplitKey(FLines[line], &name, &value);
    return value;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    bool ok = false;
    const int value = ReadString(section, key, QString()).toInt(&ok);
    return ok ? value : def;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    const QString text = key + QLatin1Char('=') + value;
    const int line = KeyLine(section, key);
    if (line >= 0) {
        FLines[line] = text;
    } else {
        int start = SectionLine(section);
        if (start < 0) {
            FLines.append(QLatin1Char('[') + section + QLatin1Char(']'));
            start = FLines.size() - 1;
        }
        // After the section's last key, before the blank lines that separate it from the next.
        int at = SectionEnd(start);
        while (at > start + 1 && FLines[at - 1].trimmed().isEmpty())
            --at;
        FLines.insert(at, text);
    }
    UpdateFile();
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
    const int line = KeyLine(section, key);
    if (line < 0)
        return;
    FLines.removeAt(line);
    UpdateFile();
}

bool TIniFile::SectionExists(const QString& section) const {
    return SectionLine(section) >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    return KeyLine(section, key) >= 0;
}

QStringList TIniFile::ReadSection(const QString& section) const {
    QStringList keys;
    const int start = SectionLine(section);
    if (start < 0)
        return keys;
    const int end = SectionEnd(start);
    QString name;
    for (int i = start + 1; i < end; ++i)
        if (SplitKey(FLines[i], &name))
            keys.append(name);
    return keys;
}

void TIniFile::UpdateFile() {
    const QString folder = QFileInfo(FFileName).absolutePath();
    QDir().mkpath(folder);
    QString text = FLines.join(FLineEnd);
    if (FFinalLineEnd && !FLines.isEmpty())
        text += FLineEnd;
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw EError(QStringLiteral("Файлът %1 не може да бъде записан.").arg(FFileName));
}
