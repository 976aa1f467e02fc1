#include "tests/merdol/MerdolSupport.h"

#include <QDate>
#include <QProcess>
#include <QRegularExpression>

#include "platform/db/Field.h"
#include "platform/db/MemTable.h"

namespace zorel::test {

QString RunTool(const QString& program, const QStringList& args, int timeoutMs) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(10000))
        return QString();
    process.waitForFinished(timeoutMs);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString ZipEntry(const QString& file, const QString& entry) {
    return RunTool("python3", {"-c",
                               "import sys,zipfile;sys.stdout.write(zipfile.ZipFile(sys.argv[1])"
                               ".read(sys.argv[2]).decode())",
                               file, entry});
}

std::vector<TPdfWord> PdfWords(const QString& pdf) {
    const QString html = RunTool("pdftotext", {"-bbox", pdf, "-"});
    std::vector<TPdfWord> words;
    static const QRegularExpression tag(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
        "yMax=\"([\\d.]+)\">([^<]*)</word>");
    int page = -1;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0) == "<page ") {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        text.replace("&amp;", "&")
            .replace("&lt;", "<")
            .replace("&gt;", ">")
            .replace("&quot;", "\"");
        words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(),
                         m.captured(3).toDouble(), m.captured(4).toDouble(), text});
    }
    return words;
}

QString PdfPageText(const QString& pdf, int page) {
    return RunTool("pdftotext",
                   {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
}

int PdfPages(const QString& pdf) {
    const QString info = RunTool("pdfinfo", {pdf});
    return QRegularExpression("Pages:\\s+(\\d+)").match(info).captured(1).toInt();
}

QString BudgetIban(int i) {
    return QStringLiteral("BG80BNBG966110203%1").arg(i % 100000, 5, 10, QLatin1Char('0'));
}

std::vector<TField*> CreateBudgetColumns(TkbmMemTable& table) {
    using enum TFieldType;
    const struct {
        const char* Name;
        TFieldType Type;
        const char* Label;
        const char* Format;
    } fields[] = {
        {"f0", ftString, "До", ""},
        {"f1", ftString, "Клон", ""},
        {"f2", ftString, "Адрес", ""},
        {"f3", ftDate, "Дата", "dd MMMM yyyy"},
        {"f4", ftString, "Получател", ""},
        {"f5", ftString, "IBAN получател", ""},
        {"f6", ftString, "BIC получател", ""},
        {"f7", ftString, "Банка получател", ""},
        {"f8", ftString, "Вид плащане", ""},
        {"f9", ftString, "Вид валута", ""},
        {"f10", ftFloat, "Сума", "0.00"},
        {"f11", ftString, "Основание за плащане", ""},
        {"f12", ftString, "Още пояснения", ""},
        {"f13", ftString, "Вид и номер на документа", ""},
        {"f14", ftDate, "Дата на документа", "ddmmyyyy"},
        {"f15", ftDate, "Период от", "ddmmyyyy"},
        {"f16", ftDate, "Период до", "ddmmyyyy"},
        {"f17", ftString, "Задължено лице", ""},
        {"f18", ftString, "Булстат", ""},
        {"f19", ftString, "ЕГН задълж.лице", ""},
        {"f20", ftString, "ЛНЧ задълж. лице", ""},
        {"f21", ftString, "Наредител", ""},
        {"f22", ftString, "IBAN наредител", ""},
        {"f23", ftString, "BIC наредител", ""},
        {"f24", ftString, "Платежна система", ""},
        {"f25", ftString, "Такси", ""},
        {"f26", ftDate, "Дата на изпълнение", "ddmmyy"},
        {"f27", ftString, "Вид плащане", ""},
    };
    for (const auto& f : fields)
        table.AddFieldDef(f.Name, f.Type);
    table.CreateTable();
    table.Open();
    std::vector<TField*> columns;
    for (const auto& f : fields) {
        columns.push_back(table.FieldByName(f.Name));
        columns.back()->SetDisplayLabel(QString::fromUtf8(f.Label));
        columns.back()->SetDisplayFormat(f.Format);
    }
    return columns;
}

void FillBudgetLikeTable(TkbmMemTable& table, int rows, int longRow) {
    CreateBudgetColumns(table);
    const char* names[] = {"Иванов Трейд ООД", "Столична община, район „Младост“",
                           "Национална агенция за приходите, ТД София-град", "Родопа Мебел ЕООД"};
    QString longName;
    while (longName.size() < 5000)
        longName += QStringLiteral("Дълго наименование на получател %1 ").arg(longName.size());
    table.DisableControls();
    for (int i = 0; i < rows; ++i) {
        table.Append();
        auto set = [&](const char* name, const QString& value) {
            table.FieldByName(name)->SetAsString(value);
        };
        set("f0", "УниКредит Булбанк");
        set("f1", "Център");
        set("f2", "пл. „Света Неделя“ 7");
        table.FieldByName("f3")->SetAsDate(QDate(2026, 9, 15).addDays(i % 60));
        set("f4", i == longRow ? longName.trimmed() : QString::fromUtf8(names[i % 4]));
        set("f5", BudgetIban(i));
        set("f6", "BNBGBGSD");
        set("f7", "БНБ Централно управление");
        set("f8", "110000");
        set("f9", i % 3 == 2 ? "BGN" : "EUR");
        table.FieldByName("f10")->SetAsFloat(1000.0 + i * 13.37);
        set("f11", QStringLiteral("Данък по фактура %1 от септември").arg(1000 + i));
        set("f12", i == 1 ? QStringLiteral("за трето\u0001тримесечие") // a control character
                          : QStringLiteral("за трето тримесечие"));
        set("f13", QStringLiteral("Фактура %1").arg(i));
        table.FieldByName("f14")->SetAsDate(QDate(2026, 9, 1));
        table.FieldByName("f15")->SetAsDate(QDate(2026, 7, 1));
        table.FieldByName("f16")->SetAsDate(QDate(2026, 9, 30));
        set("f17", "Иванов Трейд ООД");
        set("f18", "831642181");
        set("f19", "7501010010");
        set("f20", "");
        set("f21", "Витоша Трейд ООД");
        set("f22", "BG18RZBB91550123456789");
        set("f23", "RZBBBGSF");
        set("f24", "БИСЕРА");
        set("f25", "SHA");
        table.FieldByName("f26")->SetAsDate(QDate(2026, 9, 16));
        set("f27", "01");
        table.Post();
    }
    table.EnableControls();
    table.First();
}

long long Cents(const QString& shown) {
    QString digits = shown.trimmed();
    const bool negative = digits.startsWith('-');
    digits.remove(QRegularExpression("[^0-9]"));
    const long long value = digits.toLongLong();
    return negative ? -value : value;
}

} // namespace zorel::test
