// The reports library's outputs over many orders: the spreadsheet and the document of 100,000
// budget orders (memory must not grow with the rows: both are written as they go), and the PDF
// report beside the report as it was laid out before (the baseline in tools/LegacyReportPrinter),
// in the same run: the time of the write and the peak of memory of a process that does only it.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/tools/LegacyReportPrinter.h"
#include "libs/merdol/ReportDocument.h"
#include "libs/merdol/ReportPrinter.h"
#include "libs/merdol/ReportTable.h"
#include "libs/merdol/ReportWorkbook.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "tests/merdol/MerdolSupport.h"

namespace {

TReportHeading Heading() {
    TReportHeading heading;
    heading.Title = QStringLiteral("Бюджетни платежни нареждания");
    heading.Made = QDateTime::currentDateTime();
    heading.Operator = QStringLiteral("bench");
    return heading;
}

// The budget list as the grid shows it: 28 columns of texts, IBANs, dates with month names and
// amounts in two currencies.
void Fill(TkbmMemTable& table, int rows) {
    const std::vector<TField*> field = zorel::test::CreateBudgetColumns(table);
    table.DisableControls();
    for (int i = 0; i < rows; ++i) {
        table.Append();
        for (std::size_t c = 0; c < field.size(); ++c) {
            if (field[c]->DataType() == TFieldType::ftDate)
                field[c]->SetAsDate(QDate(2026, 1, 1).addDays((i + int(c)) % 365));
            else if (field[c]->DataType() == TFieldType::ftFloat)
                field[c]->SetAsFloat(10.0 + i % 1000 * 1.25);
            else if (c == 5 || c == 22)
                field[c]->SetAsString(
                    QStringLiteral("BG80BNBG9661102034%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
            else if (c == 9)
                field[c]->SetAsString(i % 3 ? "EUR" : "BGN");
            else
                field[c]->SetAsString(
                    QStringLiteral("%1 %2 ООД").arg(field[c]->DisplayLabel()).arg(i % 977));
        }
        table.Post();
    }
    table.EnableControls();
    table.First();
}

// The resident set of this process now, in kB.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// One write measured in a child process of its own, so that its peak of memory is its own: the
// child fills the table, notes what it holds, writes, and tells the time; the peak is the
// child's largest resident set (the table included).
struct TChildRun {
    double Seconds = 0;
    long TableKb = 0; // resident before the write: the program and the table
    long PeakKb = 0;  // the child's largest resident set
    bool Ok = false;
};

TChildRun InChild(int rows,
                  const std::function<bool(TkbmMemTable&, const QString& folder)>& write) {
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        TkbmMemTable table;
        Fill(table, rows);
        QTemporaryDir dir;
        TChildRun run;
        run.TableKb = ResidentKb();
        QElapsedTimer timer;
        timer.start();
        run.Ok = write(table, dir.path());
        run.Seconds = double(timer.nsecsElapsed()) / 1e9;
        const ssize_t sent = ::write(channel[1], &run, sizeof run);
        _exit(sent == ssize_t(sizeof run) ? 0 : 1);
    }
    close(channel[1]);
    TChildRun run;
    const ssize_t got = read(channel[0], &run, sizeof run);
    close(channel[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (got != ssize_t(sizeof run))
        return {};
    run.PeakKb = usage.ru_maxrss;
    return run;
}

void Measured(benchmark::State& state,
              const std::function<bool(TkbmMemTable&, const QString& folder)>& write) {
    for (auto _ : state) {
        const TChildRun run = InChild(int(state.range(0)), write);
        if (!run.Ok)
            state.SkipWithError("the output was not written");
        state.SetIterationTime(run.Seconds);
        state.counters["rows"] = double(state.range(0));
        state.counters["table_MB"] = double(run.TableKb) / 1024;
        state.counters["peak_MB"] = double(run.PeakKb) / 1024;
        state.counters["write_MB"] = double(run.PeakKb - run.TableKb) / 1024;
    }
}

// write_MB is what the write itself took above the table: the spreadsheet and the document
// are written as they go, the PDF keeps the cells' texts.
void BM_Workbook(benchmark::State& state) {
    Measured(state, [](TkbmMemTable& table, const QString& folder) {
        const TReportTable report(table, {{}, "f4", "f9"});
        QString error;
        return WriteReportWorkbook(report, Heading(), folder + "/b.xlsx", folder, &error);
    });
}

void BM_Document(benchmark::State& state) {
    Measured(state, [](TkbmMemTable& table, const QString& folder) {
        const TReportTable report(table, {{}, "f4", "f9"});
        QString error;
        return WriteReportDocument(report, Heading(), folder + "/d.odt", &error);
    });
}

// The PDF report of many rows, as it is and as it was, on the same table in the same run.
void BM_ReportPdf(benchmark::State& state) {
    Measured(state, [](TkbmMemTable& table, const QString& folder) {
        const TReportTable report(table, {{}, "f4", "f9"});
        const TReportPrinter printer(report, Heading());
        QString error;
        return printer.WritePdf(folder + "/r.pdf", &error);
    });
}

void BM_ReportPdfBefore(benchmark::State& state) {
    Measured(state, [](TkbmMemTable& table, const QString& folder) {
        const TLegacyReportTable report(table);
        const TLegacyReportPrinter printer(report, "Бюджетни платежни нареждания", QString());
        return printer.WritePdf(folder + "/r.pdf");
    });
}

#define ZOREL_MEASURED(name, ...)                                                                  \
    BENCHMARK(name)->__VA_ARGS__->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
ZOREL_MEASURED(BM_Workbook, Arg(100000));
ZOREL_MEASURED(BM_Document, Arg(100000));
ZOREL_MEASURED(BM_ReportPdf, Arg(1000)->Arg(10000)->Arg(100000));
ZOREL_MEASURED(BM_ReportPdfBefore, Arg(1000)->Arg(10000)->Arg(100000));

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
