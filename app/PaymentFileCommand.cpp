#include "app/PaymentFileCommand.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "app/BankDetails.h"
#include "app/CommandLine.h"
#include "app/PaymentFileOrders.h"
#include "app/ServerDatabase.h"
#include "libs/bgbank/BankCodes.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/AppFolder.h"
#include "platform/os/FolderLock.h"

namespace {

void Say(std::FILE* stream, const QString& text) {
    const QByteArray bytes = (text + '\n').toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

int Fail(const QString& text) {
    Say(stderr, QStringLiteral("zorel: ") + text);
    return 1;
}

// The orders of the command: the given IDs in their order, or the whole table by ID.
bool ReadOrders(TQuery& list, const QList<int>& ids, TPaymentBatch& batch, QString& missing) {
    list.Open();
    if (ids.isEmpty()) {
        for (list.First(); !list.Eof(); list.Next())
            batch.Add(list);
        return true;
    }
    QStringList absent;
    for (int id : ids) {
        if (list.Locate(QStringLiteral("ID"), id))
            batch.Add(list);
        else
            absent << QString::number(id);
    }
    missing = absent.join(QStringLiteral(", "));
    return absent.isEmpty();
}

int Run(const TCommandLine& commandLine) {
    const std::optional<TPaymentFileKind> kind = PaymentFileKindByName(commandLine.PaymentKind);
    if (!kind)
        return Fail(QStringLiteral("непознат вид нареждания: %1").arg(commandLine.PaymentKind));
    const QString dataFolder = ApplicationFolder() + QStringLiteral("data");
    const QString server = OrderDatabaseUrl();
    if (server.isEmpty() &&
        !QFileInfo::exists(QDir(dataFolder).filePath(QString::fromLatin1(TDatabase::FileName))))
        return Fail(
            QStringLiteral("в %1 няма нареждания").arg(QDir::toNativeSeparators(dataFolder)));

    // The record of files is written: one writer per data folder (a server takes many).
    TFolderLock lock(dataFolder);
    switch (server.isEmpty() ? lock.Acquire() : TFolderLock::Acquired) {
    case TFolderLock::Acquired:
    case TFolderLock::TakenOver:
        break;
    case TFolderLock::HeldByOther:
        return Fail(QStringLiteral("данните се променят от друг екземпляр на ЗОРЕЛ (%1); "
                                   "файлът за банката не е записан")
                        .arg(lock.Owner().Describe()));
    case TFolderLock::Failed:
        return Fail(lock.ErrorText());
    }
    TDatabase database(QStringLiteral("ZOREL"));
    database.SetPath(dataFolder);
    database.SetUrl(server);
    payments::TPaymentFileRegistry registry(database);
    registry.Prepare();

    TPaymentBatch batch;
    batch.Kind = kind->Kind;
    TQuery list;
    DefineListQuery(list, kind->Kind, &database);
    if (QString missing; !ReadOrders(list, commandLine.PaymentIds, batch, missing))
        return Fail(QStringLiteral("в %1 няма нареждания № %2").arg(batch.TableName(), missing));

    const QDate today = QDate::currentDate();
    if (const std::vector<int> moved = batch.DatesToMove(today); !moved.empty()) {
        const QDate next = payments::NextBusinessDay(today);
        batch.MoveDates(moved, next);
        Say(stderr, QStringLiteral("zorel: датата на изпълнение на %1 нареждания е празна или "
                                   "минала: изпращат се за %2")
                        .arg(moved.size())
                        .arg(next.toString(QStringLiteral("dd.MM.yyyy"))));
    }
    if (!commandLine.PaymentAgain)
        if (const auto sent = registry.SentFiles(batch.TableName(), batch.Fingerprints);
            !sent.empty())
            return Fail(SentBeforeMessage(batch, sent) +
                        QStringLiteral("\nС --again те ще бъдат включени отново."));

    const TPaymentFileOptions options = TPaymentFileOptions::Load();
    const bgbank::TBankCodes banks = bgbank::TBankCodes::Load(BankCodesOverridePath());
    payments::TCheckOptions checks;
    checks.Today = today;
    checks.Banks = &banks;
    const QDateTime now = QDateTime::currentDateTime();
    const QString path = commandLine.PaymentFileName;
    const payments::TPaymentFileResult result =
        payments::WritePaymentFile(batch.Orders, options.Settings, checks, now, path);
    if (!result.Faults.empty())
        return Fail(FaultsMessage(result.Faults, false));
    if (!result.SchemaFault.isEmpty())
        return Fail(SchemaFaultMessage(result, options.Settings));
    if (!result.WriteError.isEmpty())
        return Fail(QStringLiteral("файлът %1 не може да бъде записан: %2")
                        .arg(QDir::toNativeSeparators(path), result.WriteError));
    registry.Record({QFileInfo(path).absoluteFilePath(), now, result.MsgId}, batch.TableName(),
                    batch.Fingerprints, result.Cents);
    Say(stdout, WrittenMessage(result, path));
    return 0;
}

} // namespace

int RunPaymentFileCommand(const TCommandLine& commandLine) {
    try {
        return Run(commandLine);
    } catch (const std::exception& error) {
        return Fail(QString::fromUtf8(error.what()));
    }
}
