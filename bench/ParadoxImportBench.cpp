// The import of the old program's tables: 100,000 credit transfers (and as many budget orders)
// written with pxlib, then read and added to fresh order tables in one transaction.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

extern "C" {
#include <paradox.h>
}

#include "app/ParadoxImport.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "tests/paradox/ParadoxWriter.h"

namespace {

using namespace zorel::test;

void ImportOrders(benchmark::State& state) {
    const int count = int(state.range(0));
    QTemporaryDir old;
    QDir().mkpath(old.path() + "/data");
    std::vector<std::vector<QVariant>> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back(PxKrPrevRow(i, QStringLiteral("Получател %1").arg(i), i * 1.25,
                                   QDate(2020, 1, 1).addDays(i % 2000)));
    WritePxTable(old.path() + "/data/KrPrevData.DB", {PxKrPrevFields(), rows});
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home;
        qputenv("ZOREL_HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
        TDatabase db(QStringLiteral("ZOREL"));
        db.SetPath(home.path());
        for (const TOrderKindInfo& info : OrderKinds()) {
            TTable table;
            DefineEditTable(table, info.Kind, &db);
            table.CreateTable();
        }
        state.ResumeTiming();
        TParadoxImport import(db, old.path());
        const TParadoxImportReport report = import.Run();
        if (report.Imported() != count)
            state.SkipWithError("not every order was imported");
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(ImportOrders)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
