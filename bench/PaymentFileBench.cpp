// 10,000 orders into one payment file: checked, written, validated against the schema and
// renamed into place, first from orders in memory, then as `zorel --payment-file` does it from
// a table of 10,000 credit transfers (read through the data layer, recorded as sent).
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/CommandLine.h"
#include "app/OrderTables.h"
#include "app/PaymentFileCommand.h"
#include "libs/payments/PaymentFile.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

namespace {

constexpr int OrderCount = 10000;

payments::TPaymentOrder Order(int id) {
    payments::TPaymentOrder o;
    o.ID = id;
    o.DebtorName = id % 2 ? QStringLiteral("Зорница ООД") : QStringLiteral("Второ ЕООД");
    o.DebtorIban = id % 2 ? QStringLiteral("BG80BNBG96611020345678")
                          : QStringLiteral("BG18RZBB91550123456789");
    o.DebtorBic = QStringLiteral("BNBGBGSD");
    o.CreditorName = QStringLiteral("Получател %1").arg(id);
    o.CreditorIban = QStringLiteral("BG18RZBB91550123456789");
    o.CreditorBic = QStringLiteral("RZBBBGSF");
    o.Currency = QStringLiteral("EUR");
    o.Amount = 10 + id * 0.01;
    o.Reason = QStringLiteral("Фактура %1 за доставка").arg(id);
    o.Details = QStringLiteral("по договор 12/2026");
    o.ExecutionDate = QDate::currentDate().addDays(3);
    return o;
}

void BM_PaymentFileFromOrders(benchmark::State& state) {
    std::vector<payments::TPaymentOrder> orders;
    for (int i = 1; i <= OrderCount; ++i)
        orders.push_back(Order(i));
    QTemporaryDir dir;
    payments::TCheckOptions checks;
    checks.Today = QDate::currentDate();
    for (auto _ : state) {
        const auto result =
            payments::WritePaymentFile(orders, {}, checks, QDateTime::currentDateTime(),
                                       dir.filePath(QStringLiteral("out.xml")));
        if (!result.Written())
            state.SkipWithError("the file was not written");
    }
    state.counters["orders"] = OrderCount;
}
BENCHMARK(BM_PaymentFileFromOrders)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PaymentFileCommand(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("ZOREL_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qunsetenv("ZOREL_DATABASE");
    const QString data = home.path() + "/data";
    QDir().mkpath(data);
    {
        TDatabase db;
        db.SetPath(data);
        TTable table;
        DefineEditTable(table, TOrderKind::KrPrevData, &db);
        table.CreateTable();
        table.Open();
        TTransaction transaction(db);
        for (int i = 1; i <= OrderCount; ++i) {
            const payments::TPaymentOrder o = Order(i);
            table.Append();
            const std::pair<const char*, QVariant> values[] = {
                {"F4", o.CreditorName}, {"F5", o.CreditorIban},  {"F6", o.CreditorBic},
                {"F8", o.Currency},     {"F9", *o.Amount},       {"F10", o.Reason},
                {"F11", o.Details},     {"F12", o.DebtorName},   {"F13", o.DebtorIban},
                {"F14", o.DebtorBic},   {"F17", o.ExecutionDate}};
            for (const auto& [field, value] : values)
                table.FieldByName(QString::fromLatin1(field))->SetValue(value);
            table.Post();
        }
        transaction.Commit();
    }
    const TCommandLine line = ParseCommandLine(
        {"--payment-file", home.filePath("out.xml"), "--kind", "krprev", "--again"});
    for (auto _ : state)
        if (RunPaymentFileCommand(line) != 0)
            state.SkipWithError("the command failed");
    state.counters["orders"] = OrderCount;
}
BENCHMARK(BM_PaymentFileCommand)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
