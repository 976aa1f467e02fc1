// The search bar over 100,000 budget orders: an in-column search that finds nothing, beside a
// plain loop that reads the same field's display text and compares it; and the all-columns
// search that finds nothing, without and with the progress window (whose longest pause between
// processed messages is reported).
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

#include "app/OrderTables.h"
#include "components/grid/KelDBGrid.h"
#include "components/search/FindFirstNextAdv.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guards.h"

namespace {

constexpr int RowCount = 100000;
const QString Missing = QStringLiteral("НЯМА ГО НИКЪДЕ");

struct TSearchSetup {
    TSearchSetup() {
        for (const TOrderField& def : OrderFields(TOrderKind::PlNarData))
            Table.AddFieldDef(QString::fromLatin1(def.Name), def.DataType, def.Size);
        Table.CreateTable();
        for (const TOrderField& def : OrderFields(TOrderKind::PlNarData)) {
            TField* field = Table.FieldByName(QString::fromLatin1(def.Name));
            field->SetDisplayLabel(QString::fromUtf8(def.DisplayLabel));
            field->SetDisplayFormat(QString::fromUtf8(def.DisplayFormat));
            field->SetVisible(def.DataType != TFieldType::ftAutoInc);
        }
        Table.Open();
        Table.DisableControls();
        for (int i = 1; i <= RowCount; ++i) {
            Table.Append();
            for (const TOrderField& def : OrderFields(TOrderKind::PlNarData)) {
                TField* field = Table.FieldByName(QString::fromLatin1(def.Name));
                switch (def.DataType) {
                case TFieldType::ftString:
                    field->SetAsString(
                        QStringLiteral("Стойност %1 %2").arg(i).arg(def.Name).left(def.Size));
                    break;
                case TFieldType::ftDate:
                    field->SetAsDate(QDate(2020, 1, 1).addDays(i % 2000));
                    break;
                case TFieldType::ftFloat:
                    field->SetAsFloat(i * 1.25);
                    break;
                default:
                    break;
                }
            }
            Table.Post();
        }
        Table.First();
        Table.EnableControls();
        auto* layout = new QVBoxLayout(&Window);
        Bar = new TFindFirstNextAdv(&Window);
        layout->addWidget(Bar);
        Grid = new TKelDBGrid(&Window);
        layout->addWidget(Grid);
        Grid->SetDataSource(&Source);
        Bar->SetDbGrid(Grid);
        Bar->SetSearchText(Missing);
        Window.resize(800, 500);
        Window.show();
        QApplication::processEvents();
        Grid->SetSelectedField(Table.FieldByName("f4"));
    }
    ~TSearchSetup() {
        delete Bar;
        delete Grid;
    }

    QWidget Window;
    TkbmMemTable Table;
    TDataSource Source{&Table};
    TKelDBGrid* Grid = nullptr;
    TFindFirstNextAdv* Bar = nullptr;
};

TSearchSetup* Setup = nullptr;

void PlainLoopInColumn(benchmark::State& state) {
    TDataSet& table = Setup->Table;
    TField* field = table.FieldByName("f4");
    for (auto _ : state) {
        int found = 0;
        TDisableControlsGuard<TDataSet> controls(table);
        for (table.First(); !table.Eof(); table.Next())
            if (field->DisplayText().contains(Missing))
                ++found;
        benchmark::DoNotOptimize(found);
    }
}

void SearchInColumnNotFound(benchmark::State& state) {
    TDialogSeam seam;
    Setup->Bar->SetShowFindForm(false);
    for (auto _ : state)
        Setup->Bar->SearchInColumn(fdFirst);
    state.counters["messages"] = double(seam.Messages().size()) / double(state.iterations());
}

void SearchAllColumnsNotFound(benchmark::State& state) {
    TDialogSeam seam;
    const bool progress = state.range(0) != 0;
    Setup->Bar->SetShowFindForm(progress);
    // A timer of 1 ms records the longest pause between its runs while the search goes on.
    qint64 longest = 0;
    QElapsedTimer clock;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { longest = std::max(longest, clock.restart()); });
    for (auto _ : state) {
        tick.start();
        clock.start();
        Setup->Bar->SearchAllColumns(fdFirst);
        tick.stop();
    }
    Setup->Bar->SetShowFindForm(false);
    if (progress)
        state.counters["longest_pause_ms"] = double(longest);
    state.counters["messages"] = double(seam.Messages().size()) / double(state.iterations());
}

BENCHMARK(PlainLoopInColumn)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(SearchInColumnNotFound)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(SearchAllColumnsNotFound)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TSearchSetup setup;
    Setup = &setup;
    benchmark::RunSpecifiedBenchmarks();
    Setup = nullptr;
    benchmark::Shutdown();
    return 0;
}
