#include "libs/tovrak/Tovrak.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>

#include "libs/tovrak/TovrakJob.h"
#include "libs/tovrak/TovrakLayout.h"
#include "libs/tovrak/TovrakPreviewBar.h"
#include "libs/tovrak/TovrakPrint.h"
#include "libs/tovrak/TovrakSettings.h"
#include "platform/base/QtTranslation.h"

namespace tovrak {

namespace {

const char* const BoxTitle = "Печат";
const char* const OutOfMemory = "Няма достатъчно памет за печата. Нищо не е отпечатано.";

// Makes a QApplication for the call when the host has no application object, with Qt's
// Bulgarian texts, and destroys it when the call ends. offscreen: nothing is to be shown (PDF
// output), so no display is needed.
class TApplicationGuard {
public:
    explicit TApplicationGuard(bool offscreen) {
        if (QCoreApplication::instance())
            return;
        static char name[] = "Tovrak";
        static char platformOption[] = "-platform";
        static char platform[] = "offscreen";
        static char* argv[] = {name, platformOption, platform, nullptr};
        static int argc = 0;
        argc = offscreen ? 3 : 1;
        FApp = std::make_unique<QApplication>(argc, argv);
        InstallQtTranslation();
    }

private:
    std::unique_ptr<QApplication> FApp;
};

bool HasWidgets() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void ReportToStderr(const QString& message) {
    std::fprintf(stderr, "Tovrak: %s\n", message.toLocal8Bit().constData());
}

// One message box when the host can show one and nothing is to go to a PDF file; stderr else.
void Report(const QString& message, bool toPdf) {
    if (toPdf || !HasWidgets()) {
        ReportToStderr(message);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(BoxTitle), message, QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText("OK");
    box.exec();
}

QString PrintToPdf(const TTovrakJob& job, const TPrintOptions& options, const QString& pdfFile) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfFile);
    SetupPrinter(printer);
    return PaintTovrakJob(job, printer, options);
}

void ShowPreview(const TTovrakJob& job, TPrintOptions options, const QString& fileName) {
    QPrinter printer(QPrinter::HighResolution);
    SetupPrinter(printer);
    QPrintPreviewDialog dialog(&printer);
    dialog.setWindowTitle(QString("Печат на нарежданията от %1").arg(fileName));
    dialog.resize(900, 1000);
    QObject::connect(
        &dialog, &QPrintPreviewDialog::paintRequested, &dialog,
        [&job, &options, &dialog](QPrinter* target) {
            try {
                // Shown when painting takes longer than half a second.
                QProgressDialog progress(
                    QString("Печат на %1 нареждания...").arg(job.Orders.size()), "Отказ", 0,
                    int(job.Orders.size() * std::max(job.Copies, 1)), &dialog);
                progress.setWindowTitle(QString::fromUtf8(BoxTitle));
                progress.setWindowModality(Qt::WindowModal);
                progress.setMinimumDuration(500);
                const QString error =
                    PaintTovrakJob(job, *target, options, [&progress](int done, int total) {
                        progress.setMaximum(total);
                        progress.setValue(done);
                        return !progress.wasCanceled();
                    });
                if (!error.isEmpty())
                    Report(error, false);
            } catch (const std::bad_alloc&) {
                Report(QString::fromUtf8(OutOfMemory), false);
            }
        });
    AddPrintChoices(dialog, options, [](const QString& message) { Report(message, false); });
    dialog.exec();
}

void PrintJob(const QString& fileName, bool toPdf);

void Print(const QString& fileName) {
    const QString pdfFile = qEnvironmentVariable("TOVRAK_PDF");
    const bool toPdf = !pdfFile.isEmpty();
    TApplicationGuard app(toPdf);
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        ReportToStderr("Печатът е невъзможен: програмата няма графично приложение.");
        return;
    }

    try {
        PrintJob(fileName, toPdf);
    } catch (const std::bad_alloc&) {
        Report(QString::fromUtf8(OutOfMemory), toPdf);
    } catch (const std::exception& e) {
        Report(QString("Печатът е прекъснат от непредвидена грешка (%1).")
                   .arg(QString::fromLocal8Bit(e.what())),
               toPdf);
    }
}

void PrintJob(const QString& fileName, bool toPdf) {
    const QString pdfFile = qEnvironmentVariable("TOVRAK_PDF");
    TJobResult read = ReadTovrakJob(fileName);
    if (const QString* error = std::get_if<QString>(&read)) {
        Report(*error, toPdf);
        return;
    }
    const TTovrakJob& job = std::get<TTovrakJob>(read);
    const auto chosen = OptionsFromEnvironment();
    if (const QString* error = std::get_if<QString>(&chosen)) {
        Report(*error, toPdf);
        return;
    }
    const TPrintOptions& options = std::get<TPrintOptions>(chosen);
    for (const QString& error : {CheckJobFields(job, fileName), CheckJobPrintable(job, fileName)})
        if (!error.isEmpty()) {
            Report(error, toPdf);
            return;
        }

    if (toPdf) {
        if (const QString error = PrintToPdf(job, options, pdfFile); !error.isEmpty())
            Report(error, toPdf);
    } else if (!HasWidgets()) {
        ReportToStderr("Прегледът за печат е невъзможен: програмата няма приложение с прозорци.");
    } else {
        ShowPreview(job, options, fileName);
    }
}

} // namespace

} // namespace tovrak

extern "C" void PrintStandartTovrak(const char* fileName) {
    try {
        tovrak::Print(fileName ? QFile::decodeName(fileName) : QString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Tovrak: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Tovrak: непредвидена грешка при печат\n");
    }
}
