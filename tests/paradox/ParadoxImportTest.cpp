// The old program's Paradox tables, written here with pxlib, imported into the order tables.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
// pxlib declares its functions without C linkage.
extern "C" {
#include <paradox.h>
}

#include "app/OrderTables.h"
#include "app/ParadoxImport.h"
#include "components/store/StoreForm.h"
#include "libs/paradox/ParadoxTable.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Form.h"
#include "tests/paradox/ParadoxWriter.h"
#include "tests/support/TestSupport.h"

using namespace zorel::test;

namespace {

// A budget row of the current layout: every kind of value, Cyrillic texts, dates at the edges.
std::vector<QVariant> BudgetRow(int id, bool withLaterFields) {
    std::vector<QVariant> row = {id,
                                 "Банка ДСК",
                                 "Клон Варна",
                                 "ул. Шипка 1",
                                 QDate(1900, 1, 1),
                                 "Община Варна",
                                 "BG80BNBG96611020345678",
                                 "BNBGBGSD",
                                 "БНБ",
                                 "445566",
                                 "EUR",
                                 1234.56,
                                 "Данък сгради „Ален мак“",
                                 QVariant(),
                                 QVariant(),
                                 QDate(2000, 2, 29),
                                 QVariant(),
                                 QVariant(),
                                 "Иван Петров",
                                 QVariant(),
                                 "7501010010",
                                 QVariant(),
                                 "Фирма ООД",
                                 "BG18RZBB91550123456789",
                                 "RZBBBGSF"};
    if (withLaterFields)
        row.insert(row.end(), {"БИСЕРА", "SHA", QDate(2099, 12, 31), "123456"});
    return row;
}

class ParadoxImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        Db.SetPath(Home.Path() + QStringLiteral("data"));
        QDir().mkpath(Home.Path() + QStringLiteral("data"));
        for (const TOrderKindInfo& info : OrderKinds()) {
            TTable table;
            DefineEditTable(table, info.Kind, &Db);
            table.CreateTable();
        }
        QDir().mkpath(OldData());
    }
    QString OldData() const { return Old.path() + QStringLiteral("/data"); }
    QString OldFile(const QString& name) const { return OldData() + '/' + name; }

    void WriteTransfers(const QString& file, const std::vector<std::vector<QVariant>>& rows) {
        WritePxTable(OldFile(file), {PxKrPrevFields(), rows});
    }

    TParadoxImportReport Import() {
        TParadoxImport import(Db, Old.path());
        return import.Run();
    }

    // The stored rows of a table in ID order: field name -> value.
    std::vector<std::map<QString, QVariant>> Stored(TOrderKind kind) {
        TQuery query;
        query.Database = &Db;
        query.SQL = QStringList{QStringLiteral("select * from ") + OrderTableName(kind) +
                                QStringLiteral(" order by ID")};
        DeclareOrderFields(query, kind, true);
        query.Open();
        std::vector<std::map<QString, QVariant>> rows;
        for (query.First(); !query.Eof(); query.Next()) {
            std::map<QString, QVariant> row;
            for (const auto& field : query.Fields())
                row[field->FieldName().toUpper()] = field->Value();
            rows.push_back(row);
        }
        return rows;
    }

    static const TParadoxTableReport& Of(const TParadoxImportReport& report, TOrderKind kind) {
        for (const TParadoxTableReport& table : report.Tables)
            if (table.Kind == kind)
                return table;
        throw std::logic_error("no such kind");
    }

    TTempAppFolder Home;
    QTemporaryDir Old;
    TDatabase Db{QStringLiteral("ZOREL")};
};

TEST_F(ParadoxImportTest, EveryFieldComesByNameWithTextsDatesAndAmounts) {
    WritePxTable(OldFile("PLNARDATA.DB"), {PxPlNarFields(true), {BudgetRow(7, true)}});
    WriteTransfers("krprevdata.db", {PxKrPrevRow(3, "Петър Стоянов", 0.01)});
    const TParadoxImportReport report = Import();
    ASSERT_EQ(Of(report, TOrderKind::PlNarData).Fault, QString()) << report.Summary().toStdString();
    EXPECT_EQ(Of(report, TOrderKind::PlNarData).Imported, 1);
    EXPECT_EQ(Of(report, TOrderKind::KrPrevData).Imported, 1);
    EXPECT_TRUE(Of(report, TOrderKind::DirDebData).File.isEmpty());

    const auto budget = Stored(TOrderKind::PlNarData);
    ASSERT_EQ(budget.size(), 1u);
    const std::vector<QVariant> expected = BudgetRow(7, true);
    const auto fields = OrderFields(TOrderKind::PlNarData);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const QString name = QString::fromLatin1(fields[i].Name).toUpper();
        const QVariant want = expected[i];
        const QVariant got = budget[0].at(name);
        if (want.isNull())
            EXPECT_TRUE(got.isNull()) << name.toStdString() << " should be empty";
        else if (want.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(got.toDouble(), want.toDouble()) << name.toStdString();
        else if (want.typeId() == QMetaType::QDate)
            EXPECT_EQ(got.toDate(), want.toDate()) << name.toStdString();
        else
            EXPECT_EQ(got.toString(), want.toString()) << name.toStdString();
    }
    const auto transfers = Stored(TOrderKind::KrPrevData);
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].at("ID").toInt(), 3) << "a free ID is kept";
    EXPECT_EQ(transfers[0].at("F4").toString(), QStringLiteral("Петър Стоянов"));
    EXPECT_DOUBLE_EQ(transfers[0].at("F9").toDouble(), 0.01);
    EXPECT_EQ(transfers[0].at("F17").toDate(), QDate(2026, 12, 22));
}

TEST_F(ParadoxImportTest, TheOlderBudgetLayoutGetsTheLaterFieldsEmpty) {
    WritePxTable(OldFile("PlNarData.DB"), {PxPlNarFields(false), {BudgetRow(1, false)}});
    const TParadoxImportReport report = Import();
    ASSERT_EQ(Of(report, TOrderKind::PlNarData).Imported, 1) << report.Summary().toStdString();
    const auto rows = Stored(TOrderKind::PlNarData);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("F21").toString(), QStringLiteral("Фирма ООД"));
    for (const char* later : {"F24", "F25", "F26", "F27"})
        EXPECT_TRUE(rows[0].at(later).isNull()) << later;
}

TEST_F(ParadoxImportTest, ASecondImportAddsNothingAndCountsWhatItSkipped) {
    // Two equal orders are two payments: both come in once, and neither a second time.
    WriteTransfers("KrPrevData.DB", {PxKrPrevRow(1, "Мария", 10), PxKrPrevRow(2, "Мария", 10),
                                     PxKrPrevRow(3, "Георги", 20.5)});
    EXPECT_EQ(Of(Import(), TOrderKind::KrPrevData).Imported, 3);
    const TParadoxImportReport second = Import();
    EXPECT_EQ(Of(second, TOrderKind::KrPrevData).Imported, 0);
    EXPECT_EQ(Of(second, TOrderKind::KrPrevData).Skipped, 3);
    EXPECT_EQ(Stored(TOrderKind::KrPrevData).size(), 3u);
    EXPECT_NE(second.Summary().indexOf(QStringLiteral("пропуснати (вече ги има) 3")), -1)
        << second.Summary().toStdString();
}

TEST_F(ParadoxImportTest, ATakenIdIsReplacedAndTold) {
    Db.Execute(QStringLiteral("insert into KrPrevData (ID, F4) values (5, 'Стар')"));
    WriteTransfers("KrPrevData.DB", {PxKrPrevRow(5, "Нов", 1), PxKrPrevRow(6, "Друг", 2)});
    const TParadoxImportReport report = Import();
    const TParadoxTableReport& table = Of(report, TOrderKind::KrPrevData);
    EXPECT_EQ(table.Imported, 2);
    EXPECT_EQ(table.Renumbered, 1);
    ASSERT_EQ(table.Notes.size(), 1);
    EXPECT_NE(table.Notes[0].indexOf(QStringLiteral("ID 5")), -1);
    const auto rows = Stored(TOrderKind::KrPrevData);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("F4").toString(), QStringLiteral("Стар")) << "the order there stays";
    EXPECT_EQ(rows[1].at("ID").toInt(), 6);
    EXPECT_EQ(rows[2].at("F4").toString(), QStringLiteral("Нов"));
    EXPECT_GT(rows[2].at("ID").toInt(), 6);
}

TEST_F(ParadoxImportTest, TextsOfAnotherCodePageAreConverted) {
    WritePxTable(OldFile("KrPrevData.DB"), {PxKrPrevFields(), {PxKrPrevRow(1, "Жълтица", 3)}, 866});
    const TParadoxImportReport report = Import();
    ASSERT_EQ(Of(report, TOrderKind::KrPrevData).Imported, 1) << report.Summary().toStdString();
    EXPECT_EQ(Stored(TOrderKind::KrPrevData)[0].at("F4").toString(), QStringLiteral("Жълтица"));
}

TEST_F(ParadoxImportTest, ARowWhoseValueDoesNotFitIsRefusedAndTheRestComeIn) {
    // The old table declares a wider recipient than the program's 35 characters.
    std::vector<TPxField> fields = PxKrPrevFields();
    fields[5].Length = 60;
    WritePxTable(
        OldFile("KrPrevData.DB"),
        {fields, {PxKrPrevRow(1, QString(50, QChar(u'Щ')), 1), PxKrPrevRow(2, "Кратко", 2)}});
    const TParadoxImportReport report = Import();
    const TParadoxTableReport& table = Of(report, TOrderKind::KrPrevData);
    EXPECT_EQ(table.Imported, 1);
    EXPECT_EQ(table.Refused, 1);
    ASSERT_EQ(table.Notes.size(), 1);
    EXPECT_NE(table.Notes[0].indexOf(QStringLiteral("запис 1")), -1)
        << table.Notes[0].toStdString();
    EXPECT_NE(table.Notes[0].indexOf(QStringLiteral("50 знака")), -1)
        << table.Notes[0].toStdString();
}

// A damaged or foreign budget table: named with what is wrong, nothing taken from it, the
// transfers beside it imported all the same.
struct TDamage {
    const char* Name;
    std::function<void(const QString& data)> Make;
    const char* Said;
};

class ParadoxDamageTest : public ParadoxImportTest,
                          public ::testing::WithParamInterface<TDamage> {};

TEST_P(ParadoxDamageTest, IsNamedAndTheOtherTablesGoOn) {
    WriteTransfers("KrPrevData.DB", {PxKrPrevRow(1, "Мария", 10)});
    GetParam().Make(OldData());
    const TParadoxImportReport report = Import();
    const TParadoxTableReport& budget = Of(report, TOrderKind::PlNarData);
    EXPECT_NE(budget.Fault.indexOf(QString::fromUtf8(GetParam().Said)), -1)
        << budget.Fault.toStdString();
    EXPECT_EQ(budget.Imported, 0);
    EXPECT_TRUE(Stored(TOrderKind::PlNarData).empty());
    EXPECT_EQ(Of(report, TOrderKind::KrPrevData).Imported, 1);
    EXPECT_NE(report.Summary().indexOf(QStringLiteral("PlNarData: не е импортирана")), -1);
}

std::vector<std::vector<QVariant>> ManyBudgetRows(int count) {
    std::vector<std::vector<QVariant>> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back(BudgetRow(i, true));
    return rows;
}

const TDamage Damages[] = {
    {"CutShort",
     [](const QString& data) {
         WritePxTable(data + "/PlNarData.DB", {PxPlNarFields(true), ManyBudgetRows(300)});
         QFile file(data + "/PlNarData.DB");
         file.resize(file.size() / 2);
     },
     "отрязан"},
    {"NotAParadoxFile",
     [](const QString& data) {
         QFile file(data + "/PlNarData.DB");
         file.open(QIODevice::WriteOnly);
         file.write(QByteArray("Това не е таблица.\n").repeated(200));
     },
     "не е таблица на Paradox"},
    {"AnEmptyFile",
     [](const QString& data) { QFile(data + "/PlNarData.DB").open(QIODevice::WriteOnly); },
     "не е таблица на Paradox"},
    {"OnlyThePrimaryIndex",
     [](const QString& data) {
         QFile file(data + "/PlNarData.PX");
         file.open(QIODevice::WriteOnly);
         file.write(QByteArray(2048, '\0'));
     },
     "има само индексния файл"},
    {"AnotherLayout",
     [](const QString& data) {
         WritePxTable(data + "/PlNarData.DB",
                      {{{"Name", pxfAlpha, 20}, {"Total", pxfNumber, 8}}, {{"Иван", 1.5}}});
     },
     "друго устройство"},
    {"AFieldOfAnotherKind",
     [](const QString& data) {
         std::vector<TPxField> fields = PxPlNarFields(true);
         fields[4].Type = pxfAlpha; // f3, the date, as text
         fields[4].Length = 10;
         WritePxTable(data + "/PlNarData.DB", {fields, {}});
     },
     "f3 (Alpha)"},
    {"APassword",
     [](const QString& data) {
         WritePxTable(data + "/PlNarData.DB",
                      {PxPlNarFields(true), {BudgetRow(1, true)}, 1251, "tajna"});
     },
     "защитена с парола"},
    {"AnUnknownCodePage",
     [](const QString& data) {
         WritePxTable(data + "/PlNarData.DB", {PxPlNarFields(true), {BudgetRow(1, true)}, 4242});
     },
     "кодовата таблица 4242"},
    {"AFolderInsteadOfAFile", [](const QString& data) { QDir().mkpath(data + "/PlNarData.DB"); },
     "не е обикновен файл"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParadoxDamageTest, ::testing::ValuesIn(Damages),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ParadoxImportTest, StoppedByTheOperatorItAddsNothing) {
    WriteTransfers("KrPrevData.DB", {PxKrPrevRow(1, "Мария", 10), PxKrPrevRow(2, "Иван", 3)});
    TParadoxImport import(Db, Old.path());
    int calls = 0;
    import.OnProgress = [&](qint64 done, qint64 total) { EXPECT_LE(done, total);
    return ++calls < 2; // stop at the second call: after the reading, while writing
};
const TParadoxImportReport report = import.Run();
EXPECT_TRUE(report.Cancelled);
EXPECT_TRUE(Stored(TOrderKind::KrPrevData).empty());
EXPECT_NE(report.Summary().indexOf(QStringLiteral("прекъснат")), -1);
} // namespace

// ---- the old store --------------------------------------------------------------------------

class TMainLike : public TForm {
public:
    QString ClassName() const override { return QStringLiteral("TMain"); }
};

const QString LongFields = QStringLiteral("KelDBGrid1-") + QString(300, QChar(u'ф'));

void WriteStore(const QString& folder, bool withBlobFile) {
    WritePxTable(
        folder + "/ZOREL_SF.db",
        {{{"IDFormPos", pxfAutoInc, 4}, {"Operator", pxfLong, 4}, {"FormName", pxfAlpha, 50}},
         {{1, 0, "TMain@0"}, {2, 3, "TMain@0"}, {3, 0, "TOther@0"}}});
    TPxTableSpec detail{
        {{"IDFormPos", pxfLong, 4}, {"KindComponent", pxfAlpha, 30}, {"Info", pxfMemoBLOb, 110}},
        {{1, "CheckBoxses", "CheckBox1=1,CheckBox2=0"},
         {1, "Fields", LongFields},
         {2, "CheckBoxses", "CheckBox1=0"},
         {3, "Other", "x=1"}}};
    if (!withBlobFile)
        detail.BlobFile = folder + "/elsewhere.MB";
    WritePxTable(folder + "/ZOREL_SFDet.db", detail);
}

TEST_F(ParadoxImportTest, TheStoreTablesGiveTheMainWindowsSettingsWithLongTextsWhole) {
    WriteStore(Old.path(), true);
    QString fault;
    const auto settings = ReadParadoxSettings(Old.path(), &fault);
    ASSERT_TRUE(settings) << fault.toStdString();
    ASSERT_EQ(settings->Kinds.size(), 2u) << "operator 0 and TMain@0 only";
    EXPECT_EQ(settings->Kinds[0], std::make_pair(QStringLiteral("CheckBoxses"),
                                                 QStringLiteral("CheckBox1=1,CheckBox2=0")));
    EXPECT_EQ(settings->Kinds[1].second, LongFields);

    TMainLike form;
    TStoreForm store(&form);
    store.TableNames = QStringLiteral("ZOREL_SF");
    store.IniName = QStringLiteral("ZOREL_SF");
    store.Load(0); // the store's folders
    WriteParadoxSettings(store, *settings);
    const int row = store.FindFormRow(0);
    ASSERT_GT(row, 0);
    EXPECT_EQ(store.ReadKind(row, QStringLiteral("Fields")).value_or(QString()), LongFields);
    EXPECT_EQ(store.ReadKind(row, QStringLiteral("CheckBoxses")).value_or(QString()),
              QStringLiteral("CheckBox1=1,CheckBox2=0"));
}

TEST_F(ParadoxImportTest, AStoreWithoutItsBlobFileIsNamed) {
    WriteStore(Old.path(), false);
    QString fault;
    EXPECT_FALSE(ReadParadoxSettings(Old.path(), &fault));
    EXPECT_NE(fault.indexOf(QStringLiteral("ZOREL_SFDet.MB")), -1) << fault.toStdString();
}

TEST_F(ParadoxImportTest, TheOlderSingleStoreTableGivesItsKinds) {
    WritePxTable(Old.path() + "/FormPos.db",
                 {{{"Operator", pxfLong, 4},
                   {"FormName", pxfAlpha, 50},
                   {"Splitters", pxfAlpha, 100},
                   {"FieldPos", pxfAlpha, 200},
                   {"CheckBoxses", pxfAlpha, 100}},
                  {{0, "TMain@0", "Panel1=120", "KelDBGrid1-F4:100", "CheckBox1=1"}}});
    const auto settings = ReadParadoxSettings(Old.path(), nullptr);
    ASSERT_TRUE(settings);
    ASSERT_EQ(settings->Kinds.size(), 3u);
    EXPECT_EQ(settings->Kinds[1],
              std::make_pair(QStringLiteral("Fields"), QStringLiteral("KelDBGrid1-F4:100")));
}

TEST_F(ParadoxImportTest, TheCommandLineImportsAndPrintsTheSummary) {
    WriteTransfers("KrPrevData.DB", {PxKrPrevRow(1, "Мария", 10)});
    WritePxTable(OldFile("DirDebData.DB"), {{{"Name", pxfAlpha, 20}}, {{"x"}}});
    QProcess zorel;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    zorel.setProcessEnvironment(env);
    zorel.start(QStringLiteral(ZOREL_EXECUTABLE), {"--import-paradox", Old.path()});
    ASSERT_TRUE(zorel.waitForFinished(60000));
    const QString out =
        QString::fromUtf8(zorel.readAllStandardOutput() + zorel.readAllStandardError());
    EXPECT_EQ(zorel.exitCode(), 1)
        << "a refused table is a failure for a script: " << out.toStdString();
    EXPECT_NE(out.indexOf(QStringLiteral("KrPrevData: импортирани 1")), -1) << out.toStdString();
    EXPECT_NE(out.indexOf(QStringLiteral("DirDebData: не е импортирана")), -1) << out.toStdString();
    Db.Close();
    EXPECT_EQ(Stored(TOrderKind::KrPrevData).size(), 1u);
}

} // namespace
