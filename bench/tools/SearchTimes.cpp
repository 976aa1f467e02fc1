// Times the search bar, the column sum, unticking a filter and the recipient list on the budget
// list of a data folder of the program (as the whole-program benchmark or `OrderBench make` makes
// it), each with its limit measured beside it in the same run:
//   SearchTimes FOLDER [RUNS]
// Each job runs RUNS times (5 unless told), each run followed by its limit (which runs once
// before, so that both find the file's pages in the page cache); a line gives the job's times,
// the limit's, the ratio of each run to the limit beside it and the bound:
//   search bar over all columns / in the recipient column, for a text found nowhere, with the
//     progress window and the longest pause of the event loop: <= 1.5x SQLite's instr() over the
//     same columns, the pause < 200 ms; an interrupt 300 ms after the start answered < 200 ms;
//   Ctrl+1 sum of „Сума“: <= 2x sum(F10) in SQLite, and the two results;
//   unticking a filter (the list opened again without it): <= 2x SQLite reading the ids;
//   the recipient list of the three tables: < 300 ms.
// The data folder is changed: the program's indexes are made when missing, as it does at start.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "app/OrderTables.h"
#include "components/grid/KelDBGrid.h"
#include "components/search/FindFirstNextAdv.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

namespace {

using TClock = std::chrono::steady_clock;

double Ms(TClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Runs a step with a timer of 1 ms going; its time, and in `pause` the longest pause between the
// timer's runs (how long the window stands still).
double Time(const std::function<void()>& step, double* pause = nullptr) {
    qint64 longest = 0;
    QElapsedTimer clock;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { longest = std::max(longest, clock.restart()); });
    tick.start();
    clock.start();
    const auto start = TClock::now();
    step();
    const double ms = Ms(TClock::now() - start);
    tick.stop();
    if (pause)
        *pause = std::max(*pause, double(std::max(longest, clock.elapsed())));
    return ms;
}

// A statement of its own connection to the file, stepped to its end: its time and the text of
// its last row's first column.
double Sqlite(const QString& file, const QString& sql, QString* result = nullptr) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    const auto start = TClock::now();
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::printf("%s: %s\n", sql.toUtf8().constData(), sqlite3_errmsg(db));
        sqlite3_close(db);
        return 0;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW)
        if (result)
            *result =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    const double ms = Ms(TClock::now() - start);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return ms;
}

// A name padded to a width in letters, as UTF-8.
std::string Padded(const QString& name, int width) {
    return name.leftJustified(width).toStdString();
}

QString Spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return QStringLiteral("%1 ms (%2-%3)")
        .arg(v[v.size() / 2], 0, 'f', 0)
        .arg(v.front(), 0, 'f', 0)
        .arg(v.back(), 0, 'f', 0);
}

// A job and its limit, run in turns after the limit ran once; prints the times, the ratio of
// each run to its limit and whether every run kept to the bound.
void Job(const char* name, int runs, double bound, const std::function<double()>& job,
         const char* limitName, const std::function<double()>& limit) {
    std::vector<double> times, limits, ratios;
    limit(); // the pages both read in the page cache first
    for (int i = 0; i < runs; ++i) {
        times.push_back(job());
        limits.push_back(limit());
        ratios.push_back(times.back() / std::max(limits.back(), 0.5));
    }
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("%-38s %-22s | %-34s %-22s | ratio %.2f-%.2f, bound %.1fx: %s\n", name,
                Spread(times).toUtf8().constData(), limitName, Spread(limits).toUtf8().constData(),
                *low, *high, bound, *high <= bound ? "kept" : "NOT kept");
}

// A job with a fixed bound in ms; a run that gives a negative time did not come to it.
void Job(const char* name, int runs, double boundMs, const std::function<double()>& job) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        if (const double ms = job(); ms >= 0)
            times.push_back(ms);
    const QString title = QString::fromUtf8(name);
    if (times.empty()) {
        std::printf("%s not reached in any run\n", Padded(title, 38).c_str());
        return;
    }
    const double worst = *std::max_element(times.begin(), times.end());
    std::printf("%s %s | %d of %d runs, bound %.0f ms: %s\n", Padded(title, 38).c_str(),
                Padded(Spread(times), 18).c_str(), int(times.size()), runs, boundMs,
                worst < boundMs ? "kept" : "NOT kept");
}

} // namespace

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 5;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString file = folder + QStringLiteral("/tables.sqlite");
    TDatabase db(QStringLiteral("bench"));
    db.SetPath(folder);
    CreateOrderIndexes(db); // as the program does at start
    TQuery list;
    list.Database = &db;
    DeclareOrderFields(list, TOrderKind::PlNarData, true);
    list.SQL = QStringList{"select * from PlNarData", "", ""};
    list.Open();

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new TFindFirstNextAdv(&window);
    layout->addWidget(bar);
    auto* grid = new TKelDBGrid(&window);
    layout->addWidget(grid);
    TDataSource source(&list);
    grid->SetDataSource(&source);
    bar->SetDbGrid(grid);
    window.resize(1200, 700);
    window.show();
    QApplication::processEvents();
    std::printf("orders: %d, runs: %d\n", list.RecordCount(), runs);

    const QString missing = QStringLiteral("НЯМА ГО НИКЪДЕ");
    QString instrAll;
    for (int i = 0; i < grid->Columns().Count(); ++i)
        if (grid->Columns()[i]->Visible())
            instrAll += (instrAll.isEmpty() ? QString() : QStringLiteral(" or ")) + "instr(" +
                        grid->Columns()[i]->FieldName + ", '" + missing + "') > 0";
    TDialogSeam seam;
    bar->SetSearchText(missing);
    bar->SetShowFindForm(true);

    // The search bar over all columns, and in the recipient's column.
    double pause = 0;
    bar->SetKindFind(kfAll);
    Job(
        "search bar, all columns, none", runs, 1.5,
        [&] { return Time([&] { bar->SearchAllColumns(fdFirst); }, &pause); },
        "sqlite3 instr, the same columns",
        [&] { return Sqlite(file, "select count(*) from PlNarData where " + instrAll); });
    bar->SetKindFind(kfInCol);
    grid->SetSelectedField(list.FieldByName(QStringLiteral("F4")));
    Job(
        "search bar, column Получател, none", runs, 1.5,
        [&] { return Time([&] { bar->SearchInColumn(fdFirst); }, &pause); }, "sqlite3 instr(F4)",
        [&] {
            return Sqlite(file,
                          "select count(*) from PlNarData where instr(F4, '" + missing + "') > 0");
        });
    std::printf("%s %.0f ms | bound 200 ms: %s\n",
                Padded(QStringLiteral("  longest pause of the window"), 38).c_str(), pause,
                pause < 200 ? "kept" : "NOT kept");

    // An interrupt 300 ms after the start.
    bar->SetKindFind(kfAll);
    Job("interrupt at 300 ms, answered after", runs, 200, [&] {
        TClock::time_point interruptedAt;
        QTimer::singleShot(300, [&] {
            interruptedAt = TClock::now();
            bar->Interrupt();
        });
        const auto start = TClock::now();
        bar->SearchAllColumns(fdFirst);
        const auto end = TClock::now();
        if (interruptedAt <= start) {
            QElapsedTimer wait;
            wait.start();
            while (wait.elapsed() < 400) // the timer must not fire into the next run
                QApplication::processEvents();
            return -1.0; // the search ended before the interrupt
        }
        return Ms(end - interruptedAt);
    });

    // Ctrl+1 over all rows of „Сума“.
    grid->SetSelectedField(list.FieldByName(QStringLiteral("F10")));
    QString caption, text, sum;
    Job(
        "Ctrl+1 sum of Сума", runs, 2.0,
        [&] { return Time([&] { grid->ColumnSum(caption, text); }); }, "sqlite3 sum(F10)",
        [&] { return Sqlite(file, "select sum(F10) from PlNarData", &sum); });
    std::printf("%s %s | sqlite3: %s\n", Padded(QStringLiteral("  its result"), 38).c_str(),
                text.toUtf8().constData(), sum.toUtf8().constData());

    // Unticking a filter: the list opened again without it.
    TQuery reopened;
    reopened.Database = &db;
    Job(
        "untick a filter (list opened again)", runs, 2.0,
        [&] {
            reopened.Close();
            reopened.SQL = QStringList{"select * from PlNarData", "where (F3 >= :Ot)", ""};
            reopened.ParamByName("Ot").SetAsDate(QDate(2024, 7, 1));
            reopened.Open();
            reopened.Close();
            reopened.SQL = QStringList{"select * from PlNarData", "", ""};
            return Time([&] { reopened.Open(); });
        },
        "SQLite reads the ids",
        [&] { return Sqlite(file, "select count(*), sum(rowid) from PlNarData"); });
    reopened.Close();

    // The recipient list of the three tables.
    Job("recipient list of the three tables", runs, 300, [&] {
        TQuery recipients;
        recipients.Database = &db;
        recipients.SQL = RecipientListSql(db);
        return Time([&] { recipients.Open(); });
    });
    std::printf("messages shown: %d\n", int(seam.Messages().size()));
    return 0;
}
