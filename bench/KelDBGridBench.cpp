// The data grid's walks over 100,000 rows: Ctrl+A, a Shift+click range over every row and the
// column auto-fit, each driven as the operator drives it.
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

#include "components/grid/KelDBGrid.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"

namespace {

constexpr int RowCount = 100000;

struct TGridSetup {
    TGridSetup() {
        Table.AddFieldDef("N", TFieldType::ftInteger);
        Table.AddFieldDef("Name", TFieldType::ftString, 40);
        Table.AddFieldDef("Amount", TFieldType::ftFloat);
        Table.CreateTable();
        Table.Open();
        Table.DisableControls();
        for (int i = 1; i <= RowCount; ++i) {
            Table.Append();
            Table.FieldByName("N")->SetAsInteger(i);
            Table.FieldByName("Name")->SetAsString(QString::fromUtf8("Получател %1").arg(i * 7));
            Table.FieldByName("Amount")->SetAsFloat(i * 1.25);
            Table.Post();
        }
        Table.First();
        Table.EnableControls();
        auto* layout = new QVBoxLayout(&Window);
        Grid = new TKelDBGrid(&Window);
        layout->addWidget(Grid);
        Grid->SetNewMultiSelect(true);
        Grid->SetDataSource(&Source);
        Window.resize(600, 400);
        Window.show();
        QApplication::processEvents();
    }
    ~TGridSetup() { delete Grid; }

    void Key(int qtKey, Qt::KeyboardModifiers modifiers, QEvent::Type type = QEvent::KeyPress) {
        QKeyEvent event(type, qtKey, modifiers);
        QApplication::sendEvent(Grid, &event);
    }
    void ClickCurrentCell() {
        const QRect cell = Grid->CellRect(Grid->Col(), Grid->Row());
        const int titles = Grid->horizontalHeader()->height();
        const QPointF at(cell.center().x(), cell.center().y() - titles);
        QWidget* viewport = Grid->viewport();
        const QPointF global = viewport->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::ShiftModifier);
        QApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            Qt::ShiftModifier);
        QApplication::sendEvent(viewport, &release);
    }

    QWidget Window;
    TkbmMemTable Table;
    TDataSource Source{&Table};
    TKelDBGrid* Grid = nullptr;
};

// Made on first use, freed before the application object goes.
std::unique_ptr<TGridSetup> TheSetup;

TGridSetup& Setup() {
    if (!TheSetup)
        TheSetup = std::make_unique<TGridSetup>();
    return *TheSetup;
}

void BM_CtrlAMarksEveryRow(benchmark::State& state) {
    TGridSetup& s = Setup();
    for (auto _ : state) {
        s.Key(Qt::Key_Control, Qt::NoModifier); // reported with Ctrl held
        s.Key(Qt::Key_A, Qt::ControlModifier);
        s.Key(Qt::Key_A, Qt::ControlModifier, QEvent::KeyRelease);
        s.Key(Qt::Key_Control, Qt::NoModifier, QEvent::KeyRelease);
        if (s.Grid->SelectedRows().Count() != RowCount)
            state.SkipWithError("not every row was marked");
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

void BM_ShiftClickRangeOverEveryRow(benchmark::State& state) {
    TGridSetup& s = Setup();
    for (auto _ : state) {
        state.PauseTiming();
        s.Grid->ClearMarks();
        s.Table.First();
        s.Grid->SelectedRows().SetCurrentRowSelected(true);
        s.Table.Last();
        QApplication::processEvents();
        state.ResumeTiming();
        s.Key(Qt::Key_Shift, Qt::NoModifier); // reported with Shift held
        s.ClickCurrentCell();
        s.Key(Qt::Key_Shift, Qt::NoModifier, QEvent::KeyRelease);
        if (s.Grid->SelectedRows().Count() != RowCount)
            state.SkipWithError("the range did not cover every row");
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

void BM_AutoFitColumnOverEveryRow(benchmark::State& state) {
    TGridSetup& s = Setup();
    TColumn* name = s.Grid->Columns()[1];
    for (auto _ : state) {
        name->SetWidth(10);
        s.Grid->AutoFitColumn(name);
        benchmark::DoNotOptimize(name->Width());
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

void BM_AutoFitFloatColumnOverEveryRow(benchmark::State& state) {
    TGridSetup& s = Setup();
    TColumn* amount = s.Grid->Columns()[2];
    s.Table.FieldByName("Amount")->SetDisplayFormat("#,##0.00");
    for (auto _ : state) {
        amount->SetWidth(10);
        s.Grid->AutoFitColumn(amount);
        benchmark::DoNotOptimize(amount->Width());
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

BENCHMARK(BM_CtrlAMarksEveryRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftClickRangeOverEveryRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoFitColumnOverEveryRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoFitFloatColumnOverEveryRow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    TheSetup.reset();
    benchmark::Shutdown();
    return 0;
}
