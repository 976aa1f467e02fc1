// Fuzz target: the program's ini files (window layouts, backup counts, the printing library's
// settings) as whatever bytes a damaged or hand-edited file holds: read, walked, written back and
// read again, a value written must read back and no section may be lost by the write.
#include <QByteArray>
#include <QDir>
#include <QFile>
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
    const QStringList sections = ini.ReadSections();
    for (const QString& section : sections) {
        Require(ini.SectionExists(section));
        for (const QString& key : ini.ReadSection(section)) {
            Require(ini.ValueExists(section, key));
            (void)ini.ReadString(section, key, QString());
            (void)ini.ReadInteger(section, key, 0);
            (void)ini.ReadBool(section, key, false);
        }
    }
    ini.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral("Value 1"));
    const TIniFile again(name);
    Require(again.ReadString(QStringLiteral("Fuzz"), QStringLiteral("Key"), QString()) ==
            QStringLiteral("Value 1"));
    const QStringList after = again.ReadSections();
    for (const QString& section : sections)
        Require(after.contains(section, Qt::CaseInsensitive));
    if (!sections.isEmpty()) {
        ini.DeleteKey(sections.front(), QStringLiteral("Key"));
        ini.EraseSection(sections.back());
    }
    QFile::remove(name);
    return 0;
}
