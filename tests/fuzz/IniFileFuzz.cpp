// Fuzz target: the program's ini files (window layouts, backup counts, the printing library's
// settings) as whatever bytes a damaged or hand-edited file holds: read, walked, written back and
// read again, a value written must read back and no section may be lost by the write.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

#include "platform/base/IniFile.h"

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

QString FileName() {
    static const QString name =
        QDir::tempPath() + QStringLiteral("/zorel-ini-fuzz-%1.ini").arg(::getpid());
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString name = FileName();
    {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    TIniFile ini(name);
    Require(ini.ReadError().isEmpty());
    // The section names as the file spells them: a line's text between "[" and the first "]".
    QStringList sections;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size))
                             .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.contains(QLatin1Char(']')))
            sections << line.mid(1, line.indexOf(QLatin1Char(']')) - 1).trimmed();
    }
    for (const QString& section : sections) {
        Require(ini.SectionExists(section));
        for (const QString& key : ini.ReadSection(section)) {
            Require(ini.ValueExists(section, key));
            (void)ini.ReadString(section, key, QString());
            (void)ini.ReadInteger(section, key, 0);
        }
    }
    ini.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral("Value 1"));
    const TIniFile again(name);
    Require(again.ReadString(QStringLiteral("Fuzz"), QStringLiteral("Key"), QString()) ==
            QStringLiteral("Value 1"));
    for (const QString& section : sections)
        Require(again.SectionExists(section));
    if (!sections.isEmpty())
        ini.DeleteKey(sections.front(), QStringLiteral("Key"));
    QFile::remove(name);
    return 0;
}
