#include "app/Backups.h"

#include <QCoreApplication>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <thread>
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

// The day's copy beside the window; touched by the window's thread only, but for what the copy's
// own thread writes before it sets Done.
struct TDayCopy {
    std::uint64_t Number = 0;
    std::thread Thread;
    std::atomic<bool> Done{false};
    std::atomic<bool> Stop{false};
    QString Failure;
};

std::unique_ptr<TDayCopy>& DayCopy() {
    static std::unique_ptr<TDayCopy> copy;
    return copy;
}

// Joins the copy's thread and tells its failure, once.
void EndDayCopy() {
    std::unique_ptr<TDayCopy> copy = std::move(DayCopy());
    if (!copy)
        return;
    copy->Thread.join();
    if (!copy->Failure.isEmpty() && !copy->Stop)
        TellFailure(copy->Failure);
}

} // namespace

void StartDayCopyBeside(TDatabase& database) {
    WaitForDayCopy();
    if (database.IsServer())
        return;
    static std::uint64_t made = 0;
    auto copy = std::make_unique<TDayCopy>();
    copy->Number = ++made;
    TDayCopy* state = copy.get();
    const QString source = database.FilePath();
    const QString folder = backup::Folder(database);
    const backup::TRotation rotation = BackupRotation();
    const QDateTime now = QDateTime::currentDateTime();
    copy->Thread = std::thread([state, number = copy->Number, source, folder, rotation, now] {
        try {
            backup::MakeFromFile(source, folder, backup::TKind::Daily, QString(), rotation, now,
                                 &state->Stop);
        } catch (const EDatabaseError& e) {
            state->Failure = e.Message();
        } catch (const std::exception& e) {
            state->Failure = QStringLiteral("Резервното копие не е направено: %1")
                                 .arg(QString::fromLocal8Bit(e.what()));
        }
        state->Done = true;
        // The window's thread takes the end when its event loop comes round to it.
        if (QCoreApplication* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                application,
                [number] {
                    if (DayCopy() && DayCopy()->Number == number)
                        EndDayCopy();
                },
                Qt::QueuedConnection);
    });
    DayCopy() = std::move(copy);
}

bool DayCopyRunning() {
    return DayCopy() && !DayCopy()->Done;
}

void WaitForDayCopy() {
    EndDayCopy();
}

void StopDayCopy() {
    if (DayCopy())
        DayCopy()->Stop = true;
    EndDayCopy();
}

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
    WaitForDayCopy();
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
