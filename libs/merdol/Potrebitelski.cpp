// The entry point: reads the mode and the texts of the parameter list and makes the report, the
// document or the spreadsheet from the dataset.
#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>
#include <cstdio>
#include <exception>
#include <type_traits>

#include "libs/merdol/Merdol.h"
#include "libs/merdol/ReportDocument.h"
#include "libs/merdol/ReportPrinter.h"
#include "libs/merdol/ReportTable.h"
#include "libs/merdol/ReportWorkbook.h"

namespace {

enum class TMode { None, Report, Document, Workbook };

TMode ModeOf(const TVar* parameters) {
    if (TMasVar::Has(parameters, "directspravka"))
        return TMode::Report;
    if (TMasVar::Has(parameters, "directredactor"))
        return TMode::Document;
    if (TMasVar::Has(parameters, "directecxel"))
        return TMode::Workbook;
    return TMode::None;
}

QString Text(const TVar* parameters, const char* name) {
    const char* value = TMasVar::Find(parameters, name);
    return value ? QString::fromUtf8(value) : QString();
}

// Where a document or workbook goes: MERDOL_OUTPUT, else the user's documents folder, ZOREL/,
// under a name made of the report's title and the time.
QString OutputFile(const QString& title, const char* extension) {
    const QString forced = qEnvironmentVariable("MERDOL_OUTPUT");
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
    if (!qEnvironmentVariable("MERDOL_OUTPUT").isEmpty() || !QApplication::instance()) {
        std::fprintf(stderr, "merdol: %s\n", text.toLocal8Bit().constData());
        return;
    }
    QMessageBox::critical(nullptr, QStringLiteral("ЗОРЕЛ"), text);
}

void Open(const QString& file) {
    if (qEnvironmentVariable("MERDOL_OUTPUT").isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

std::int32_t Run(TDataSet* dataSet, const QString& tempFolder, const TVar* parameters) {
    if (!dataSet) {
        Report(QStringLiteral("Няма данни за справката."));
        return 1;
    }
    const TMode mode = ModeOf(parameters);
    const QString top = Text(parameters, "TopText");
    const QString down = Text(parameters, "DownText");
    const TReportTable table(*dataSet);
    QString error;
    switch (mode) {
    case TMode::None:
        Report(QStringLiteral("Непознат вид справка."));
        return 1;
    case TMode::Report: {
        const TReportPrinter printer(table, top, down);
        const QString forced = qEnvironmentVariable("MERDOL_OUTPUT");
        if (forced.isEmpty()) {
            printer.Preview();
            return 0;
        }
        if (!printer.WritePdf(forced)) {
            Report(QStringLiteral("Файлът %1 не може да бъде записан.").arg(forced));
            return 1;
        }
        return 0;
    }
    case TMode::Document: {
        const QString file = OutputFile(top, "odt");
        if (!WriteReportDocument(table, top, down, file, &error)) {
            Report(QStringLiteral("Документът %1 не може да бъде записан. %2").arg(file, error));
            return 1;
        }
        Open(file);
        return 0;
    }
    case TMode::Workbook: {
        const QString file = OutputFile(top, "xlsx");
        if (!WriteReportWorkbook(table, top, file, tempFolder, &error)) {
            Report(error);
            return 1;
        }
        Open(file);
        return 0;
    }
    }
    return 1;
}

} // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t
Potrebitelski_merdol(bool, const char*, const char* tempFolder, const char*, std::int32_t,
                     TDataSet* dataSet, std::int32_t, std::int32_t*, const char*, const char*,
                     double, double, std::int32_t, const TVar* parameters) {
    try {
        return Run(dataSet, tempFolder ? QString::fromLocal8Bit(tempFolder) : QString(),
                   parameters);
    } catch (const std::exception& e) {
        Report(QString::fromLocal8Bit(e.what()));
    }
    return 1;
}

// The declaration both sides share must match the definition.
static_assert(std::is_same_v<decltype(&Potrebitelski_merdol), TPotrebitelskiMerdol>);
