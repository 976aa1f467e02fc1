// The lookup edit's drop-down list over 10,000 distinct recipients read by a query: opening it
// with a typed character, and narrowing it by each further character, typed as the operator
// types.
#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

#include "components/grid/KelDBGrid.h"
#include "components/lookup/KelEdit.h"
#include "components/lookup/UCompCN.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace {

constexpr int RecipientCount = 10000;
// Typed after the first character: two words, lower case, two blanks between them.
const QString Narrowing = QString::fromUtf8("олучател 7  софия");

struct TLookupSetup {
    TLookupSetup() {
        Database.SetPath(Folder.path());
        Database.Execute("CREATE TABLE Orders (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                         "F4 VARCHAR(26))");
        const char* towns[] = {"София", "Пловдив", "Варна", "Бургас", "Русе"};
        Database.Execute("BEGIN");
        for (int i = 1; i <= RecipientCount; ++i)
            Database.Execute(QString::fromUtf8("INSERT INTO Orders (F4) VALUES ('Получател %1 %2')")
                                 .arg(i)
                                 .arg(QString::fromUtf8(towns[i % 5])));
        Database.Execute("COMMIT");
        Recipients.Database = &Database;
        Recipients.SQL = QStringList{"select F4 from Orders", "union", "select F4 from Orders"};
        Recipients.Open();
        Edit = new TKelEdit(&Window);
        Edit->resize(220, 22);
        Edit->SetDataSource(&Source);
        Edit->SetShowGridOnKeyDown(true);
        Edit->SetChoiseNew(true);
        Window.resize(500, 300);
        Window.show();
        QApplication::processEvents();
    }
    ~TLookupSetup() { delete Edit; }

    static void TypeInto(QWidget* target, QChar c) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
    void Open() { TypeInto(Edit->EditBox(), QChar(0x043F)); } // п
    void Close() {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(Edit->DropDown()->DBGrid1, &escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    QTemporaryDir Folder;
    TDatabase Database;
    TQuery Recipients;
    TDataSource Source{&Recipients};
    QWidget Window;
    TKelEdit* Edit = nullptr;
};

// Made on first use, freed before the application object goes.
std::unique_ptr<TLookupSetup> TheSetup;

TLookupSetup& Setup() {
    if (!TheSetup)
        TheSetup = std::make_unique<TLookupSetup>();
    return *TheSetup;
}

void BM_OpenListWithTypedCharacter(benchmark::State& state) {
    TLookupSetup& s = Setup();
    for (auto _ : state) {
        s.Open();
        state.PauseTiming();
        if (!s.Edit->DropDown() || s.Recipients.RecordCount() != RecipientCount)
            state.SkipWithError("the list did not open over every recipient");
        s.Close();
        state.ResumeTiming();
    }
}

void BM_NarrowOpenListPerTypedCharacter(benchmark::State& state) {
    TLookupSetup& s = Setup();
    for (auto _ : state) {
        state.PauseTiming();
        s.Open();
        QWidget* grid = s.Edit->DropDown()->DBGrid1;
        state.ResumeTiming();
        for (QChar c : Narrowing)
            TLookupSetup::TypeInto(grid, c);
        state.PauseTiming();
        // "Получател 7…" in София: every fifth of the numbers holding a 7.
        if (s.Recipients.RecordCount() == 0 || s.Recipients.RecordCount() > RecipientCount / 5)
            state.SkipWithError("the list was not narrowed");
        s.Close();
        state.ResumeTiming();
    }
    // Per character: the CPU time of one iteration divided by the characters typed.
    state.counters["per_character"] =
        benchmark::Counter(double(Narrowing.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

BENCHMARK(BM_OpenListWithTypedCharacter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NarrowOpenListPerTypedCharacter)->Unit(benchmark::kMillisecond);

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
