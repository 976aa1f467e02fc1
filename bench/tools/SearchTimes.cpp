// Times the search bar and the column sum on the budget list of a data folder of the program (as
// the whole-program benchmark makes it), with the limit beside each in the same run:
//   SearchTimes FOLDER
// The search bar over all columns and in the recipient column, for a text found nowhere, with the
// progress window shown and the longest pause of the event loop; the loop over the records that
// the bar ran before; SQLite's instr() over the same columns; an interrupt a while after the
// start and how long it took to answer. The Ctrl+1 sum of „Сума“, the loop over the records it
// ran before, and sum() in SQLite. The recipient list by the indexes and as the union read it.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>

#include "app/OrderTables.h"
#include "components/grid/KelDBGrid.h"
#include "components/grid/KelDBGridWork.h"
#include "components/search/FindFirstNextAdv.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guards.h"

namespace {

using TClock = std::chrono::steady_clock;

double Ms(TClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Runs a step with a timer of 1 ms going; prints its time and the longest pause between the
// timer's runs (how long the window stands still), or only the time for a step that processes
// no events.
template <class F> double Time(const char* name, bool events, F&& step) {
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
    if (events)
        std::printf("%-46s %8.0f ms   longest pause %6lld ms\n", name, ms,
                    (long long)std::max(longest, clock.elapsed()));
    else
        std::printf("%-46s %8.0f ms\n", name, ms);
    return ms;
}

// A statement of its own connection to the file, stepped to its end.
void Sqlite(const char* name, const QString& file, const QString& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    const auto start = TClock::now();
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::printf("%-46s %s\n", name, sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    QString result;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    std::printf("%-46s %8.0f ms   (%s)\n", name, Ms(TClock::now() - start),
                result.toUtf8().constData());
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString file = folder + QStringLiteral("/tables.sqlite");
    TDatabase db(QStringLiteral("bench"));
    db.SetPath(folder);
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
    std::printf("orders: %d\n", list.RecordCount());

    const QString missing = QStringLiteral("НЯМА ГО НИКЪДЕ");
    std::vector<TField*> visible;
    QString instrAll;
    for (int i = 0; i < grid->Columns().Count(); ++i) {
        if (!grid->Columns()[i]->Visible())
            continue;
        TField* field = list.FieldByName(grid->Columns()[i]->FieldName);
        visible.push_back(field);
        instrAll += (instrAll.isEmpty() ? QString() : QStringLiteral(" or ")) + "instr(" +
                    field->FieldName() + ", '" + missing + "') > 0";
    }
    TDialogSeam seam;
    bar->SetSearchText(missing);
    bar->SetShowFindForm(true);

    // The search over all columns.
    bar->SetKindFind(kfAll);
    Time("search bar, all columns, none", true, [&] { bar->SearchAllColumns(fdFirst); });
    Time("  before: the loop over the records", false, [&] {
        bar->PrepareSearchText();
        TDisableControlsGuard<TDataSet> controls(list);
        TRememberRecord remember(list);
        [[maybe_unused]] int found = 0; // the work itself is what is timed
        for (list.First(); !list.Eof(); list.Next())
            for (TField* field : visible)
                found += bar->Matches(TFindFirstNextAdv::CellText(field)) ? 1 : 0;
    });
    Sqlite("  limit: sqlite3 instr over the same columns", file,
           "select count(*) from PlNarData where " + instrAll);

    // In the recipient's column.
    bar->SetKindFind(kfInCol);
    grid->SetSelectedField(list.FieldByName(QStringLiteral("F4")));
    Time("search bar, column Получател, none", true, [&] { bar->SearchInColumn(fdFirst); });
    Time("  before: the loop over the records", false, [&] {
        bar->PrepareSearchText();
        TDisableControlsGuard<TDataSet> controls(list);
        TRememberRecord remember(list);
        TField* field = list.FieldByName(QStringLiteral("F4"));
        [[maybe_unused]] int found = 0; // the work itself is what is timed
        for (list.First(); !list.Eof(); list.Next())
            found += bar->Matches(TFindFirstNextAdv::CellText(field)) ? 1 : 0;
    });
    Sqlite("  limit: sqlite3 instr over F4", file,
           "select count(*) from PlNarData where instr(F4, '" + missing + "') > 0");

    // An interrupt 300 ms after the start.
    bar->SetKindFind(kfAll);
    TClock::time_point interruptedAt;
    QTimer::singleShot(300, [&] {
        interruptedAt = TClock::now();
        bar->Interrupt();
    });
    const auto searchStart = TClock::now();
    bar->SearchAllColumns(fdFirst);
    const auto searchEnd = TClock::now();
    if (interruptedAt > searchStart)
        std::printf("%-46s %8.0f ms\n", "interrupt at 300 ms: answered after",
                    Ms(searchEnd - interruptedAt));
    else
        std::printf("%-46s %8.0f ms, before the interrupt\n", "interrupt at 300 ms: search ended",
                    Ms(searchEnd - searchStart));

    // Ctrl+1 over all rows of „Сума“.
    grid->SetSelectedField(list.FieldByName(QStringLiteral("F10")));
    QString caption, text;
    Time("Ctrl+1 sum of Сума", false, [&] { grid->ColumnSum(caption, text); });
    std::printf("%-46s %s\n", "  its result", text.toUtf8().constData());
    Time("  before: the loop over the records", false, [&] {
        TDisableControlsGuard<TDataSet> controls(list);
        TRememberRecord remember(list);
        TField* field = list.FieldByName(QStringLiteral("F10"));
        [[maybe_unused]] double sum = 0; // the work itself is what is timed
        for (list.First(); !list.Eof(); list.Next())
            sum += field->AsFloat();
    });
    Sqlite("  limit: sqlite3 sum(F10)", file, "select sum(F10) from PlNarData");

    // The recipient list of the three tables (the program makes its indexes at start).
    CreateOrderIndexes(db);
    for (const bool indexed : {true, false}) {
        TQuery recipients;
        recipients.Database = &db;
        recipients.SQL =
            indexed ? RecipientListSql(db)
                    : QStringList{"select F4 from PlNarData", "union ", "select F4 from KrPrevData",
                                  "union", "select F4 from DirDebData"};
        Time(indexed ? "recipient list of the three tables" : "  before: the union of every F4",
             false, [&] { recipients.Open(); });
    }
    std::printf("messages shown: %d\n", int(seam.Messages().size()));
    return 0;
}
