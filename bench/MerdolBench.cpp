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
#include <vector>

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

// The budget list as the grid shows it: 28 columns of texts, IBANs, dates with month names and
// amounts in two currencies.
void Fill(TkbmMemTable& table, int rows) {
    using enum TFieldType;
    const struct {
        const char* Name;
        TFieldType Type;
        const char* Label;
        const char* Format;
    } fields[] = {
        {"f0", ftString, "До", ""},
        {"f1", ftString, "Клон", ""},
        {"f2", ftString, "Адрес", ""},
        {"f3", ftDate, "Дата", "dd MMMM yyyy"},
        {"f4", ftString, "Получател", ""},
        {"f5", ftString, "IBAN получател", ""},
        {"f6", ftString, "BIC получател", ""},
        {"f7", ftString, "Банка получател", ""},
        {"f8", ftString, "Вид плащане", ""},
        {"f9", ftString, "Вид валута", ""},
        {"f10", ftFloat, "Сума", "0.00"},
        {"f11", ftString, "Основание за плащане", ""},
        {"f12", ftString, "Още пояснения", ""},
        {"f13", ftString, "Вид и номер на документа", ""},
        {"f14", ftDate, "Дата на документа", "ddmmyyyy"},
        {"f15", ftDate, "Период от", "ddmmyyyy"},
        {"f16", ftDate, "Период до", "ddmmyyyy"},
        {"f17", ftString, "Задължено лице", ""},
        {"f18", ftString, "Булстат", ""},
        {"f19", ftString, "ЕГН задълж.лице", ""},
        {"f20", ftString, "ЛНЧ задълж. лице", ""},
        {"f21", ftString, "Наредител", ""},
        {"f22", ftString, "IBAN наредител", ""},
        {"f23", ftString, "BIC наредител", ""},
        {"f24", ftString, "Платежна система", ""},
        {"f25", ftString, "Такси", ""},
        {"f26", ftDate, "Дата на изпълнение", "ddmmyy"},
        {"f27", ftString, "Вид плащане", ""},
    };
    for (const auto& f : fields)
        table.AddFieldDef(f.Name, f.Type);
    table.CreateTable();
    table.Open();
    std::vector<TField*> field;
    for (const auto& f : fields) {
        field.push_back(table.FieldByName(f.Name));
        field.back()->SetDisplayLabel(QString::fromUtf8(f.Label));
        field.back()->SetDisplayFormat(f.Format);
    }
    table.DisableControls();
    for (int i = 0; i < rows; ++i) {
        table.Append();
        for (std::size_t c = 0; c < field.size(); ++c) {
            if (fields[c].Type == ftDate)
                field[c]->SetAsDate(QDate(2026, 1, 1).addDays((i + int(c)) % 365));
            else if (fields[c].Type == ftFloat)
                field[c]->SetAsFloat(10.0 + i % 1000 * 1.25);
            else if (c == 5 || c == 22)
                field[c]->SetAsString(
                    QStringLiteral("BG80BNBG9661102034%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
            else if (c == 9)
                field[c]->SetAsString(i % 3 ? "EUR" : "BGN");
            else
                field[c]->SetAsString(QStringLiteral("%1 %2 ООД")
                                          .arg(QString::fromUtf8(fields[c].Label))
                                          .arg(i % 977));
        }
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
        const TReportTable report(table, {{}, "f4", "f9"});
        QString error;
        if (!WriteReportWorkbook(report, Heading(), dir.filePath("b.xlsx"), dir.path(), &error))
            state.SkipWithError(error.toStdString().c_str());
        peak = std::max(peak, ResidentKb());
    }
    state.counters["rows"] = double(state.range(0));
    state.counters["grown_kB"] = double(peak - before);
}
BENCHMARK(BM_Workbook)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Document(benchmark::State& state) {
    TkbmMemTable table;
    Fill(table, int(state.range(0)));
    QTemporaryDir dir;
    const long before = ResidentKb();
    ResetPeak();
    for (auto _ : state) {
        const TReportTable report(table, {{}, "f4", "f9"});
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
        const TReportTable report(table, {{}, "f4", "f9"});
        const TReportPrinter printer(report, Heading());
        QString error;
        if (!printer.WritePdf(dir.filePath("r.pdf"), &error))
            state.SkipWithError(error.toStdString().c_str());
    }
    state.counters["rows"] = double(state.range(0));
    state.counters["peak_kB"] = double(PeakKb() - before);
}
BENCHMARK(BM_ReportPdf)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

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
BENCHMARK(BM_ReportPdfBefore)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
