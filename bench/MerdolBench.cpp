// The reports library's outputs over many orders: the spreadsheet of 100,000 budget orders
// (memory must not grow with the rows: libxlsxwriter writes in constant-memory mode) and the
// report of 1,000 rows.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <string>

#include "libs/merdol/ReportPrinter.h"
#include "libs/merdol/ReportTable.h"
#include "libs/merdol/ReportWorkbook.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"

namespace {

// The resident set of this process in kB.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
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
        if (!WriteReportWorkbook(report, "Плащания", dir.filePath("b.xlsx"), dir.path(), &error))
            state.SkipWithError(error.toStdString().c_str());
        peak = std::max(peak, ResidentKb());
    }
    state.counters["rows"] = double(state.range(0));
    state.counters["grown_kB"] = double(peak - before);
}
BENCHMARK(BM_Workbook)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The report of 1,000 rows painted whole, as the print preview paints it before it appears.
void BM_ReportPaint(benchmark::State& state) {
    TkbmMemTable table;
    Fill(table, int(state.range(0)));
    QTemporaryDir dir;
    for (auto _ : state) {
        const TReportTable report(table);
        const TReportPrinter printer(report, "Плащания", QString());
        if (!printer.WritePdf(dir.filePath("r.pdf")))
            state.SkipWithError("the report was not written");
    }
}
BENCHMARK(BM_ReportPaint)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
