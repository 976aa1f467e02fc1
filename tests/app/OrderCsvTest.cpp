// Orders in and out as CSV: a round trip of every field kind, the file as another program's CSV
// reader sees it, the faults of an import as a table, duplicates, and an import killed half-way.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/OrderCsv.h"
#include "platform/db/Backup.h"
#include "platform/db/Database.h"
#include "platform/db/Formats.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "tests/support/TestSupport.h"

namespace {

using TValues = std::vector<std::pair<const char*, QVariant>>;

class OrderCsvTest : public ::testing::Test {
protected:
    void SetUp() override { Db = MakeDatabase(Home.Path() + "data"); }
    static std::unique_ptr<TDatabase> MakeDatabase(const QString& folder) {
        QDir().mkpath(folder);
        auto db = std::make_unique<TDatabase>("ZOREL");
        db->SetPath(folder);
        for (TOrderKind kind :
             {TOrderKind::PlNarData, TOrderKind::KrPrevData, TOrderKind::DirDebData}) {
            TTable table;
            DefineEditTable(table, kind, db.get());
            table.CreateTable();
        }
        return db;
    }
    static void Add(TDatabase& db, TOrderKind kind, const TValues& values) {
        TTable table;
        DefineEditTable(table, kind, &db);
        table.Open();
        table.Append();
        for (const auto& [name, value] : values)
            table.FieldByName(QString::fromLatin1(name))->SetValue(value);
        table.Post();
    }
    static int Count(TDatabase& db, TOrderKind kind) {
        TQuery q;
        q.Database = &db;
        q.SQL = QStringList{QStringLiteral("select * from ") + OrderTableName(kind)};
        q.Open();
        return q.RecordCount();
    }
    static QByteArray Csv(const QString& text) { return text.toUtf8(); }

    zorel::test::TTempAppFolder Home;
    std::unique_ptr<TDatabase> Db;
};

// Values that need quoting, Cyrillic, every field type; valid IBANs.
const TValues Tricky = {
    {"F0", QStringLiteral("Банка \"ДСК\"")},
    {"F1", QStringLiteral("кл.; Център")},
    {"F2", QStringLiteral("ул. Раковски\n№ 5")},
    {"F3", QDate(2027, 1, 3)},
    {"F4", QStringLiteral("  Иван Петров, ЕТ  ")},
    {"F5", QStringLiteral("BG80BNBG96611020345678")},
    {"F6", QStringLiteral("BNBGBGSF")},
    {"F8", QStringLiteral("EUR")},
    {"F9", 1234.5},
    {"F10", QStringLiteral("фактура \"№ 12\"; аванс")},
    {"F13", QStringLiteral("BG18RZBB91550123456789")},
    {"F17", QDate(2027, 12, 31)},
};

TEST_F(OrderCsvTest, RoundTripKeepsEveryValueOfEveryKind) {
    Add(*Db, TOrderKind::KrPrevData, Tricky);
    Add(*Db, TOrderKind::KrPrevData,
        {{"F4", QStringLiteral("Мария")}, {"F9", 0.3}}); // the rest empty
    Add(*Db, TOrderKind::DirDebData, Tricky);
    Add(*Db, TOrderKind::PlNarData,
        {{"f4", QStringLiteral("НАП; ТД \"София\"")},
         {"f5", QStringLiteral("BG80BNBG96611020345678")},
         {"f10", 99999999.99},
         {"f14", QDate(2026, 2, 28)},
         {"f8", QStringLiteral("горе")},
         {"f27", QStringLiteral("долу")},
         {"f26", QDate(2027, 1, 4)}});
    QTemporaryDir other;
    auto copy = MakeDatabase(other.path());
    for (TOrderKind kind :
         {TOrderKind::PlNarData, TOrderKind::KrPrevData, TOrderKind::DirDebData}) {
        SCOPED_TRACE(OrderTableName(kind));
        const QByteArray csv = ordercsv::ExportTable(*Db, kind);
        ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
        const ordercsv::TImportResult result = ordercsv::Import(*copy, kind, csv, false);
        EXPECT_TRUE(result.Faults.empty()) << ordercsv::FaultsText(result.Faults).toStdString();
        EXPECT_EQ(result.Added, Count(*Db, kind));
        EXPECT_EQ(ordercsv::ExportTable(*copy, kind), csv) << "the same values back";
    }
    const QString text = QString::fromUtf8(ordercsv::ExportTable(*Db, TOrderKind::KrPrevData));
    EXPECT_TRUE(text.contains(QStringLiteral(";03.01.2027;"))) << "dates as dd.MM.yyyy";
    EXPECT_TRUE(text.contains(QStringLiteral(";1234,50;"))) << "a decimal comma";
    EXPECT_TRUE(text.contains(QStringLiteral(";0,30;")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"Банка \"\"ДСК\"\"\";\"кл.; Център\";")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"  Иван Петров, ЕТ  \"")));
    EXPECT_TRUE(text.section(QStringLiteral("\r\n"), 0, 0)
                    .startsWith(QStringLiteral("До;Клон;Адрес;Дата;Получател;IBAN получател;")));
}

// Python's csv module reads the file as a spreadsheet would.
TEST_F(OrderCsvTest, AnotherProgramReadsTheFile) {
    Add(*Db, TOrderKind::KrPrevData, Tricky);
    const QString file = Home.File("orders.csv");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(ordercsv::ExportTable(*Db, TOrderKind::KrPrevData));
    out.close();
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n"),
                  file});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    ASSERT_EQ(rows.size(), 2);
    const QJsonArray header = rows[0].toArray(), values = rows[1].toArray();
    ASSERT_EQ(header.size(), 18);
    ASSERT_EQ(values.size(), 18);
    EXPECT_EQ(header[10].toString(), QStringLiteral("Основание за превод"));
    EXPECT_EQ(values[0].toString(), QStringLiteral("Банка \"ДСК\""));
    EXPECT_EQ(values[1].toString(), QStringLiteral("кл.; Център"));
    EXPECT_EQ(values[2].toString(), QStringLiteral("ул. Раковски\n№ 5"));
    EXPECT_EQ(values[3].toString(), QStringLiteral("03.01.2027"));
    EXPECT_EQ(values[4].toString(), QStringLiteral("  Иван Петров, ЕТ  "));
    EXPECT_EQ(values[9].toString(), QStringLiteral("1234,50"));
    EXPECT_EQ(values[10].toString(), QStringLiteral("фактура \"№ 12\"; аванс"));
    EXPECT_EQ(values[11].toString(), QString());
}

TEST_F(OrderCsvTest, ImportFaultsAreListedWithLineAndColumnAndNothingIsWritten) {
    const QString header =
        QStringLiteral("Получател;IBAN получател;Сума;Дата;Основание за превод\n");
    const struct {
        const char* Name;
        QString Rows; // after the header
        int Line, Column;
        const char* Says;
    } cases[] = {
        {"wrong IBAN", "Иван;BG80BNBG96611020345679;1,00;03.01.2027;x\n", 2, 2, "Некоректен IBAN!"},
        {"three decimals", "Иван;;1,005;;\n", 2, 3,
         "Сумата може да има най-много два знака след десетичната запетая."},
        {"negative", "Иван;;-5;;\n", 2, 3, "отрицателна"},
        {"not an amount", "Иван;;1e5;;\n", 2, 3, "не е сума"},
        {"too long to print", "Иван;;12345678901234;;\n", 2, 3, "място за 12"},
        {"no such date", "Иван;;;31.02.2027;\n", 2, 4, "не е дата"},
        {"too long", QString("%1;;;;\n").arg(QString(36, QChar(u'я'))), 2, 1,
         "36 знака, а полето побира 35"},
        {"outside Windows-1251", "Иван 中;;;;\n", 2, 1, "Windows-1251"},
        {"on the third line", "Иван;;1;;\nПетър;;1;;\n\"Мария\nИванова\";;x;;\n", 4, 3,
         "не е сума"},
        {"quote left open", "Иван;;1;;\"без край\n", 2, 0, "кавичките"},
        {"too many values", "Иван;;1;;;още\n", 2, 0, "6 стойности"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const ordercsv::TImportResult result =
            ordercsv::Import(*Db, TOrderKind::KrPrevData, Csv(header + c.Rows), false);
        ASSERT_EQ(result.Faults.size(), 1u) << ordercsv::FaultsText(result.Faults).toStdString();
        EXPECT_EQ(result.Faults[0].Line, c.Line);
        EXPECT_EQ(result.Faults[0].Column, c.Column);
        EXPECT_TRUE(result.Faults[0].Text.contains(QString::fromUtf8(c.Says)))
            << result.Faults[0].Text.toStdString();
        EXPECT_EQ(result.Added, 0);
        EXPECT_EQ(Count(*Db, TOrderKind::KrPrevData), 0);
    }
    // All faults of a file at once, in file order, before anything is written.
    const ordercsv::TImportResult many = ordercsv::Import(
        *Db, TOrderKind::KrPrevData,
        Csv(QStringLiteral("Получател;Сума;Непознато\nИван;1,005;\nПетър;2;\n")), false);
    EXPECT_EQ(ordercsv::FaultsText(many.Faults),
              QStringLiteral("ред 1, колона 3: непозната колона „Непознато“.\n"
                             "ред 2, колона 2 („Сума“): Сумата може да има най-много два знака "
                             "след десетичната запетая."));
    EXPECT_FALSE(QFileInfo::exists(backup::Folder(*Db))) << "no copy when nothing is written";
}

TEST_F(OrderCsvTest, Windows1251CommasAndColumnsByNameInAnyOrder) {
    const QString text = QStringLiteral("F10,f4,\"Вид плащане\",ID,Вид плащане,F3\r\n"
                                        "\"12,30\",Мария,горе,77,долу,1.2.2027\r\n");
    const QByteArray bytes = dbformat::ToWindows1251(text);
    ASSERT_NE(bytes, text.toUtf8());
    const ordercsv::TImportResult result =
        ordercsv::Import(*Db, TOrderKind::PlNarData, bytes, false);
    ASSERT_TRUE(result.Faults.empty()) << ordercsv::FaultsText(result.Faults).toStdString();
    ASSERT_EQ(result.Added, 1);
    TQuery q;
    q.Database = Db.get();
    q.SQL = QStringList{"select * from PlNarData"};
    q.Open();
    EXPECT_EQ(q.FieldByName("F4")->AsString(), QStringLiteral("Мария"));
    EXPECT_DOUBLE_EQ(q.FieldByName("F10")->AsFloat(), 12.3);
    EXPECT_EQ(q.FieldByName("F8")->AsString(), QStringLiteral("горе")) << "a shared label in turn";
    EXPECT_EQ(q.FieldByName("F27")->AsString(), QStringLiteral("долу"));
    EXPECT_EQ(q.FieldByName("F3")->Value().toDate(), QDate(2027, 2, 1));
    EXPECT_TRUE(q.FieldByName("F5")->IsNull()) << "missing columns stay empty";
    EXPECT_NE(q.FieldByName("ID")->AsInteger(), 77) << "new orders get their own IDs";
}

TEST_F(OrderCsvTest, DuplicatesAreReportedAndSkippedUnlessKept) {
    const QByteArray csv =
        Csv(QStringLiteral("Дата;IBAN получател;Сума;Основание за превод;Получател\n"
                           "03.01.2027;BG80BNBG96611020345678;10;наем;Иван\n"
                           "03.01.2027;BG80BNBG96611020345678;10,00;наем;Иван Петров\n"
                           "04.01.2027;BG80BNBG96611020345678;10;наем;Иван\n"));
    ordercsv::TImportResult first = ordercsv::Import(*Db, TOrderKind::KrPrevData, csv, false);
    EXPECT_EQ(first.Added, 2);
    EXPECT_EQ(first.DuplicateLines, std::vector<int>{3}) << "the same order twice in the file";
    ordercsv::TImportResult again = ordercsv::Import(*Db, TOrderKind::KrPrevData, csv, false);
    EXPECT_EQ(again.Added, 0);
    EXPECT_EQ(again.DuplicateLines, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(Count(*Db, TOrderKind::KrPrevData), 2);
    ordercsv::TImportResult kept = ordercsv::Import(*Db, TOrderKind::KrPrevData, csv, true);
    EXPECT_EQ(kept.Added, 3);
    EXPECT_EQ(Count(*Db, TOrderKind::KrPrevData), 5);
    // Each import that wrote made its copy first.
    int copies = 0;
    for (const backup::TCopy& copy : backup::List(backup::Folder(*Db)))
        copies += copy.Operation == QLatin1String("import");
    EXPECT_EQ(copies, 2);
}

TEST_F(OrderCsvTest, ImportKilledHalfWayLeavesTheTableAsItWas) {
    Add(*Db, TOrderKind::KrPrevData, Tricky);
    QString text = QStringLiteral("Получател;Сума\n");
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("Получател %1;%2\n").arg(i).arg(i);
    const QByteArray before = [&] {
        Db->Close();
        QFile f(Db->FilePath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TDatabase db("ZOREL");
        db.SetPath(Home.Path() + "data");
        ordercsv::Import(db, TOrderKind::KrPrevData, Csv(text), false, [](int added) {
            if (added == 1000)
                ::raise(SIGKILL);
        });
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Count(*Db, TOrderKind::KrPrevData), 1);
    EXPECT_NO_THROW(backup::Check(Db->FilePath(), {"KrPrevData", "PlNarData", "DirDebData"}));
    Db->Close();
    QFile f(Db->FilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before) << "the journal put every page back";
}

} // namespace
