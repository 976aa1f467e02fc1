/* Helpers of the whole-program benchmark (bench/program_bench.sh):
 *   OrderBench make FOLDER COUNT   makes FOLDER/data/tables.sqlite with COUNT realistic orders in
 *                                  each of the three order tables
 *   OrderBench loop FOLDER         the plain C loop: steps "select * from" each table and copies
 *                                  every value; prints the milliseconds
 *   OrderBench announce            tells programs on the X display that pings are answered
 *                                  (Xvfb has no window manager; Qt answers pings only when one
 *                                  announces them)
 *   OrderBench watch WINDOW SECS   pings a window of the X display (_NET_WM_PING) every 10 ms
 *                                  for SECS seconds; prints the longest wait for an answer in
 *                                  milliseconds: how long the program's event loop stood still
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sqlite3.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

static void Check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        exit(1);
    }
}

/* ---- the data ---------------------------------------------------------------------------- */

static const char* const Banks[][4] = {
    {"БНБ", "Българска народна банка", "BNBGBGSD", "BNBG"},
    {"УниКредит Булбанк", "УниКредит Булбанк АД", "UNCRBGSF", "UNCR"},
    {"Банка ДСК", "Банка ДСК АД", "STSABGSF", "STSA"},
    {"ОББ", "Обединена българска банка АД", "UBBSBGSF", "UBBS"},
    {"Пощенска банка", "Юробанк България АД", "BPBIBGSF", "BPBI"},
    {"ПИБ", "Първа инвестиционна банка АД", "FINVBGSF", "FINV"},
    {"ЦКБ", "Централна кооперативна банка", "CECBBGSF", "CECB"},
    {"Инвестбанк", "Инвестбанк АД", "IORTBGSF", "IORT"},
};
static const char* const Towns[] = {"София",  "Пловдив",      "Варна",  "Бургас",
                                    "Русе",   "Стара Загора", "Плевен", "Сливен",
                                    "Добрич", "Шумен",        "Перник", "Хасково"};
static const char* const Streets[] = {"ул. Витоша 15",    "бул. Ботев 2",  "пл. Свобода 1",
                                      "ул. Раковски 108", "бул. Левски 7", "ул. Шипка 33"};
static const char* const Reasons[] = {"Данък върху доходите",       "ДДС за месец март",
                                      "Осигурителни вноски ДОО",    "Местни данъци и такси",
                                      "Глоба по АУАН 123456",       "Такса битови отпадъци",
                                      "Здравноосигурителни вноски", "Корпоративен данък за 2023"};
static const char* const Companies[] = {
    "Зорница ЕООД",       "Балкан Трейд ООД", "Родопа Милк АД",  "Искър Строй ЕООД",
    "Дунав Логистик ООД", "Пирин Софт ЕООД",  "Тракия Агро ООД", "Черноморец Хотели АД",
    "Стойка Петрова",     "Георги Иванов ЕТ"};
#define COUNT(a) (sizeof(a) / sizeof((a)[0]))

static uint64_t State = 20240915;
static uint64_t Random(void) {
    State ^= State << 13;
    State ^= State >> 7;
    State ^= State << 17;
    return State;
}

static void Iban(char out[23], const char* bank, uint64_t account) {
    char bban[32], rearranged[40];
    snprintf(bban, sizeof bban, "%s%04u%02u%08llu", bank, (unsigned)(account % 10000),
             (unsigned)(account / 10000 % 100), (unsigned long long)(account % 100000000ULL));
    snprintf(rearranged, sizeof rearranged, "%sBG00", bban);
    int remainder = 0;
    for (const char* c = rearranged; *c; ++c) {
        const int value = *c >= 'A' && *c <= 'Z' ? *c - 'A' + 10 : *c - '0';
        remainder = (value >= 10 ? remainder * 100 + value : remainder * 10 + value) % 97;
    }
    /* 2 + 2 check digits + 18 of the BBAN and the terminator fill out[23] exactly. */
    out[0] = 'B';
    out[1] = 'G';
    out[2] = (char)('0' + (98 - remainder) / 10);
    out[3] = (char)('0' + (98 - remainder) % 10);
    memcpy(out + 4, bban, 18);
    out[22] = '\0';
}

/* An ISO date within `days` days from the first of January 2023. */
static void Date(char out[11], int days) {
    static const int month[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int d = (int)(Random() % (uint64_t)days), y = 2023, m = 0;
    for (;;) {
        const int len = month[m] + (m == 1 && y % 4 == 0);
        if (d < len)
            break;
        d -= len;
        if (++m == 12) {
            m = 0;
            ++y;
        }
    }
    char text[16];
    snprintf(text, sizeof text, "%04d-%02d-%02d", y % 10000, (m + 1) % 100, (d + 1) % 100);
    memcpy(out, text, 11);
}

static void Exec(sqlite3* db, const char* sql) {
    Check(sqlite3_exec(db, sql, NULL, NULL, NULL), db, sql);
}

static void MakePlNar(sqlite3* db, int count) {
    Exec(db, "CREATE TABLE PlNarData (ID INTEGER PRIMARY KEY AUTOINCREMENT, F0 VARCHAR(17), "
             "F1 VARCHAR(17), F2 VARCHAR(17), F3 DATE, F4 VARCHAR(26), F5 VARCHAR(22), "
             "F6 VARCHAR(8), F7 VARCHAR(30), F8 VARCHAR(8), F9 VARCHAR(3), F10 FLOAT, "
             "F11 VARCHAR(35), F12 VARCHAR(35), F13 VARCHAR(18), F14 DATE, F15 DATE, F16 DATE, "
             "F17 VARCHAR(26), F18 VARCHAR(13), F19 VARCHAR(10), F20 VARCHAR(10), F21 VARCHAR(26), "
             "F22 VARCHAR(22), F23 VARCHAR(8), F24 VARCHAR(15), F25 VARCHAR(3), F26 DATE, "
             "F27 VARCHAR(6))");
    sqlite3_stmt* stmt = NULL;
    Check(sqlite3_prepare_v2(
              db,
              "INSERT INTO PlNarData VALUES (NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
              "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              -1, &stmt, NULL),
          db, "prepare");
    for (int row = 0; row < count; ++row) {
        const char* const* to = Banks[Random() % COUNT(Banks)];
        const char* const* from = Banks[Random() % COUNT(Banks)];
        const char* town = Towns[Random() % COUNT(Towns)];
        const char* company = Companies[Random() % COUNT(Companies)];
        char branch[64], recipient[64], d3[11], d14[11], d15[11], d16[11], d26[11], iban1[23],
            iban2[23], doc[32], bulstat[16], egn[16];
        snprintf(branch, sizeof branch, "клон %s", town);
        if (row % 3 == 0)
            snprintf(recipient, sizeof recipient, "ТД на НАП %s", town);
        else if (row % 3 == 1)
            snprintf(recipient, sizeof recipient, "Община %s", town);
        else
            snprintf(recipient, sizeof recipient, "Агенция Митници");
        Date(d3, 730);
        Date(d14, 730);
        Date(d15, 365);
        Date(d16, 730);
        Date(d26, 730);
        Iban(iban1, to[3], Random());
        Iban(iban2, from[3], Random());
        snprintf(doc, sizeof doc, "Декларация %d", 1000 + row % 9000);
        snprintf(bulstat, sizeof bulstat, "%llu", 100000000ULL + Random() % 900000000ULL);
        snprintf(egn, sizeof egn, "%llu", 6000000000ULL + Random() % 999999999ULL);
        const char* text[28] = {to[0],
                                branch,
                                Streets[Random() % COUNT(Streets)],
                                d3,
                                recipient,
                                iban1,
                                to[2],
                                to[1],
                                row % 2 ? "110000" : "440000",
                                "BGN",
                                NULL,
                                Reasons[Random() % COUNT(Reasons)],
                                row % 4 == 0 ? NULL : "за периода по декларация",
                                doc,
                                d14,
                                d15,
                                d16,
                                company,
                                bulstat,
                                row % 5 == 0 ? egn : NULL,
                                NULL,
                                company,
                                iban2,
                                from[2],
                                row % 10 == 0 ? "РИНГС" : "БИСЕРА",
                                "OUR",
                                d26,
                                row % 2 ? "110000" : "440000"};
        for (int i = 0; i < 28; ++i) {
            if (i == 10)
                sqlite3_bind_double(stmt, i + 1, (double)(Random() % 5000000) / 100.0 + 1.0);
            else if (text[i])
                sqlite3_bind_text(stmt, i + 1, text[i], -1, SQLITE_STATIC);
            else
                sqlite3_bind_null(stmt, i + 1);
        }
        Check(sqlite3_step(stmt), db, "insert");
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}

static void MakeTransfers(sqlite3* db, const char* table, int count) {
    char sql[1024];
    snprintf(sql, sizeof sql,
             "CREATE TABLE %s (ID INTEGER PRIMARY KEY AUTOINCREMENT, F0 VARCHAR(17), "
             "F1 VARCHAR(17), F2 VARCHAR(17), F3 DATE, F4 VARCHAR(35), F5 VARCHAR(22), "
             "F6 VARCHAR(8), F7 VARCHAR(35), F8 VARCHAR(3), F9 FLOAT, F10 VARCHAR(35), "
             "F11 VARCHAR(35), F12 VARCHAR(35), F13 VARCHAR(22), F14 VARCHAR(8), F15 VARCHAR(17), "
             "F16 VARCHAR(3), F17 DATE)",
             table);
    Exec(db, sql);
    snprintf(sql, sizeof sql,
             "INSERT INTO %s VALUES (NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             table);
    sqlite3_stmt* stmt = NULL;
    Check(sqlite3_prepare_v2(db, sql, -1, &stmt, NULL), db, "prepare");
    for (int row = 0; row < count; ++row) {
        const char* const* to = Banks[Random() % COUNT(Banks)];
        const char* const* from = Banks[Random() % COUNT(Banks)];
        const char* town = Towns[Random() % COUNT(Towns)];
        char branch[64], d3[11], d17[11], iban1[23], iban2[23];
        snprintf(branch, sizeof branch, "клон %s", town);
        Date(d3, 730);
        Date(d17, 730);
        Iban(iban1, to[3], Random());
        Iban(iban2, from[3], Random());
        const char* text[18] = {to[0],
                                branch,
                                Streets[Random() % COUNT(Streets)],
                                d3,
                                Companies[Random() % COUNT(Companies)],
                                iban1,
                                to[2],
                                to[1],
                                "BGN",
                                NULL,
                                Reasons[Random() % COUNT(Reasons)],
                                row % 4 == 0 ? NULL : "по фактура",
                                Companies[Random() % COUNT(Companies)],
                                iban2,
                                from[2],
                                row % 10 == 0 ? "РИНГС" : "БИСЕРА",
                                "SHA",
                                d17};
        for (int i = 0; i < 18; ++i) {
            if (i == 9)
                sqlite3_bind_double(stmt, i + 1, (double)(Random() % 5000000) / 100.0 + 1.0);
            else if (text[i])
                sqlite3_bind_text(stmt, i + 1, text[i], -1, SQLITE_STATIC);
            else
                sqlite3_bind_null(stmt, i + 1);
        }
        Check(sqlite3_step(stmt), db, "insert");
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}

static int Make(const char* folder, int count) {
    char path[4096];
    snprintf(path, sizeof path, "%s/data", folder);
    mkdir(folder, 0755);
    mkdir(path, 0755);
    snprintf(path, sizeof path, "%s/data/tables.sqlite", folder);
    remove(path);
    sqlite3* db = NULL;
    Check(sqlite3_open(path, &db), db, path);
    Exec(db, "PRAGMA journal_mode = OFF");
    Exec(db, "PRAGMA synchronous = OFF");
    Exec(db, "BEGIN");
    MakePlNar(db, count);
    MakeTransfers(db, "KrPrevData", count);
    MakeTransfers(db, "DirDebData", count);
    Exec(db, "COMMIT");
    sqlite3_close(db);
    return 0;
}

/* ---- the plain C loop -------------------------------------------------------------------- */

struct TCell {
    int Type;
    union {
        sqlite3_int64 I;
        double R;
        char* T;
    };
};

static int Loop(const char* folder) {
    char path[4096];
    snprintf(path, sizeof path, "%s/data/tables.sqlite", folder);
    sqlite3* db = NULL;
    Check(sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, NULL), db, path);
    const double start = Now();
    static const char* const tables[] = {"PlNarData", "KrPrevData", "DirDebData"};
    long rows = 0;
    for (int t = 0; t < 3; ++t) {
        char sql[128];
        snprintf(sql, sizeof sql, "select * from %s", tables[t]);
        sqlite3_stmt* stmt = NULL;
        Check(sqlite3_prepare_v2(db, sql, -1, &stmt, NULL), db, sql);
        const int columns = sqlite3_column_count(stmt);
        size_t capacity = 1024, count = 0;
        struct TCell* cells = malloc(capacity * (size_t)columns * sizeof *cells);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            if (count == capacity) {
                capacity *= 2;
                cells = realloc(cells, capacity * (size_t)columns * sizeof *cells);
            }
            struct TCell* row = cells + count++ * (size_t)columns;
            for (int i = 0; i < columns; ++i) {
                row[i].Type = sqlite3_column_type(stmt, i);
                switch (row[i].Type) {
                case SQLITE_NULL:
                    break;
                case SQLITE_INTEGER:
                    row[i].I = sqlite3_column_int64(stmt, i);
                    break;
                case SQLITE_FLOAT:
                    row[i].R = sqlite3_column_double(stmt, i);
                    break;
                default: {
                    const unsigned char* p = sqlite3_column_text(stmt, i);
                    const int n = sqlite3_column_bytes(stmt, i);
                    row[i].T = malloc((size_t)n + 1);
                    memcpy(row[i].T, p, (size_t)n + 1);
                }
                }
            }
        }
        sqlite3_finalize(stmt);
        rows += (long)count;
        for (size_t r = 0; r < count * (size_t)columns; ++r)
            if (cells[r].Type == SQLITE_TEXT || cells[r].Type == SQLITE_BLOB)
                free(cells[r].T);
        free(cells);
    }
    const double ms = Now() - start;
    sqlite3_close(db);
    printf("%.0f\n", ms);
    fprintf(stderr, "plain C loop: %ld rows of three tables in %.0f ms\n", rows, ms);
    return 0;
}

/* ---- the event-loop probe ---------------------------------------------------------------- */

static int Announce(void) {
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "no X display\n");
        return 1;
    }
    Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    XChangeProperty(display, DefaultRootWindow(display),
                    XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                    (unsigned char*)&ping, 1);
    XCloseDisplay(display);
    return 0;
}

static int Watch(Window window, double seconds) {
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "no X display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    const double start = Now();
    double longest = 0;
    long serial = 1;
    do {
        XEvent e;
        memset(&e, 0, sizeof e);
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = (long)ping;
        e.xclient.data.l[1] = serial;
        e.xclient.data.l[2] = (long)window;
        XSendEvent(display, window, False, NoEventMask, &e);
        XFlush(display);
        const double sent = Now();
        for (;;) {
            XEvent reply;
            XNextEvent(display, &reply);
            if (reply.type == ClientMessage && reply.xclient.message_type == protocols &&
                (Atom)reply.xclient.data.l[0] == ping && reply.xclient.data.l[1] == serial)
                break;
        }
        const double waited = Now() - sent;
        if (waited > longest)
            longest = waited;
        ++serial;
        struct timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, NULL);
    } while (Now() - start < seconds * 1000.0);
    XCloseDisplay(display);
    printf("%.0f\n", longest);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], "make") == 0)
        return Make(argv[2], atoi(argv[3]));
    if (argc == 3 && strcmp(argv[1], "loop") == 0)
        return Loop(argv[2]);
    if (argc == 2 && strcmp(argv[1], "announce") == 0)
        return Announce();
    if (argc == 4 && strcmp(argv[1], "watch") == 0)
        return Watch((Window)strtoul(argv[2], NULL, 0), atof(argv[3]));
    fprintf(stderr, "usage: %s make FOLDER COUNT | loop FOLDER | announce | watch WINDOW SECONDS\n",
            argv[0]);
    return 2;
}
