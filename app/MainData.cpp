// The orders in and out: CSV of the active page, an import into it, a backup put back.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "app/BackupChooser.h"
#include "app/Backups.h"
#include "app/Main.h"
#include "app/OrderCsv.h"
#include "components/grid/KelDBGrid.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/Guards.h"
#include "platform/ui/PopupMenu.h"

namespace {

constexpr int ShownFaults = 25;

QString LinesText(const std::vector<int>& lines) {
    QStringList numbers;
    for (std::size_t i = 0; i < lines.size() && i < 20; ++i)
        numbers << QString::number(lines[i]);
    if (lines.size() > 20)
        numbers << QStringLiteral("…");
    return numbers.join(QStringLiteral(", "));
}

} // namespace

QString TMain::ChooseFile(bool save, const QString& suggested) {
    if (OnChooseFile)
        return OnChooseFile(save, suggested);
    const QString filter = QStringLiteral("CSV (*.csv);;Всички файлове (*)");
    return save ? QFileDialog::getSaveFileName(this, QStringLiteral("Експорт в CSV"), suggested,
                                               filter)
                : QFileDialog::getOpenFileName(this, QStringLiteral("Импорт от CSV"), suggested,
                                               filter);
}

void TMain::N10Click() {
    TPage& page = ActivePage();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString file =
        ChooseFile(true, folder + QLatin1Char('/') + OrderTableName(page.Kind) + ".csv");
    if (!file.isEmpty())
        ExportCsv(file);
}

bool TMain::ExportCsv(const QString& file) {
    TPage& page = ActivePage();
    if (!page.List->Active())
        return false;
    std::vector<TBookmark> rows;
    TBookmarkList& marked = page.Grid->SelectedRows();
    for (int i = 0; i < marked.Count(); ++i)
        rows.push_back(marked.Items(i));
    int count = 0;
    QByteArray bytes;
    {
        TCursorGuard hourglass;
        bytes = ordercsv::Export(*page.List, page.Kind, rows, &count);
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        MessageDlg(
            QStringLiteral("Файлът %1 не може да бъде записан: %2").arg(file, out.errorString()),
            mtError, mbOK);
        return false;
    }
    ShowNotice(QStringLiteral("Записани са %1 нареждания в %2.").arg(count).arg(file));
    return true;
}

void TMain::N11Click() {
    if (RefusedReadOnly())
        return;
    const QString file =
        ChooseFile(false, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (!file.isEmpty())
        ImportCsv(file);
}

int TMain::ImportCsv(const QString& file) {
    if (RefusedReadOnly())
        return 0;
    TPage& page = ActivePage();
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        MessageDlg(
            QStringLiteral("Файлът %1 не може да бъде прочетен: %2").arg(file, in.errorString()),
            mtError, mbOK);
        return 0;
    }
    const QByteArray bytes = in.readAll();
    ordercsv::TImportResult result;
    {
        std::optional<TCursorGuard> hourglass(std::in_place);
        WhileBusy([&] {
            result = ordercsv::Import(
                Database1, page.Kind, bytes,
                [&](const std::vector<int>& lines) {
                    hourglass.reset();
                    const bool keep =
                        MessageDlg(QStringLiteral("%1 от нарежданията във файла вече ги има "
                                                  "(редове %2). Да се добавят ли и те?")
                                       .arg(lines.size())
                                       .arg(LinesText(lines)),
                                   mtConfirmation, mbYes | mbNo) == mrYes;
                    hourglass.emplace();
                    return keep;
                },
                [](int added) {
                    if (added % 500 == 0)
                        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                });
        });
    }
    if (!result.Faults.empty()) {
        std::vector<ordercsv::TFault> shown(
            result.Faults.begin(),
            result.Faults.begin() + std::min<std::ptrdiff_t>(ShownFaults, result.Faults.size()));
        QString text = QStringLiteral("Нищо не е записано: във файла %1 има грешки.\n\n%2")
                           .arg(file, ordercsv::FaultsText(shown));
        if (result.Faults.size() > shown.size())
            text += QStringLiteral("\n… и още %1.").arg(result.Faults.size() - shown.size());
        MessageDlg(text, mtError, mbOK);
        return 0;
    }
    Refresh(page, true, CurrentID(*page.List));
    QString text = QStringLiteral("Добавени са %1 нареждания.").arg(result.Added);
    if (!result.DuplicateLines.empty())
        text += QStringLiteral(" Пропуснати са %1, които вече ги има (редове %2).")
                    .arg(result.DuplicateLines.size())
                    .arg(LinesText(result.DuplicateLines));
    MessageDlg(text, mtInformation, mbOK);
    return result.Added;
}

void TMain::N12Click() {
    if (RefusedReadOnly())
        return;
    TBackupChooser chooser(backup::List(backup::Folder(Database1)), this);
    if (chooser.ShowModal() != mrOk || chooser.ChosenFile().isEmpty())
        return;
    RestoreBackup(chooser.ChosenFile());
}

bool TMain::RestoreBackup(const QString& file) {
    if (RefusedReadOnly())
        return false;
    if (Database1.IsServer()) {
        MessageDlg(QStringLiteral("Нарежданията са на сървъра %1: резервните им копия са на "
                                  "сървъра, не в папката с данни.")
                       .arg(Database1.ServerName()),
                   mtInformation, mbOK);
        return false;
    }
    if (MessageDlg(QStringLiteral("Нарежданията ще бъдат заменени с тези от копието %1. "
                                  "Текущите първо се копират в папката с резервните копия. "
                                  "Да се възстановят ли?")
                       .arg(QFileInfo(file).fileName()),
                   mtConfirmation, mbYes | mbNo) != mrYes)
        return false;
    {
        TCursorGuard hourglass;
        for (TPage& page : FPages)
            page.List->Close();
        qryPol.Close();
        try {
            backup::Restore(Database1, file, OrderTableNames(), BackupRotation());
        } catch (const EDatabaseError& e) {
            MessageDlg(e.Message() + QStringLiteral("\nНищо не е променено."), mtError, mbOK);
            FRecipientsStamp.reset();
            OpenLists(true);
            return false;
        }
        FRecipientsStamp.reset();
        Guarded([this] { PrepareDatabase(); });
        OpenLists(true);
    }
    ShowNotice(QStringLiteral("Нарежданията са възстановени от %1.").arg(file));
    return true;
}
