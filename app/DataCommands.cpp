#include "app/DataCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <iostream>
#include <string>

#include "app/Backups.h"
#include "app/OrderCsv.h"
#include "app/ServerDatabase.h"
#include "platform/db/Backup.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Table.h"
#include "platform/os/AppFolder.h"
#include "platform/os/FolderLock.h"

namespace {

void Print(std::FILE* stream, const QString& text) {
    const QByteArray bytes =
        (text.endsWith(QLatin1Char('\n')) ? text : text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

QString DataFolder() {
    return ApplicationFolder() + QStringLiteral("data");
}

// The writer's lock of the data folder, or a message why there is none.
bool TakeLock(TFolderLock& lock) {
    switch (lock.Acquire()) {
    case TFolderLock::Acquired:
        return true;
    case TFolderLock::TakenOver:
        Print(stderr, QStringLiteral("Предишната работа с тези данни (%1) не е завършила "
                                     "нормално; заключването е поето.")
                          .arg(lock.Owner().Describe()));
        return true;
    case TFolderLock::HeldByOther:
        Print(stderr, QStringLiteral("ЗОРЕЛ вече работи с тези данни (%1). Нищо не е променено.")
                          .arg(lock.Owner().Describe()));
        return false;
    case TFolderLock::Failed:
        break;
    }
    Print(stderr, lock.ErrorText());
    return false;
}

void PrepareTables(TDatabase& database) {
    for (TOrderKind kind :
         {TOrderKind::PlNarData, TOrderKind::KrPrevData, TOrderKind::DirDebData}) {
        TTable table;
        DefineEditTable(table, kind, &database);
        if (!table.Exists())
            table.CreateTable();
    }
}

QString SizeText(qint64 bytes) {
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(QString::number(double(bytes) / 1024, 'f', 1)
                                               .replace(QLatin1Char('.'), QLatin1Char(',')));
    return QStringLiteral("%1 MB").arg(QString::number(double(bytes) / (1024 * 1024), 'f', 1)
                                           .replace(QLatin1Char('.'), QLatin1Char(',')));
}

// The orders' database: the data folder's file, or the server the settings name.
void PointAtOrders(TDatabase& database) {
    database.SetPath(DataFolder());
    database.SetUrl(OrderDatabaseUrl());
}

bool RefusedOnServer(const TDatabase& database) {
    if (!database.IsServer())
        return false;
    Print(stderr, QStringLiteral("Нарежданията са на сървъра %1: резервните им копия са на "
                                 "сървъра (pg_dump), не в папката с данни.")
                      .arg(database.ServerName()));
    return true;
}

int ExportCsv(TOrderKind kind, const QString& file) {
    TDatabase database(QStringLiteral("ZOREL"));
    PointAtOrders(database);
    database.ReadOnly = true;
    int count = 0;
    const QByteArray bytes = ordercsv::ExportTable(database, kind, &count);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        Print(stderr,
              QStringLiteral("Файлът %1 не може да бъде записан: %2").arg(file, out.errorString()));
        return 1;
    }
    Print(
        stdout,
        QStringLiteral("Записани са %1 нареждания в %2.").arg(bytes.count('\n') - 1 - 0).arg(file));
    return 0;
}

int ImportCsv(TOrderKind kind, const QString& file, bool keepDuplicates) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        Print(stderr,
              QStringLiteral("Файлът %1 не може да бъде прочетен: %2").arg(file, in.errorString()));
        return 1;
    }
    const QByteArray bytes = in.readAll();
    QDir().mkpath(DataFolder());
    TDatabase database(QStringLiteral("ZOREL"));
    PointAtOrders(database);
    // Orders on a server need no lock of the data folder: the server keeps the writers apart.
    TFolderLock lock(DataFolder());
    if (!database.IsServer() && !TakeLock(lock))
        return 1;
    PrepareTables(database);
    const ordercsv::TImportResult result = ordercsv::Import(database, kind, bytes, keepDuplicates);
    if (!result.Faults.empty()) {
        Print(stderr, ordercsv::FaultsText(result.Faults));
        Print(stderr, QStringLiteral("Нищо не е записано: %1 грешки в %2.")
                          .arg(result.Faults.size())
                          .arg(file));
        return 1;
    }
    for (int line : result.DuplicateLines)
        Print(stderr, QStringLiteral("ред %1: нареждането вече съществува, пропуснато.").arg(line));
    Print(stdout, QStringLiteral("Добавени са %1 нареждания от %2.").arg(result.Added).arg(file));
    return 0;
}

int Restore(const QString& given, bool yes) {
    const QString dataFolder = DataFolder();
    {
        TDatabase orders(QStringLiteral("ZOREL"));
        PointAtOrders(orders);
        if (RefusedOnServer(orders))
            return 1;
    }
    QString file = given;
    if (!QFileInfo::exists(file) &&
        QFileInfo::exists(QDir(backup::Folder(dataFolder)).filePath(given)))
        file = QDir(backup::Folder(dataFolder)).filePath(given);
    QDir().mkpath(dataFolder);
    TFolderLock lock(dataFolder);
    if (!TakeLock(lock))
        return 1;
    TDatabase database(QStringLiteral("ZOREL"));
    database.SetPath(dataFolder);
    try {
        backup::Check(file, OrderTableNames());
    } catch (const EDatabaseError& e) {
        Print(stderr, e.Message() + QStringLiteral("\nНищо не е променено."));
        return 1;
    }
    if (!yes) {
        Print(stderr, QStringLiteral("Нарежданията в %1 ще бъдат заменени с тези от %2; текущият "
                                     "файл първо се копира в %3.\nДа се възстановят ли? [д/Н]")
                          .arg(database.FilePath(), file, backup::Folder(dataFolder)));
        std::string line;
        std::getline(std::cin, line);
        const QString answer = QString::fromLocal8Bit(line.c_str()).trimmed().toLower();
        if (answer != QStringLiteral("д") && answer != QStringLiteral("да") &&
            answer != QStringLiteral("y") && answer != QStringLiteral("yes")) {
            Print(stderr, QStringLiteral("Нищо не е променено."));
            return 1;
        }
    }
    try {
        backup::Restore(database, file, OrderTableNames(), BackupRotation());
    } catch (const EDatabaseError& e) {
        Print(stderr, e.Message() + QStringLiteral("\nНищо не е променено."));
        return 1;
    }
    Print(stdout, QStringLiteral("Нарежданията са възстановени от %1.").arg(file));
    return 0;
}

} // namespace

QString BackupsText(const QString& dataFolder) {
    const std::vector<backup::TCopy> copies = backup::List(backup::Folder(dataFolder));
    if (copies.empty())
        return QStringLiteral("Няма резервни копия в %1.\n").arg(backup::Folder(dataFolder));
    QString text;
    for (const backup::TCopy& copy : copies)
        text += QStringLiteral("%1  %2  %3  %4\n")
                    .arg(copy.Made.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
                         copy.Kind == backup::TKind::Daily
                             ? QStringLiteral("всекидневно")
                             : QStringLiteral("преди %1").arg(copy.Operation),
                         SizeText(copy.Size), copy.FilePath);
    return text;
}

int RunDataCommand(const TCommandLine& commandLine) {
    try {
        switch (commandLine.Action) {
        case TCommandLine::ExportCsv:
        case TCommandLine::ImportCsv: {
            const std::optional<TOrderKind> kind = ordercsv::KindFromName(commandLine.Kind);
            if (!kind) {
                Print(stderr, QStringLiteral("zorel: непознат вид нареждания „%1“; видовете са %2.")
                                  .arg(commandLine.Kind, ordercsv::KindNames()));
                return 2;
            }
            return commandLine.Action == TCommandLine::ExportCsv
                       ? ExportCsv(*kind, commandLine.File)
                       : ImportCsv(*kind, commandLine.File, commandLine.KeepDuplicates);
        }
        case TCommandLine::Backups: {
            const QString text = BackupsText(DataFolder());
            std::fwrite(text.toLocal8Bit().constData(), 1, std::size_t(text.toLocal8Bit().size()),
                        stdout);
            return 0;
        }
        case TCommandLine::Restore:
            return Restore(commandLine.File, commandLine.Yes);
        default:
            return 2;
        }
    } catch (const EDatabaseError& e) {
        Print(stderr, e.Message());
    } catch (const std::exception& e) {
        Print(stderr, QString::fromLocal8Bit(e.what()));
    }
    return 1;
}
