#include "app/DemoData.h"

#include <QDate>
#include <QString>
#include <array>

#include "app/OrderTables.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

namespace {

struct TBank {
    const char* Code;
    const char* Bic;
    const char* Name;
};

constexpr std::array<TBank, 6> Banks = {{
    {"UNCR", "UNCRBGSF", "УниКредит Булбанк"},
    {"STSA", "STSABGSF", "Банка ДСК"},
    {"UBBS", "UBBSBGSF", "Обединена българска банка"},
    {"FINV", "FINVBGSF", "Първа инвестиционна банка"},
    {"BPBI", "BPBIBGSF", "Юробанк България"},
    {"CECB", "CECBBGSF", "Централна кооперативна банка"},
}};

constexpr std::array<const char*, 12> Companies = {
    "Витоша Трейд ООД",    "Родопа Мебел ЕООД", "Странджа Агро АД",  "Балкан Софт ООД",
    "Искър Транс ЕООД",    "Пирин Строй ООД",   "Марица Фууд ЕАД",   "Тунджа Текстил ООД",
    "Черноморец Логистик", "Янтра Принт ЕООД",  "Огоста Енерджи АД", "Камчия Вино ООД"};

constexpr std::array<const char*, 6> Purposes = {
    "Плащане по фактура 1024", "Наем за месец ноември", "Аванс по договор 17/2026",
    "Доставка на материали",   "Абонаментна такса",     "Окончателно плащане"};

// A valid nine-digit BULSTAT (ЕИК) from eight digits.
QString Bulstat(const QString& eight) {
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += eight[i].digitValue() * (i + 1);
    int check = sum % 11;
    if (check == 10) {
        sum = 0;
        for (int i = 0; i < 8; ++i)
            sum += eight[i].digitValue() * (i + 3);
        check = sum % 11 == 10 ? 0 : sum % 11;
    }
    return eight + QString::number(check);
}

// A valid ЕГН from its first nine digits.
QString Egn(const QString& nine) {
    constexpr int weights[] = {2, 4, 8, 5, 10, 9, 7, 3, 6};
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += nine[i].digitValue() * weights[i];
    const int check = sum % 11 == 10 ? 0 : sum % 11;
    return nine + QString::number(check);
}

QString Account(int n) {
    return QStringLiteral("%1").arg(10000000 + n * 7919 % 89999999, 8, 10, QLatin1Char('0'));
}

// One field of the current record, by its name as the datasets spell it.
void Set(TTable& table, const char* name, const QVariant& value) {
    table.FieldByName(QString::fromLatin1(name))->SetValue(value);
}

void AddBudgetOrders(TDatabase* database, const QDate& today, int& count) {
    TTable table;
    DefineEditTable(table, TOrderKind::PlNarData, database);
    table.Open();
    const std::array<const char*, 4> receivers = {"НАП ТД София", "Община Пловдив", "НОИ ТП Варна",
                                                  "Агенция Митници"};
    const std::array<const char*, 4> codes = {"110000", "442100", "561111", "241000"};
    for (int i = 0; i < 12; ++i) {
        const TBank& payerBank = Banks[std::size_t(i) % Banks.size()];
        table.Append();
        Set(table, "f0", QString::fromUtf8(payerBank.Name).left(17));
        Set(table, "f1", QStringLiteral("Централен"));
        Set(table, "f2", QStringLiteral("София"));
        Set(table, "f3", today.addDays(-i * 3));
        Set(table, "f4", QString::fromUtf8(receivers[std::size_t(i) % receivers.size()]));
        // The NRA's accounts are of type 80 and take no payment type code; the municipalities'
        // of type 84 take one. Two orders of the form before October 2023 keep their document and
        // period.
        const bool municipal = i % 2 == 1;
        const bool previousForm = i % 6 == 5;
        Set(table, "f5",
            DemoIban("BNBG", "9661", municipal ? "84" : "80", qPrintable(Account(i + 100))));
        Set(table, "f6", QStringLiteral("BNBGBGSD"));
        Set(table, "f7", QStringLiteral("БНБ - Централно управление"));
        if (municipal)
            Set(table, "f8", QString::fromLatin1(codes[std::size_t(i) % codes.size()]));
        Set(table, "f9", i % 3 == 2 ? QStringLiteral("BGN") : QStringLiteral("EUR"));
        Set(table, "f10", 120.0 + i * 87.35);
        Set(table, "f11", QStringLiteral("Данък по декларация"));
        Set(table, "f12", QStringLiteral("за %1").arg(today.year()));
        if (previousForm) {
            Set(table, "f13", QStringLiteral("Декларация %1").arg(1000 + i));
            Set(table, "f14", today.addDays(-i * 3 - 5));
            Set(table, "f15", QDate(today.year(), 1, 1));
            Set(table, "f16", QDate(today.year(), 12, 31));
        }
        Set(table, "f17", QString::fromUtf8(Companies[std::size_t(i)]).left(26));
        Set(table, "f18",
            Bulstat(QStringLiteral("20%1").arg(314159 + i * 1013, 6, 10, QLatin1Char('0'))));
        Set(table, "f21", QString::fromUtf8(Companies[std::size_t(i)]).left(26));
        Set(table, "f22", DemoIban(payerBank.Code, "9300", "10", qPrintable(Account(i + 1))));
        Set(table, "f23", QString::fromLatin1(payerBank.Bic));
        Set(table, "f24", i % 2 == 0 ? QStringLiteral("БИСЕРА") : QStringLiteral("RINGS"));
        Set(table, "f26", today.addDays(-i * 3));
        if (i % 4 == 3) {
            Set(table, "f18", QVariant());
            Set(table, "f19",
                Egn(QStringLiteral("7512%1").arg(10 + i, 2, 10, QLatin1Char('0')) +
                    QStringLiteral("123")));
        }
        table.Post();
        ++count;
    }
}

void AddTransfers(TDatabase* database, TOrderKind kind, const QDate& today, int& count) {
    TTable table;
    DefineEditTable(table, kind, database);
    table.Open();
    const bool debit = kind == TOrderKind::DirDebData;
    for (int i = 0; i < 12; ++i) {
        const TBank& ourBank = Banks[std::size_t(i + (debit ? 2 : 0)) % Banks.size()];
        const TBank& theirBank = Banks[std::size_t(i * 5 + 1) % Banks.size()];
        const char* partner = Companies[std::size_t(i + 3) % Companies.size()];
        const char* us = Companies[std::size_t(i) % Companies.size()];
        table.Append();
        Set(table, "F0", QString::fromUtf8(ourBank.Name).left(17));
        Set(table, "F1", QStringLiteral("Клон %1").arg(i + 1));
        Set(table, "F2", i % 2 ? QStringLiteral("Пловдив") : QStringLiteral("София"));
        Set(table, "F3", today.addDays(-i * 2));
        Set(table, "F4", QString::fromUtf8(partner));
        Set(table, "F5", DemoIban(theirBank.Code, "9400", "10", qPrintable(Account(i + 40))));
        Set(table, "F6", QString::fromLatin1(theirBank.Bic));
        Set(table, "F7", QString::fromUtf8(theirBank.Name));
        Set(table, "F8", i % 4 == 1 ? QStringLiteral("BGN") : QStringLiteral("EUR"));
        Set(table, "F9", 45.5 + i * 312.4);
        Set(table, "F10", QString::fromUtf8(Purposes[std::size_t(i) % Purposes.size()]));
        Set(table, "F11",
            debit ? QStringLiteral("по споразумение за директен дебит") : QStringLiteral(""));
        Set(table, "F12", QString::fromUtf8(us));
        Set(table, "F13", DemoIban(ourBank.Code, "9300", "10", qPrintable(Account(i + 1))));
        Set(table, "F14", QString::fromLatin1(ourBank.Bic));
        Set(table, "F15", i % 3 == 0 ? QStringLiteral("RINGS") : QStringLiteral("БИСЕРА"));
        Set(table, "F16", QStringLiteral("SHA"));
        Set(table, "F17", today.addDays(-i * 2));
        table.Post();
        ++count;
    }
}

bool TableEmpty(TDatabase* database, TOrderKind kind) {
    TTable table;
    DefineEditTable(table, kind, database);
    if (!table.Exists())
        table.CreateTable();
    table.Open();
    return table.IsEmpty();
}

} // namespace

QString DemoIban(const char* bank, const char* branch, const char* type, const char* account) {
    const QString bban = QString::fromLatin1(bank) + QString::fromLatin1(branch) +
                         QString::fromLatin1(type) + QString::fromLatin1(account);
    // MOD 97-10 over BBAN + "BG00", letters as 10..35, computed digit by digit.
    int rest = 0;
    for (const QChar c : bban + QStringLiteral("BG00")) {
        const int value = c.isDigit() ? c.digitValue() : c.toLatin1() - 'A' + 10;
        rest = (value >= 10 ? rest * 100 + value : rest * 10 + value) % 97;
    }
    return QStringLiteral("BG%1").arg(98 - rest, 2, 10, QLatin1Char('0')) + bban;
}

int LoadDemoOrders(TDatabase* database) {
    for (TOrderKind kind : {TOrderKind::PlNarData, TOrderKind::KrPrevData, TOrderKind::DirDebData})
        if (!TableEmpty(database, kind))
            return 0;
    const QDate today = QDate::currentDate();
    int count = 0;
    AddBudgetOrders(database, today, count);
    AddTransfers(database, TOrderKind::KrPrevData, today, count);
    AddTransfers(database, TOrderKind::DirDebData, today, count);
    return count;
}
