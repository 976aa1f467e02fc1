// The data layer against the raw SQLite API on one table of budget orders (100,000, or
// ZOREL_BENCH_ORDERS): opening the list query, opening it with a recipient and date-range where
// line, walking every record, sorting by a column and filtering on the start-up indexes. Prints
// each ratio against the raw loop and the memory per record.
#include <QDate>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

namespace {

// ZOREL_BENCH_ORDERS=1000000 measures a million.
const int OrderCount = [] {
    const char* n = std::getenv("ZOREL_BENCH_ORDERS");
    return n ? std::max(1000, std::atoi(n)) : 100000;
}();
constexpr int RecipientColumn = 5; // ID, F0, F1, F2, F3, F4, ...
const char* const WhereRecipient = "ТД на НАП Пловдив";
const QDate WhereFrom(2024, 3, 1);
const QDate WhereTo(2024, 8, 31);

// ---- the table ---------------------------------------------------------------------------

struct TColumn {
    const char* Name;
    TFieldType Type;
    int Size;
};

// The budget order table: ID and F0 to F27 with their types and sizes.
const TColumn PlNarDataColumns[] = {
    {"ID", TFieldType::ftAutoInc, 0},  {"F0", TFieldType::ftString, 17},
    {"F1", TFieldType::ftString, 17},  {"F2", TFieldType::ftString, 17},
    {"F3", TFieldType::ftDate, 0},     {"F4", TFieldType::ftString, 26},
    {"F5", TFieldType::ftString, 22},  {"F6", TFieldType::ftString, 8},
    {"F7", TFieldType::ftString, 30},  {"F8", TFieldType::ftString, 8},
    {"F9", TFieldType::ftString, 3},   {"F10", TFieldType::ftFloat, 0},
    {"F11", TFieldType::ftString, 35}, {"F12", TFieldType::ftString, 35},
    {"F13", TFieldType::ftString, 18}, {"F14", TFieldType::ftDate, 0},
    {"F15", TFieldType::ftDate, 0},    {"F16", TFieldType::ftDate, 0},
    {"F17", TFieldType::ftString, 26}, {"F18", TFieldType::ftString, 13},
    {"F19", TFieldType::ftString, 10}, {"F20", TFieldType::ftString, 10},
    {"F21", TFieldType::ftString, 26}, {"F22", TFieldType::ftString, 22},
    {"F23", TFieldType::ftString, 8},  {"F24", TFieldType::ftString, 15},
    {"F25", TFieldType::ftString, 3},  {"F26", TFieldType::ftDate, 0},
    {"F27", TFieldType::ftString, 6},
};

struct TBank {
    const char* Short; // F0, up to 17
    const char* Full;  // F7, up to 30
    const char* Bic;
    const char* Code;
};

const TBank Banks[] = {
    {"БНБ", "Българска народна банка", "BNBGBGSD", "BNBG"},
    {"УниКредит Булбанк", "УниКредит Булбанк АД", "UNCRBGSF", "UNCR"},
    {"Банка ДСК", "Банка ДСК АД", "STSABGSF", "STSA"},
    {"ОББ", "Обединена българска банка АД", "UBBSBGSF", "UBBS"},
    {"Пощенска банка", "Юробанк България АД", "BPBIBGSF", "BPBI"},
    {"ПИБ", "Първа инвестиционна банка АД", "FINVBGSF", "FINV"},
    {"ЦКБ", "Централна кооперативна банка", "CECBBGSF", "CECB"},
    {"Инвестбанк", "Инвестбанк АД", "IORTBGSF", "IORT"},
};
const char* const Towns[] = {"София",  "Пловдив", "Варна",  "Бургас", "Русе",   "Стара Загора",
                             "Плевен", "Сливен",  "Добрич", "Шумен",  "Перник", "Хасково"};
const char* const Streets[] = {"ул. Витоша 15",    "бул. Ботев 2",  "пл. Свобода 1",
                               "ул. Раковски 108", "бул. Левски 7", "ул. Шипка 33"};
const char* const Reasons[] = {"Данък върху доходите",       "ДДС за месец март",
                               "Осигурителни вноски ДОО",    "Местни данъци и такси",
                               "Глоба по АУАН 123456",       "Такса битови отпадъци",
                               "Здравноосигурителни вноски", "Корпоративен данък за 2023"};
const char* const Companies[] = {"Зорница ЕООД",     "Балкан Трейд ООД",     "Родопа Милк АД",
                                 "Искър Строй ЕООД", "Дунав Логистик ООД",   "Пирин Софт ЕООД",
                                 "Тракия Агро ООД",  "Черноморец Хотели АД", "Стойка Петрова",
                                 "Георги Иванов ЕТ"};

// A Bulgarian IBAN with correct check digits for a bank code and an account number.
std::string Iban(const char* bankCode, std::uint64_t account) {
    char bban[19];
    std::snprintf(bban, sizeof bban, "%s%04u%02u%08llu", bankCode, unsigned(account % 10000),
                  unsigned(account / 10000 % 100),
                  static_cast<unsigned long long>(account % 100000000ULL));
    const std::string rearranged = std::string(bban) + "BG00";
    int remainder = 0;
    for (char c : rearranged) {
        const int value = c >= 'A' && c <= 'Z' ? c - 'A' + 10 : c - '0';
        remainder = (value >= 10 ? remainder * 100 + value : remainder * 10 + value) % 97;
    }
    char iban[23];
    std::snprintf(iban, sizeof iban, "BG%02d%s", 98 - remainder, bban);
    return iban;
}

void Check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Makes PlNarData through the layer's table definitions, then fills it in one transaction of the
// raw connection to the same file.
void MakeOrders(TDatabase& database, sqlite3* db) {
    TTable table;
    table.Database = &database;
    table.TableName = "PlNarData";
    for (const TColumn& c : PlNarDataColumns)
        table.FieldDefs.push_back(TFieldDef{c.Name, c.Type, c.Size});
    table.IndexDefs = {{"tblPlNarDataEditIndex1", "ID", true, true}};
    table.CreateTable();

    std::string sql = "INSERT INTO PlNarData VALUES (NULL";
    for (int i = 1; i < 29; ++i)
        sql += ", ?";
    sql += ")";
    sqlite3_stmt* stmt = nullptr;
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), db, "prepare");
    std::mt19937_64 random(20240915);
    auto pick = [&](auto& list) -> decltype(auto) { return list[random() % std::size(list)]; };
    const QDate start(2023, 1, 1); // dates spread over two years
    auto date = [&](int maxDays) {
        return start.addDays(qint64(random() % maxDays)).toString(Qt::ISODate).toStdString();
    };
    for (int row = 0; row < OrderCount; ++row) {
        const TBank& to = pick(Banks);
        const TBank& from = pick(Banks);
        const std::string town = pick(Towns);
        const std::string recipient =
            row % 3 == 0 ? "ТД на НАП " + town
                         : (row % 3 == 1 ? "Община " + town : std::string("Агенция Митници"));
        const std::string company = pick(Companies);
        const double amount = double(random() % 5000000) / 100.0 + 1.0;
        std::vector<std::string> text(29);
        text[1] = to.Short;
        text[2] = "клон " + town;
        text[3] = pick(Streets);
        text[4] = date(730);
        text[5] = recipient;
        text[6] = Iban(to.Code, random());
        text[7] = to.Bic;
        text[8] = to.Full;
        text[9] = row % 2 ? "110000" : "440000";
        text[10] = "BGN";
        text[12] = pick(Reasons);
        text[13] = row % 4 == 0 ? "" : "за периода по декларация";
        text[14] = "Декларация " + std::to_string(1000 + row % 9000);
        text[15] = date(730);
        text[16] = date(365);
        text[17] = date(730);
        text[18] = company;
        text[19] = std::to_string(100000000 + random() % 900000000);
        text[20] = row % 5 == 0 ? std::to_string(6000000000ULL + random() % 999999999ULL) : "";
        text[21] = "";
        text[22] = company;
        text[23] = Iban(from.Code, random());
        text[24] = from.Bic;
        text[25] = row % 10 == 0 ? "РИНГС" : "БИСЕРА";
        text[26] = "OUR";
        text[27] = date(730);
        text[28] = row % 2 ? "110000" : "440000";
        for (int i = 1; i < 29; ++i) {
            if (i == 11)
                sqlite3_bind_double(stmt, i, amount);
            else if (text[std::size_t(i)].empty())
                sqlite3_bind_null(stmt, i);
            else
                sqlite3_bind_text(stmt, i, text[std::size_t(i)].c_str(), -1, SQLITE_TRANSIENT);
        }
        Check(sqlite3_step(stmt), db, "insert");
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
}

// The table, with the layer's connection and a raw connection of its own to the same file.
struct TOrders {
    QTemporaryDir Dir;
    TDatabase Database{"ZOREL"};
    sqlite3* Raw = nullptr;
    TOrders() {
        Database.SetPath(Dir.path());
        Database.Open();
        Check(sqlite3_open_v2(Database.FilePath().toUtf8().constData(), &Raw, SQLITE_OPEN_READWRITE,
                              nullptr),
              Raw, "open");
        MakeOrders(Database, Raw);
    }
    ~TOrders() { sqlite3_close(Raw); }
};

TOrders& Orders() {
    static TOrders orders;
    return orders;
}

// ---- the raw side: step the statement and copy every value -------------------------------

using TCell = std::variant<std::monostate, sqlite3_int64, double, std::string>;
using TRawRows = std::vector<std::vector<TCell>>;

TRawRows RawSelect(sqlite3* db, const char* sql, bool bindWhere) {
    sqlite3_stmt* stmt = nullptr;
    Check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), db, "prepare");
    if (bindWhere) {
        const QByteArray from = WhereFrom.toString(Qt::ISODate).toUtf8();
        const QByteArray to = WhereTo.toString(Qt::ISODate).toUtf8();
        sqlite3_bind_text(stmt, 1, WhereRecipient, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, from.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, to.constData(), -1, SQLITE_TRANSIENT);
    }
    const int columns = sqlite3_column_count(stmt);
    TRawRows rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<TCell>& row = rows.emplace_back();
        row.reserve(std::size_t(columns));
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_NULL:
                row.emplace_back(std::monostate{});
                break;
            case SQLITE_INTEGER:
                row.emplace_back(sqlite3_column_int64(stmt, i));
                break;
            case SQLITE_FLOAT:
                row.emplace_back(sqlite3_column_double(stmt, i));
                break;
            default: {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                row.emplace_back(std::string(p, std::size_t(sqlite3_column_bytes(stmt, i))));
            }
            }
        }
    }
    sqlite3_finalize(stmt);
    return rows;
}

const char* const SelectAll = "select * from PlNarData";
const char* const SelectWhereRaw = "select * from PlNarData where F4 = ?1 and F3 between ?2 and ?3";

void OpenQuery(TQuery& q, bool where) {
    q.Database = &Orders().Database;
    q.SQL = QStringList{"select * from PlNarData"};
    if (where) {
        q.SQL << "where F4 = :pol and F3 between :a and :b";
        q.ParamByName("pol").SetAsString(QString::fromUtf8(WhereRecipient));
        q.ParamByName("a").SetAsDate(WhereFrom);
        q.ParamByName("b").SetAsDate(WhereTo);
    }
    q.SQL << "";
    q.Open();
}

// ---- benchmarks --------------------------------------------------------------------------

void BM_OpenRaw(benchmark::State& state) {
    sqlite3* db = Orders().Raw;
    std::size_t rows = 0;
    for (auto _ : state) {
        TRawRows copy = RawSelect(db, SelectAll, false);
        rows = copy.size();
        benchmark::DoNotOptimize(copy.data());
    }
    state.counters["rows"] = double(rows);
}

void BM_OpenQuery(benchmark::State& state) {
    Orders();
    std::size_t bytes = 0;
    int rows = 0;
    for (auto _ : state) {
        TQuery q;
        OpenQuery(q, false);
        rows = q.RecordCount();
        bytes = q.MemoryUsage();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
    state.counters["bytes_per_record"] = rows ? double(bytes) / rows : 0;
}

void BM_WhereRaw(benchmark::State& state) {
    sqlite3* db = Orders().Raw;
    std::size_t rows = 0;
    for (auto _ : state) {
        TRawRows copy = RawSelect(db, SelectWhereRaw, true);
        rows = copy.size();
        benchmark::DoNotOptimize(copy.data());
    }
    state.counters["rows"] = double(rows);
}

void BM_WhereQuery(benchmark::State& state) {
    Orders();
    int rows = 0;
    for (auto _ : state) {
        TQuery q;
        OpenQuery(q, true);
        rows = q.RecordCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}

void BM_WalkRaw(benchmark::State& state) {
    const TRawRows copy = RawSelect(Orders().Raw, SelectAll, false);
    for (auto _ : state) {
        for (const std::vector<TCell>& row : copy) {
            const TCell& cell = row[RecipientColumn];
            QString text = std::holds_alternative<std::string>(cell)
                               ? QString::fromStdString(std::get<std::string>(cell))
                               : QString();
            benchmark::DoNotOptimize(text);
        }
    }
}

void BM_WalkQuery(benchmark::State& state) {
    TQuery q;
    OpenQuery(q, false);
    const TField* recipient = q.FieldByName("f4");
    for (auto _ : state) {
        for (q.First(); !q.Eof(); q.Next()) {
            QString text = recipient->AsString();
            benchmark::DoNotOptimize(text);
        }
    }
}

// Walking every record of a freshly opened list, reading every field: the records are read
// through the row window. Against the plain loop that steps the select and copies every value.
void BM_OpenAndWalkQuery(benchmark::State& state) {
    Orders();
    for (auto _ : state) {
        TQuery q;
        OpenQuery(q, false);
        const int count = q.FieldCount();
        for (q.First(); !q.Eof(); q.Next())
            for (int i = 0; i < count; ++i) {
                QVariant value = q.FieldByIndex(i)->Value();
                benchmark::DoNotOptimize(value);
            }
    }
}

// A title click: the open list sorted by a column without an index, its values read, then the
// second click on it, which reads nothing. Columns alternate so that each pair reads once.
void BM_SortByColumn(benchmark::State& state) {
    TQuery q;
    OpenQuery(q, false);
    const char* const columns[] = {"F11", "F13"};
    int n = 0;
    for (auto _ : state) {
        const QString column = QString::fromLatin1(columns[n++ % 2]);
        q.Reorder("order by " + column);
        q.Reorder("order by " + column + " desc");
    }
    state.counters["rows"] = q.RecordCount();
}

// Ticking a filter: the list reopened with a recipient and date-range where line, on the
// start-up indexes.
void BM_FilterWithIndexes(benchmark::State& state) {
    TDatabase& db = Orders().Database;
    db.Execute(
        "CREATE INDEX IF NOT EXISTS PlNarData_RecipientFilter ON PlNarData (IFNULL(F4, ''))");
    db.Execute("CREATE INDEX IF NOT EXISTS PlNarData_Date ON PlNarData (F3)");
    int rows = 0;
    for (auto _ : state) {
        TQuery q;
        q.Database = &db;
        q.SQL = QStringList{"select * from PlNarData", "where (F3 >= :Ot)", ""};
        q.ParamByName("Ot").SetAsDate(QDate(2023, 1, 1));
        q.Open();
        rows = q.RecordCount();
    }
    state.counters["rows"] = rows;
}

BENCHMARK(BM_OpenAndWalkQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SortByColumn)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FilterWithIndexes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WhereRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WhereQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WalkRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WalkQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---- the summary -------------------------------------------------------------------------

// Keeps the real time per iteration of every run beside the console output: reads and sorts
// run partly on threads beside the measured one.
class TSummaryReporter : public benchmark::ConsoleReporter {
public:
    TSummaryReporter() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> Times;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                Times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
};

long ResidentKilobytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Memory of the whole result held open: the layer's own count and the growth of the process.
void PrintMemory() {
    Orders();
    TQuery warm;
    OpenQuery(warm, false); // the page cache of SQLite is filled before measuring
    warm.Close();
    const long before = ResidentKilobytes();
    TQuery q;
    OpenQuery(q, false);
    const long after = ResidentKilobytes();
    const int rows = q.RecordCount();
    std::printf("memory: %d records, MemoryUsage %.0f bytes per record, RSS growth %.0f bytes "
                "per record (goal under 1024)\n",
                rows, double(q.MemoryUsage()) / rows, double(after - before) * 1024.0 / rows);
    for (q.First(); !q.Eof(); q.Next())
        benchmark::DoNotOptimize(q.FieldByIndex(5)->Value());
    std::printf("memory: after walking every record, %d records held, MemoryUsage %.0f bytes "
                "per record\n",
                q.LoadedRecordCount(), double(q.MemoryUsage()) / rows);
    q.Close();
    const long rawBefore = ResidentKilobytes();
    {
        const TRawRows copy = RawSelect(Orders().Raw, SelectAll, false);
        std::printf("memory: the raw copy grows RSS by %.0f bytes per record\n",
                    double(ResidentKilobytes() - rawBefore) * 1024.0 / double(copy.size()));
    }
}

void PrintRatio(const TSummaryReporter& r, const char* what, const char* ours, const char* raw,
                double goal) {
    const auto a = r.Times.find(ours), b = r.Times.find(raw);
    if (a == r.Times.end() || b == r.Times.end() || b->second <= 0)
        return;
    const double ratio = a->second / b->second;
    if (goal <= 0)
        std::printf("ratio %-34s %.2fx the raw loop (no goal)\n", what, ratio);
    else
        std::printf("ratio %-34s %.2fx the raw loop (goal %.1fx: %s)\n", what, ratio, goal,
                    ratio <= goal ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    PrintMemory();
    TSummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatio(reporter, "open select * from PlNarData", "BM_OpenQuery", "BM_OpenRaw", 1.5);
    PrintRatio(reporter, "open with recipient and dates", "BM_WhereQuery", "BM_WhereRaw", 1.5);
    PrintRatio(reporter, "walk with Next reading f4", "BM_WalkQuery", "BM_OpenRaw", 1.5);
    // For comparison only: the raw side walks values it holds, the list reads its records again.
    PrintRatio(reporter, "walk f4 against a held copy", "BM_WalkQuery", "BM_WalkRaw", 0);
    PrintRatio(reporter, "open and walk every field", "BM_OpenAndWalkQuery", "BM_OpenRaw", 1.5);
    benchmark::Shutdown();
    return 0;
}
