// The grid's bulk operations over an order table of 100,000 rows in a SQLite file: F9 and
// Ctrl+F6 over 10,000 marked rows and Alt+F5 over a 10,000-row block, each run by the grid in one
// transaction, beside the same loop of single autocommitted statements (over 1,000 rows: each
// commit waits for the disk), and the column sum over every row.
#include <QApplication>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

#include "components/grid/KelDBGrid.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr int RowCount = 100000;
constexpr int MarkedCount = 10000;
constexpr int AutocommitCount = 1000;

// A fresh order table of RowCount rows, shown in a grid with its own marking.
struct TOrderGrid {
    TOrderGrid() {
        Db.SetPath(Dir.path());
        Table.Database = &Db;
        Table.TableName = "Orders";
        Table.FieldDefs = {{"ID", TFieldType::ftAutoInc},    {"F3", TFieldType::ftDate},
                           {"F4", TFieldType::ftString, 35}, {"F5", TFieldType::ftString, 22},
                           {"F9", TFieldType::ftFloat},      {"F12", TFieldType::ftString, 70}};
        Table.CreateTable();
        Table.Open();
        Table.DisableControls();
        {
            TTransaction fill(Db);
            for (int i = 1; i <= RowCount; ++i) {
                Table.Append();
                Table.FieldByName("F3")->SetAsDate(QDate(2026, 1, 1).addDays(i % 300));
                Table.FieldByName("F4")->SetAsString(QString::fromUtf8("Получател %1").arg(i));
                Table.FieldByName("F5")->SetAsString("BG80BNBG96611020345678");
                Table.FieldByName("F9")->SetAsFloat((i % 100000) / 100.0);
                Table.FieldByName("F12")->SetAsString(QString::fromUtf8("Основание %1").arg(i));
                Table.Post();
            }
            fill.Commit();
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
    ~TOrderGrid() { delete Grid; }

    // Marks every tenth row, count rows in all.
    void MarkEveryTenth(int count) {
        Grid->ClearMarks();
        Table.First();
        for (int i = 0; i < count; ++i) {
            Grid->SelectedRows().SetCurrentRowSelected(true);
            Table.MoveBy(10);
        }
        Table.First();
    }
    std::vector<TBookmark> Marked() {
        std::vector<TBookmark> marks;
        for (int i = 0; i < Grid->SelectedRows().Count(); ++i)
            marks.push_back(Grid->SelectedRows().Items(i));
        return marks;
    }

    QTemporaryDir Dir;
    TDatabase Db{"ZOREL"};
    TTable Table;
    TDataSource Source{&Table};
    QWidget Window;
    TKelDBGrid* Grid = nullptr;
};

void Check(benchmark::State& state, bool ok, const char* what) {
    if (!ok)
        state.SkipWithError(what);
}

void BM_F9DuplicatesMarkedRows_OneTransaction(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TOrderGrid g;
        g.MarkEveryTenth(MarkedCount);
        state.ResumeTiming();
        g.Grid->FillRowBuffer();
        g.Grid->AppendRowBuffer();
        state.PauseTiming();
        Check(state, g.Table.RecordCount() == RowCount + MarkedCount, "rows not appended");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * MarkedCount);
}

void BM_DuplicateMarkedRows_Autocommitted(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TOrderGrid g;
        g.MarkEveryTenth(AutocommitCount);
        const std::vector<TBookmark> marks = g.Marked();
        state.ResumeTiming();
        g.Table.DisableControls();
        for (const TBookmark& mark : marks) {
            g.Table.GotoBookmark(mark);
            std::vector<QVariant> values;
            for (const auto& field : g.Table.Fields())
                values.push_back(field->Value());
            g.Table.Append();
            for (int i = 1; i < g.Table.FieldCount(); ++i)
                g.Table.FieldByIndex(i)->SetValue(values[std::size_t(i)]);
            g.Table.Post();
        }
        g.Table.EnableControls();
        state.PauseTiming();
        Check(state, g.Table.RecordCount() == RowCount + AutocommitCount, "rows not appended");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * AutocommitCount);
}

void BM_CtrlF6DeletesMarkedRows_OneTransaction(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TOrderGrid g;
        g.MarkEveryTenth(MarkedCount);
        state.ResumeTiming();
        g.Grid->DeleteSelection();
        state.PauseTiming();
        Check(state, g.Table.RecordCount() == RowCount - MarkedCount, "rows not deleted");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * MarkedCount);
}

void BM_DeleteMarkedRows_Autocommitted(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TOrderGrid g;
        g.MarkEveryTenth(AutocommitCount);
        const std::vector<TBookmark> marks = g.Marked();
        state.ResumeTiming();
        g.Table.DisableControls();
        for (const TBookmark& mark : marks) {
            g.Table.GotoBookmark(mark);
            g.Table.Delete();
        }
        g.Table.EnableControls();
        state.PauseTiming();
        Check(state, g.Table.RecordCount() == RowCount - AutocommitCount, "rows not deleted");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * AutocommitCount);
}

// The block: column F4 of rows 20,001 .. 20,000 + count.
void SetBlock(TOrderGrid& g, int count) {
    g.Grid->SetSelectedField(g.Table.FieldByName("F4"));
    g.Table.SetRecNo(20001);
    g.Grid->MarkBlockStart();
    g.Table.SetRecNo(20000 + count);
    g.Grid->MarkBlockEnd();
    g.Table.SetRecNo(5);
    g.Grid->CopyCell();
}

void BM_AltF5FillsBlockColumn_OneTransaction(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TOrderGrid g;
        SetBlock(g, MarkedCount);
        state.ResumeTiming();
        g.Grid->FillBlockColumn();
        state.PauseTiming();
        Check(state, g.Table.FieldByName("F4")->AsString() == QString::fromUtf8("Получател 5"),
              "block not filled");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * MarkedCount);
}

void BM_FillBlockColumn_Autocommitted(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TOrderGrid g;
        SetBlock(g, AutocommitCount);
        const QVariant value = g.Table.FieldByName("F4")->Value();
        state.ResumeTiming();
        g.Table.DisableControls();
        g.Table.SetRecNo(20001);
        for (int i = 0; i < AutocommitCount; ++i) {
            g.Table.Edit();
            g.Table.FieldByName("F4")->SetValue(value);
            g.Table.Post();
            g.Table.Next();
        }
        g.Table.EnableControls();
    }
    state.SetItemsProcessed(state.iterations() * AutocommitCount);
}

void BM_ColumnSumOfEveryRow(benchmark::State& state) {
    TOrderGrid g;
    g.Table.FieldByName("F9")->SetDisplayFormat("0.00");
    g.Grid->SetSelectedField(g.Table.FieldByName("F9"));
    for (auto _ : state) {
        QString caption, text;
        Check(state, g.Grid->ColumnSum(caption, text), "no sum");
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

BENCHMARK(BM_F9DuplicatesMarkedRows_OneTransaction)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DuplicateMarkedRows_Autocommitted)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CtrlF6DeletesMarkedRows_OneTransaction)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DeleteMarkedRows_Autocommitted)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AltF5FillsBlockColumn_OneTransaction)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FillBlockColumn_Autocommitted)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ColumnSumOfEveryRow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TDialogSeam questions; // the delete questions take their first button, Yes
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
