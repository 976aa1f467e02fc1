// The printing library on a job of 10,000 budget orders written to a PDF file, as the program
// calls it (dlopen, PrintStandartTovrak, TOVRAK_PDF). TOVRAK_BENCH_LIBRARY names another build
// of the library to measure instead.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>

#include "platform/db/Formats.h"

namespace {

constexpr int OrderCount = 10000;

// The print widths of f0 to f27.
constexpr int Widths[] = {17, 17, 17, 17, 26, 22, 8,  30, 8,  3, 12, 35, 35, 18,
                          8,  8,  8,  26, 13, 10, 10, 26, 22, 8, 15, 3,  6,  6};
const char* const Values[] = {"УниКредит Булбанк",
                              "клон Пловдив",
                              "ул. Витоша 15",
                              "05 декември 2023",
                              "ТД на НАП Пловдив",
                              "BG80BNBG96611020345678",
                              "BNBGBGSD",
                              "Българска народна банка",
                              "110000",
                              "BGN",
                              "1234.56",
                              "Данък върху доходите",
                              "за периода по декларация",
                              "Декларация 1234",
                              "01022024",
                              "01012024",
                              "31012024",
                              "Зорница ЕООД",
                              "123456789",
                              "",
                              "",
                              "Зорница ЕООД",
                              "BG18RZBB91550123456789",
                              "RZBBBGSF",
                              "БИСЕРА",
                              "OUR",
                              "050224",
                              "110000"};

QString JobFile(const QString& folder) {
    QByteArray bytes = "2;5;5;85;85;1;2;\r\n";
    int start = 1;
    for (int i = 0; i < 28; ++i) {
        bytes += "f" + QByteArray::number(i) + "(" + QByteArray::number(start) + "," +
                 QByteArray::number(Widths[i]) + ");";
        start += Widths[i] + 1;
    }
    bytes += "\r\n";
    QByteArray line;
    for (int i = 0; i < 28; ++i) {
        QString value = QString::fromUtf8(Values[i]);
        value += QString(Widths[i] + 1 - value.size(), ' ');
        line += dbformat::ToWindows1251(value);
    }
    for (int i = 0; i < OrderCount; ++i)
        bytes += line + "\r\n";
    const QString path = folder + "/ZOREL.txt";
    std::ofstream(path.toStdString(), std::ios::binary).write(bytes.constData(), bytes.size());
    return path;
}

void BM_PrintTenThousandOrders(benchmark::State& state) {
    QTemporaryDir dir;
    const QString job = JobFile(dir.path());
    setenv("TOVRAK_PDF", (dir.path() + "/out.pdf").toUtf8().constData(), 1);
    const char* other = std::getenv("TOVRAK_BENCH_LIBRARY"); // another build, to compare
    void* library = dlopen(other ? other : TOVRAK_LIBRARY, RTLD_NOW);
    if (!library) {
        state.SkipWithError(dlerror());
        return;
    }
    auto print = reinterpret_cast<void (*)(const char*)>(dlsym(library, "PrintStandartTovrak"));
    for (auto _ : state)
        print(job.toUtf8().constData());
    dlclose(library);
    state.counters["orders"] = OrderCount;
}

BENCHMARK(BM_PrintTenThousandOrders)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
