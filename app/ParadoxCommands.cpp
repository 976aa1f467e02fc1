#include "app/ParadoxCommands.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>
#include <cstdio>

#include "app/OrderTables.h"
#include "app/ParadoxImport.h"
#include "components/store/StoreForm.h"
#include "libs/paradox/ParadoxTable.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Table.h"
#include "platform/os/AppFolder.h"
#include "platform/os/FolderLock.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"

namespace {

void Print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = (text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

bool AnyTableFault(const TParadoxImportReport& report) {
    for (const TParadoxTableReport& table : report.Tables)
        if (!table.Fault.isEmpty())
            return true;
    return false;
}

// The store's identity of the main window, for writing its settings without the window.
class TMainWindowKey : public TForm {
public:
    QString ClassName() const override { return QStringLiteral("TMain"); }
};

QString NoTablesText(const QString& folder) {
    return QStringLiteral("В %1 няма таблици на старата версия (PlNarData.DB, KrPrevData.DB, "
                          "DirDebData.DB).")
        .arg(QDir::toNativeSeparators(folder));
}

} // namespace

int RunParadoxImportCommand(const QString& folder, bool settings) {
    const QString dataFolder = ApplicationFolder() + QStringLiteral("data");
    try {
        QDir().mkpath(dataFolder);
        TFolderLock lock(dataFolder);
        const TFolderLock::TResult taken = lock.Acquire();
        if (taken == TFolderLock::HeldByOther) {
            Print(stderr,
                  QStringLiteral("ЗОРЕЛ вече работи с тези данни (%1). Нищо не е променено.")
                      .arg(lock.Owner().Describe()));
            return 1;
        }
        if (taken == TFolderLock::Failed) {
            Print(stderr, lock.ErrorText());
            return 1;
        }
        TDatabase database(QStringLiteral("ZOREL"));
        database.SetPath(dataFolder);
        for (const TOrderKindInfo& info : OrderKinds()) {
            TTable table;
            DefineEditTable(table, info.Kind, &database);
            if (!table.Exists())
                table.CreateTable();
        }
        TParadoxImport import(database, folder);
        const bool orders = import.HasOrderTables();
        int code = 0;
        if (orders) {
            const TParadoxImportReport report = import.Run();
            Print(stdout, report.Summary());
            code = AnyTableFault(report) ? 1 : 0;
        }
        QString fault;
        const auto old = settings ? ReadParadoxSettings(folder, &fault) : std::nullopt;
        if (old) {
            TMainWindowKey form;
            TStoreForm store(&form);
            store.TableNames = QStringLiteral("ZOREL_SF");
            store.IniName = QStringLiteral("ZOREL_SF");
            store.Load(0); // its folders
            WriteParadoxSettings(store, *old);
            Print(stdout, QStringLiteral("Настройките на главния прозорец са прехвърлени от %1.")
                              .arg(old->Source));
        } else if (!fault.isEmpty()) {
            Print(stderr, QStringLiteral("Настройките не са прехвърлени: %1").arg(fault));
            code = 1;
        }
        if (!orders && !old) {
            Print(stderr, NoTablesText(folder));
            return 1;
        }
        return code;
    } catch (const EDatabaseError& e) {
        Print(stderr, e.Message());
    } catch (const paradox::EParadoxError& e) {
        Print(stderr, e.Message);
    }
    return 1;
}

bool ImportParadoxInteractive(QWidget* parent, TDatabase& database, TStoreForm& store,
                              const QString& folder) {
    TParadoxImport import(database, folder);
    QString fault;
    const auto old = ReadParadoxSettings(folder, &fault);
    if (!import.HasOrderTables() && !old) {
        MessageDlg(fault.isEmpty() ? NoTablesText(folder) : fault, mtError, mbOK);
        return false;
    }
    QStringList summary;
    bool changed = false;
    if (import.HasOrderTables()) {
        QProgressDialog progress(QStringLiteral("Импорт от стара версия…"), QStringLiteral("Отказ"),
                                 0, 1000, parent);
        progress.setWindowTitle(QStringLiteral("ЗОРЕЛ"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        import.OnProgress = [&progress](qint64 done, qint64 total) {
            progress.setValue(total > 0 ? int(done * 1000 / total) : 0);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return !progress.wasCanceled();
    };
    const TParadoxImportReport report = import.Run();
    progress.reset();
    summary << report.Summary();
    changed = report.Imported() > 0;
}
if (old) {
    if (MessageDlg(QStringLiteral("Да се прехвърлят ли и настройките на главния прозорец от "
                                  "старата версия (%1)?")
                       .arg(old->Source),
                   mtConfirmation, mbYes | mbNo) == mrYes) {
        WriteParadoxSettings(store, *old);
        store.Load(0);
        summary << QStringLiteral("Настройките на главния прозорец са прехвърлени.");
        changed = true;
    }
} else if (!fault.isEmpty()) {
    summary << QStringLiteral("Настройките не са прехвърлени: %1").arg(fault);
}
MessageDlg(summary.join('\n'), mtInformation, mbOK);
return changed;
}
