// The entry point: reads the mode and the texts of the parameter list and makes the report, the
// document or the spreadsheet from the dataset.
#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QUrl>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>

#include "libs/merdol/Merdol.h"
#include "libs/merdol/ReportDocument.h"
#include "libs/merdol/ReportHeading.h"
#include "libs/merdol/ReportOutput.h"
#include "libs/merdol/ReportPrinter.h"
#include "libs/merdol/ReportTable.h"
#include "libs/merdol/ReportWorkbook.h"

namespace {

enum class TMode { None, Report, Document, Workbook };

// What each kind of output is called and which extension it has.
struct TModeInfo {
    const char* Parameter;
    TMode Mode;
    const char* Extension;
    const char* Kind;    // in the refusal of a wrong extension
    const char* Written; // in the notice of a file that cannot be opened
};

const TModeInfo Modes[] = {
    {"directspravka", TMode::Report, "pdf", "справката", "Справката е записана"},
    {"directredactor", TMode::Document, "odt", "документът", "Документът е записан"},
    {"directecxel", TMode::Workbook, "xlsx", "електронната таблица",
     "Електронната таблица е записана"},
};

const TModeInfo* ModeOf(const TVar* parameters) {
    for (const TModeInfo& info : Modes)
        if (TMasVar::Has(parameters, info.Parameter))
            return &info;
    return nullptr;
}

QString Text(const TVar* parameters, const char* name) {
    const char* value = TMasVar::Find(parameters, name);
    return value ? QString::fromUtf8(value) : QString();
}

QString Forced() {
    return qEnvironmentVariable("MERDOL_OUTPUT");
}

bool Silent() {
    return !Forced().isEmpty() || !qobject_cast<QApplication*>(QCoreApplication::instance());
}

// Where a document or workbook goes: MERDOL_OUTPUT, else the user's documents folder, ZOREL/,
// under a name made of the report's title and the time.
QString OutputFile(const QString& title, const char* extension) {
    const QString forced = Forced();
    if (!forced.isEmpty())
        return forced;
    QString base = title.isEmpty() ? QStringLiteral("Справка") : title.left(60);
    for (const QChar c : QStringLiteral("/\\:*?\"<>|"))
        base.replace(c, QLatin1Char('_'));
    base = base.simplified();
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    folder += QStringLiteral("/ZOREL");
    QDir().mkpath(folder);
    return QStringLiteral("%1/%2 %3.%4")
        .arg(folder, base,
             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")),
             QLatin1String(extension));
}

// A failure: a box for the operator, or a line on standard error when writing silently.
void Report(const QString& text) {
    if (Silent()) {
        std::fprintf(stderr, "merdol: %s\n", text.toLocal8Bit().constData());
        return;
    }
    QMessageBox::critical(nullptr, QStringLiteral("ЗОРЕЛ"), text);
}

// Whether the desktop has a program for the file: xdg-open is there and, when xdg-mime can be
// asked, a program is named for the file's kind.
bool CanOpen(const QString& file) {
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (mime.isEmpty())
        return true;
    QProcess query;
    query.start(mime, {QStringLiteral("query"), QStringLiteral("default"),
                       QMimeDatabase().mimeTypeForFile(file).name()});
    if (!query.waitForFinished(5000) || query.exitCode() != 0)
        return true;
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

// Opens what was written in the desktop's program for it; when there is none, says where the
// file is.
void Open(const QString& file, const TModeInfo& info) {
    if (!Forced().isEmpty())
        return;
    if (CanOpen(file) && QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        return;
    const QString text = QStringLiteral("%1 във файла\n%2\nно не може да бъде отворен%3: няма "
                                        "програма за отваряне на такъв файл.")
                             .arg(QString::fromUtf8(info.Written), QDir::toNativeSeparators(file),
                                  info.Mode == TMode::Workbook ? QStringLiteral("а") : QString());
    if (Silent()) {
        std::fprintf(stderr, "merdol: %s\n", text.toLocal8Bit().constData());
        return;
    }
    QMessageBox::information(nullptr, QStringLiteral("ЗОРЕЛ"), text);
}

// The library's progress window: it appears when the work takes more than half a second and
// its „Отказ“ stops the work. Nothing is shown when the output is written silently.
class TProgressWindow {
public:
    explicit TProgressWindow(const QString& text) {
        if (Silent())
            return;
        FDialog.emplace(text, QStringLiteral("Отказ"), 0, 100);
        FDialog->setWindowTitle(QStringLiteral("ЗОРЕЛ"));
        FDialog->setWindowModality(Qt::ApplicationModal);
        FDialog->setMinimumDuration(500);
        FDialog->setAutoClose(false);
        FDialog->setAutoReset(false);
    }
    TReportProgress Callback() {
        return [this](int done, int total) {
            if (!FDialog)
                return true;
            FDialog->setMaximum(std::max(1, total));
            FDialog->setValue(std::clamp(done, 0, std::max(1, total)));
            return !FDialog->wasCanceled();
        };
    }
    bool Canceled() const { return FDialog && FDialog->wasCanceled(); }

private:
    std::optional<QProgressDialog> FDialog;
};

TReportHeading HeadingOf(const TVar* parameters) {
    TReportHeading heading;
    heading.Title = Text(parameters, "Title");
    heading.TopText = Text(parameters, "TopText");
    heading.DownText = Text(parameters, "DownText");
    heading.Filter = Text(parameters, "Filter");
    heading.Rows = Text(parameters, "Rows");
    heading.Made = QDateTime::currentDateTime();
    heading.Operator = OperatorLogin();
    return heading;
}

TReportOptions OptionsOf(const TVar* parameters) {
    TReportOptions options;
    const QString fields = Text(parameters, "Fields");
    if (!fields.isEmpty())
        options.Fields = fields.split(QLatin1Char(','), Qt::SkipEmptyParts);
    options.KeyField = Text(parameters, "KeyField");
    options.CurrencyField = Text(parameters, "CurrencyField");
    return options;
}

std::int32_t MakeReport(const TReportTable& table, const TReportHeading& heading) {
    std::optional<TReportPrinter> printer;
    {
        TProgressWindow progress(QStringLiteral("Подготовка на справката..."));
        printer.emplace(table, heading, progress.Callback());
    }
    if (!printer->Complete())
        return 1;
    const QString forced = Forced();
    if (forced.isEmpty()) {
        printer->Preview();
        return 0;
    }
    QString error;
    TProgressWindow progress(QStringLiteral("Запис на справката..."));
    if (!printer->WritePdf(forced, &error, progress.Callback())) {
        if (!progress.Canceled())
            Report(QStringLiteral("Файлът %1 не може да бъде записан. %2").arg(forced, error));
        return 1;
    }
    return 0;
}

std::int32_t Run(TDataSet* dataSet, const QString& tempFolder, const TVar* parameters) {
    if (!dataSet) {
        Report(QStringLiteral("Няма данни за справката."));
        return 1;
    }
    const TModeInfo* info = ModeOf(parameters);
    if (!info) {
        Report(QStringLiteral("Непознат вид справка."));
        return 1;
    }
    const QString forced = Forced();
    const QString extension = QString::fromLatin1(info->Extension);
    if (!forced.isEmpty()) {
        const QString refusal = ExtensionMismatch(forced, extension, QString::fromUtf8(info->Kind));
        if (!refusal.isEmpty()) {
            Report(refusal);
            return 1;
        }
    }
    const TReportHeading heading = HeadingOf(parameters);
    const TReportTable table(*dataSet, OptionsOf(parameters));
    if (table.Columns().empty()) {
        Report(QStringLiteral("Справката няма видими полета."));
        return 1;
    }
    if (info->Mode == TMode::Report)
        return MakeReport(table, heading);
    const QString file = OutputFile(heading.TitleLine(), info->Extension);
    QString error;
    TProgressWindow progress(info->Mode == TMode::Document
                                 ? QStringLiteral("Запис на документа...")
                                 : QStringLiteral("Запис на електронната таблица..."));
    const bool written =
        info->Mode == TMode::Document
            ? WriteReportDocument(table, heading, file, &error, progress.Callback())
            : WriteReportWorkbook(table, heading, file, tempFolder, &error, progress.Callback());
    if (!written) {
        if (!progress.Canceled())
            Report(QStringLiteral("Файлът %1 не може да бъде записан. %2").arg(file, error));
        return 1;
    }
    Open(file, *info);
    return 0;
}

} // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t
Potrebitelski_merdol(bool, const char*, const char* tempFolder, const char*, std::int32_t,
                     TDataSet* dataSet, std::int32_t, std::int32_t*, const char*, const char*,
                     double, double, std::int32_t, const TVar* parameters) {
    try {
        return Run(dataSet, tempFolder ? QString::fromLocal8Bit(tempFolder) : QString(),
                   parameters);
    } catch (const std::bad_alloc&) {
        Report(QStringLiteral("Няма достатъчно памет за справката."));
    } catch (const std::exception& e) {
        Report(QString::fromLocal8Bit(e.what()));
    }
    return 1;
}

// The declaration both sides share must match the definition.
static_assert(std::is_same_v<decltype(&Potrebitelski_merdol), TPotrebitelskiMerdol>);
