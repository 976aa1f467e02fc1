// The reports library's outputs over many orders: the spreadsheet and the document of 100,000
// budget orders (memory must not grow with the rows: both are written as they go), and the PDF
// report of 100,000 orders beside the report as it was laid out before (the baseline in
// tools/LegacyReportPrinter), in the same run: time, the peak of memory it took and the ratio.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "bench/tools/LegacyReportPrinter.h"
#include "libs/merdol/ReportDocument.h"
#include "libs/merdol/ReportPrinter.h"
#include "libs/merdol/ReportTable.h"
#include "libs/merdol/ReportWorkbook.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"

namespace {

// A line of /proc/self/status in kB: VmRSS (resident now) or VmHWM (its peak).
long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::strlen(key)));
    return 0;
}

long ResidentKb() {
    return StatusKb("VmRSS:");
}

// Starts a new peak of the resident set (Linux: writing 5 to clear_refs resets VmHWM).
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

long PeakKb() {
    return StatusKb("VmHWM:");
}

TReportHeading Heading() {
    TReportHeading heading;
    heading.Title = QStringLiteral("Бюджетни платежни нареждания");
    heading.Made = QDateTime::currentDateTime();
    heading.Operator = QStringLiteral("bench");
    return heading;
}

void Fill(TkbmMemTable& table, int rows) {
    table.AddFieldDef("f4", TFieldType::ftString, 26);
    table.AddFieldDef("f5", TFieldType::ftString, 22);
    table.AddFieldDef("f3", TFieldType::ftDate);
    table.AddFieldDef("f10", TFieldType::ftFloat);
    table.AddFieldDef("f11", TFieldType::ftString, 35);
    table.CreateTable();
    table.Open();
    table.FieldByName("f4")->SetDisplayLabel("Получател");
    table.FieldByName("f5")->SetDisplayLabel("IBAN получател");
    table.FieldByName("f3")->SetDisplayLabel("Дата");
    table.FieldByName("f3")->SetDisplayFormat("dd.mm.yyyy");
    table.FieldByName("f10")->SetDisplayLabel("Сума");
    table.FieldByName("f10")->SetDisplayFormat("0.00");
    table.FieldByName("f11")->SetDisplayLabel("Основание за плащане");
    table.DisableControls();
    for (int i = 0; i < rows; ++i) {
        table.Append();
        table.FieldByName("f4")->SetAsString(QStringLiteral("Получател %1").arg(i % 977));
        table.FieldByName("f5")->SetAsString(
            QStringLiteral("BG80BNBG9661102034%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
        table.FieldByName("f3")->SetAsDate(QDate(2026, 1, 1).addDays(i % 365));
        table.FieldByName("f10")->SetAsFloat(10.0 + i % 1000 * 1.25);
        table.FieldByName("f11")->SetAsString(QStringLiteral("Плащане по фактура %1").arg(i));
        table.Post();
    }
    table.EnableControls();
    table.First();
}

void BM_Workbook(benchmark::State& state) {
    TkbmMemTable table;
    Fill(table, int(state.range(0)));
    QTemporaryDir dir;
    const long before = ResidentKb();
    long peak = before;
    for (auto _ : state) {
        const TReportTable report(table);
        QString error;
        if (!WriteReportWorkbook(report, Heading(), dir.filePath("b.xlsx"), dir.path(), &error))
            state.SkipWithError(error.toStdString().c_str());
        peak = std::max(peak, ResidentKb());
    }
    state.counters["rows"] = double(state.range(0));
    state.counters["grown_kB"] = double(peak - before);
}
BENCHMARK(BM_Workbook)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Document(benchmark::State& state) {
    TkbmMemTable table;
    Fill(table, int(state.range(0)));
    QTemporaryDir dir;
    const long before = ResidentKb();
    ResetPeak();
    for (auto _ : state) {
        const TReportTable report(table);
        QString error;
        if (!WriteReportDocument(report, Heading(), dir.filePath("d.odt"), &error))
            state.SkipWithError(error.toStdString().c_str());
    }
    state.counters["rows"] = double(state.range(0));
    state.counters["grown_kB"] = double(PeakKb() - before);
}
BENCHMARK(BM_Document)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The PDF report of many rows, as it is and as it was, on the same table in the same run.
// peak_kB is the most this process held while writing it, over what it held before.
void BM_ReportPdf(benchmark::State& state) {
    TkbmMemTable table;
    Fill(table, int(state.range(0)));
    QTemporaryDir dir;
    const long before = ResidentKb();
    ResetPeak();
    for (auto _ : state) {
        const TReportTable report(table);
        const TReportPrinter printer(report, Heading());
        QString error;
        if (!printer.WritePdf(dir.filePath("r.pdf"), &error))
            state.SkipWithError(error.toStdString().c_str());
    }
    state.counters["rows"] = double(state.range(0));
    state.counters["peak_kB"] = double(PeakKb() - before);
}
BENCHMARK(BM_ReportPdf)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReportPdfBefore(benchmark::State& state) {
    TkbmMemTable table;
    Fill(table, int(state.range(0)));
    QTemporaryDir dir;
    const long before = ResidentKb();
    ResetPeak();
    for (auto _ : state) {
        const TLegacyReportTable report(table);
        const TLegacyReportPrinter printer(report, "Бюджетни платежни нареждания", QString());
        if (!printer.WritePdf(dir.filePath("r.pdf")))
            state.SkipWithError("the report was not written");
    }
    state.counters["rows"] = double(state.range(0));
    state.counters["peak_kB"] = double(PeakKb() - before);
}
BENCHMARK(BM_ReportPdfBefore)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
