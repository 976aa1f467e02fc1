// Times the steps of the main window's lists on a data folder of the program (as the
// whole-program benchmark makes it), or on a PostgreSQL server holding the same orders, without
// the window:
//   ListTimes FOLDER [SERVER_ADDRESS]
//   ListTimes --every-column FOLDER
// opening the budget list, sorting it by an unindexed column both ways, opening it with a date
// filter and again without it, sorting it by the indexed date (with SQLite reading the ids and
// reading them in the date's order beside), and the recipient list of the three tables; with the
// longest gap between two progress calls of each step, which is how long the window would stand
// still. With --every-column: the three order lists opened as the main window opens them, each
// sorted by every column in turn, with the memory of the process after each list and at the end.
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <memory>

#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace {

using TClock = std::chrono::steady_clock;

double Ms(TClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Runs a step and prints its time.
template <class F> void Time(const char* name, TQuery& q, F&& step) {
    const auto start = TClock::now();
    step();
    const auto end = TClock::now();
    std::printf("%-34s %8.0f ms   rows %d\n", name, Ms(end - start), q.RecordCount());
}

// The process's resident memory now and at most, and what the heap holds in use and free.
void PrintMemory(const char* when) {
    QFile status(QStringLiteral("/proc/self/status"));
    QByteArray rss, hwm;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).simplified();
            if (line.startsWith("VmHWM:"))
                hwm = line.mid(6).simplified();
        }
    const struct mallinfo2 heap = mallinfo2();
    std::printf("%-34s VmRSS %s   VmHWM %s   heap in use %zu MB, free %zu MB, mapped %zu MB\n",
                when, rss.constData(), hwm.constData(), heap.uordblks >> 20, heap.fordblks >> 20,
                heap.hblkhd >> 20);
}

// The three order lists as the main window opens them, each sorted by every column.
int SortEveryColumn(TDatabase& db) {
    const char* tables[] = {"PlNarData", "KrPrevData", "DirDebData"};
    std::vector<std::unique_ptr<TQuery>> lists;
    PrintMemory("before the lists");
    for (const char* table : tables) {
        auto list = std::make_unique<TQuery>();
        list->Database = &db;
        list->SQL = QStringList{QStringLiteral("select * from ") + table, QString(), QString()};
        const QString name = QStringLiteral("open ") + table;
        Time(name.toUtf8().constData(), *list, [&] { list->Open(); });
        for (const auto& field : list->Fields()) {
            const QString step = QStringLiteral("  sort by ") + field->FieldName();
            Time(step.toUtf8().constData(), *list,
                 [&] { list->Reorder(QStringLiteral("order by ") + field->FieldName()); });
        }
        PrintMemory((QStringLiteral("after sorting ") + table).toUtf8().constData());
        lists.push_back(std::move(list));
    }
    PrintMemory("at the end");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--every-column") {
        TDatabase db(QStringLiteral("bench"));
        db.SetPath(QString::fromLocal8Bit(argv[2]));
        return SortEveryColumn(db);
    }
    if (argc != 2 && argc != 3) {
        std::fprintf(
            stderr,
            "usage: %s DATA_FOLDER [SERVER_ADDRESS]\n       %s --every-column DATA_FOLDER\n",
            argv[0], argv[0]);
        return 2;
    }
    TDatabase db(QStringLiteral("bench"));
    db.SetPath(QString::fromLocal8Bit(argv[1]));
    if (argc == 3)
        db.SetUrl(QString::fromLocal8Bit(argv[2]));
    TQuery list;
    list.Database = &db;
    list.SQL = QStringList{"select * from PlNarData", "", ""};
    Time("open the budget list", list, [&] { list.Open(); });
    Time("sort by F11", list, [&] { list.Reorder("order by F11"); });
    Time("sort by F11 desc", list, [&] { list.Reorder("order by F11 desc"); });
    Time("sort by F13", list, [&] { list.Reorder("order by F13"); });
    list.Close();
    list.SQL = QStringList{"select * from PlNarData", "where (F3 >= :Ot)", ""};
    list.ParamByName("Ot").SetAsDate(QDate(2024, 7, 1));
    Time("open with a date filter", list, [&] { list.Open(); });
    // Unticking the filter: all rows again; a title click on the indexed „Дата“.
    list.Close();
    list.SQL = QStringList{"select * from PlNarData", "", ""};
    Time("open again without the filter", list, [&] { list.Open(); });
    Time("sort by F3 (indexed)", list, [&] { list.Reorder("order by F3"); });
    Time("sort by F3 desc (indexed)", list, [&] { list.Reorder("order by F3 desc"); });
    list.Close();
    // The limits: SQLite reading the ids, and its ordered read by the index, on the connection.
    TQuery ids;
    ids.Database = &db;
    ids.SQL = QStringList{"select count(*), sum(rowid) from PlNarData"};
    Time("  limit: SQLite reads the ids", ids, [&] { ids.Open(); });
    ids.Close();
    ids.SQL = QStringList{"select count(*), sum(k) from (select rowid as k from PlNarData "
                          "order by F3)"};
    Time("  limit: SQLite's ordered read by F3", ids, [&] { ids.Open(); });
    ids.Close();
    TQuery recipients;
    recipients.Database = &db;
    recipients.SQL = QStringList{"select F4 from PlNarData", "union ", "select F4 from KrPrevData",
                                 "union", "select F4 from DirDebData"};
    Time("recipient list", recipients, [&] { recipients.Open(); });
    // The memory of the whole process: now, and the most it held.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:") || line.startsWith("VmHWM:"))
                std::printf("%s\n", line.simplified().constData());
    return 0;
}
