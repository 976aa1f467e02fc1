#include "app/Backups.h"

#include <cstdio>
#include <utility>

#include "app/OrderTables.h"
#include "platform/base/IniFile.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/os/AppFolder.h"

namespace {

std::function<void(const QString&)>& Notice() {
    static std::function<void(const QString&)> notice;
    return notice;
}

void TellFailure(const QString& message) {
    const QByteArray bytes =
        (QStringLiteral("zorel: ") + message + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
    if (Notice())
        Notice()(message);
}

bool MakeCopy(TDatabase& database, backup::TKind kind, const QString& operation) {
    if (database.IsServer())
        return true; // a server's copies are its own (pg_dump)
    try {
        backup::Make(database, kind, operation, BackupRotation());
        return true;
    } catch (const EDatabaseError& e) {
        TellFailure(e.Message());
    } catch (const std::exception& e) {
        TellFailure(QStringLiteral("Резервното копие не е направено: %1")
                        .arg(QString::fromLocal8Bit(e.what())));
    }
    return false;
}

} // namespace

backup::TRotation BackupRotation() {
    const TIniFile ini(ConfigFolder() + QStringLiteral("/zorel.ini"));
    backup::TRotation rotation;
    rotation.Daily =
        ini.ReadInteger(QStringLiteral("Backup"), QStringLiteral("DailyCopies"), rotation.Daily);
    rotation.Operation = ini.ReadInteger(QStringLiteral("Backup"),
                                         QStringLiteral("OperationCopies"), rotation.Operation);
    return rotation;
}

bool BackupBeforeBulkWork(TDatabase& database, const QString& operation) {
    return MakeCopy(database, backup::TKind::Operation, operation);
}

bool BackupAtStart(TDatabase& database) {
    return MakeCopy(database, backup::TKind::Daily, QString());
}

void SetBackupNotice(std::function<void(const QString&)> notice) {
    Notice() = std::move(notice);
}

QStringList OrderTableNames() {
    QStringList names;
    for (TOrderKind kind : {TOrderKind::PlNarData, TOrderKind::KrPrevData, TOrderKind::DirDebData})
        names << QString::fromLatin1(OrderTableName(kind));
    return names;
}
