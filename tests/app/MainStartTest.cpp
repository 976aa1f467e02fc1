// Start-up of the main window: folders, tables, the upgrade of the old budget table, errors.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/ui/DatePicker.h"
#include "tests/app/MainFixture.h"

namespace {

int ColumnCount(TDatabase& db, const QString& table) {
    TQuery q;
    q.Database = &db;
    q.SQL = QStringList{"select * from " + table};
    q.Open();
    return q.FieldCount();
}

// Makes a budget table of the older layout, fields up to `last`, with two orders.
void MakeOldBudgetTable(const QString& folder, int last) {
    QDir().mkpath(folder);
    TDatabase db;
    db.SetPath(folder);
    db.SetUrl(qEnvironmentVariable("ZOREL_DATABASE")); // the orders' server, when the tests use one
    QString columns = "ID INTEGER PRIMARY KEY AUTOINCREMENT";
    for (int i = 0; i <= last; ++i)
        columns += QString(", F%1 %2")
                       .arg(i)
                       .arg(i == 3 || i == 14 || i == 15 || i == 16 ? "DATE"
                            : i == 10                               ? "FLOAT"
                                                                    : "VARCHAR(35)");
    db.Execute("CREATE TABLE PlNarData (" + columns + ")");
    db.Execute("INSERT INTO PlNarData (F0, F4, F10) VALUES ('Банка', 'Получател 1', 12.5)");
    db.Execute("INSERT INTO PlNarData (F0, F4, F10) VALUES ('Банка', 'Получател 2', 7)");
}

} // namespace

TEST_F(MainFixture, FirstStartCreatesTheFoldersAndTheThreeTables) {
    Start();
    EXPECT_TRUE(QFileInfo(DataFolder()).isDir());
    EXPECT_TRUE(QFileInfo(Home.Path() + "temp").isDir());
    EXPECT_EQ(QFileInfo(DataFolder() + "/" + TDatabase::FileName).isFile(),
              !Window->Database1.IsServer());
    EXPECT_EQ(ColumnCount(Window->Database1, "PlNarData"), 29);
    EXPECT_EQ(ColumnCount(Window->Database1, "KrPrevData"), 19);
    EXPECT_EQ(ColumnCount(Window->Database1, "DirDebData"), 19);
    for (TQuery* list : {&Window->qryPlNarData, &Window->qryKrPrevData, &Window->qryDirDebData}) {
        EXPECT_TRUE(list->Active());
        EXPECT_EQ(list->RecordCount(), 0);
    }
    EXPECT_TRUE(Window->qryPol.Active());
    EXPECT_TRUE(Seam.Messages().empty());
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("ЗОРЕЛ"));
    Seam.Answer(mrNo);
    Window->N3Click(); // the question before a deletion
    ASSERT_EQ(Seam.Messages().size(), 1u);
    EXPECT_EQ(Seam.Messages()[0].Caption, QStringLiteral("ЗОРЕЛ")) << "the boxes' title";
}

TEST_F(MainFixture, FirstStartDatePickersShowToday) {
    const QDate before = QDate::currentDate();
    Start();
    const QDate after = QDate::currentDate();
    for (TDateTimePicker* picker : {Window->DateTimePicker1, Window->DateTimePicker2}) {
        EXPECT_GE(picker->Date(), before) << picker->objectName().toStdString();
        EXPECT_LE(picker->Date(), after) << picker->objectName().toStdString();
    }
}

TEST_F(MainFixture, OldBudgetTableIsUpgradedOnceKeepingItsRows) {
    MakeOldBudgetTable(DataFolder(), 23);
    Start();
    ASSERT_TRUE(Seam.Messages().empty());
    EXPECT_EQ(ColumnCount(Window->Database1, "PlNarData"), 29);
    TQuery& list = Window->qryPlNarData;
    ASSERT_EQ(list.RecordCount(), 2);
    EXPECT_EQ(list.FieldByName("f4")->AsString(), QStringLiteral("Получател 1"));
    EXPECT_DOUBLE_EQ(list.FieldByName("f10")->AsFloat(), 12.5);
    for (const char* added : {"f24", "f25", "f26", "f27"})
        EXPECT_TRUE(list.FieldByName(added)->IsNull()) << added;
    TField* f24 = list.FieldByName("f24");
    EXPECT_EQ(f24->DataType(), TFieldType::ftString);
    EXPECT_EQ(f24->Size(), 15);
    EXPECT_EQ(list.FieldByName("f26")->DataType(), TFieldType::ftDate);

    // The next start finds F24 and alters nothing.
    Stop();
    Start();
    EXPECT_TRUE(Seam.Messages().empty());
    EXPECT_EQ(ColumnCount(Window->Database1, "PlNarData"), 29);
    EXPECT_EQ(Window->qryPlNarData.RecordCount(), 2);
}

TEST_F(MainFixture, TheListIndexesAreMadeOnceOnAnOldTable) {
    ZOREL_FILE_ONLY("SQLite's catalogue (the server's indexes are the setup's)");
    MakeOldBudgetTable(DataFolder(), 23);
    for (int start = 0; start < 2; ++start) {
        Start();
        ASSERT_TRUE(Seam.Messages().empty());
        TQuery q;
        q.Database = &Window->Database1;
        q.SQL = QStringList{"select name from sqlite_master where type = 'index' and sql is not "
                            "null order by name"};
        q.Open();
        QStringList names;
        for (; !q.Eof(); q.Next())
            names << q.FieldByIndex(0)->AsString();
        QStringList expected;
        for (const char* table : {"DirDebData", "KrPrevData", "PlNarData"})
            for (const char* index : {"_Date", "_Recipient", "_RecipientFilter"})
                expected << QString(table) + index;
        expected << "PaymentFileOrders_Order"; // the record of payment files, by order
        expected.sort();
        EXPECT_EQ(names, expected) << start;
        Stop();
    }
}

TEST_F(MainFixture, TableWithF24IsLeftAloneAndTheOpeningErrorIsShown) {
    MakeOldBudgetTable(DataFolder(), 24);
    Start();
    EXPECT_EQ(ColumnCount(Window->Database1, "PlNarData"), 26); // ID, F0..F24: not altered
    ASSERT_EQ(Seam.Messages().size(), 1u);
    EXPECT_EQ(Seam.Messages()[0].Type, mtError);
    EXPECT_TRUE(Seam.Messages()[0].Text.contains("f25")) << Seam.Messages()[0].Text.toStdString();
    EXPECT_TRUE(Window->isVisible());
    EXPECT_FALSE(Window->qryPlNarData.Active());
}

TEST_F(MainFixture, OneBrokenTableLeavesTheOtherListsFilled) {
    {
        Start();
        AddOrder(TOrderKind::KrPrevData, {{"F4", "Превод"}});
        AddOrder(TOrderKind::DirDebData, {{"F4", "Дебит"}});
        Stop();
        TDatabase db;
        db.SetPath(DataFolder());
        db.SetUrl(qEnvironmentVariable("ZOREL_DATABASE"));
        db.Execute("ALTER TABLE PlNarData DROP COLUMN F11"); // a column of the budget table lost
    }
    Start();
    ASSERT_EQ(Seam.Messages().size(), 1u);
    EXPECT_TRUE(Seam.Messages()[0].Text.contains("f11")) << Seam.Messages()[0].Text.toStdString();
    EXPECT_FALSE(Window->qryPlNarData.Active());
    ASSERT_TRUE(Window->qryKrPrevData.Active());
    ASSERT_TRUE(Window->qryDirDebData.Active());
    EXPECT_EQ(Window->qryKrPrevData.FieldByName("F4")->AsString(), QStringLiteral("Превод"));
    EXPECT_EQ(Window->qryDirDebData.FieldByName("F4")->AsString(), QStringLiteral("Дебит"));
}

TEST_F(MainFixture, DamagedDatabaseIsNamedInBulgarianAndLeftUntouched) {
    ZOREL_FILE_ONLY("a damaged file");
    QDir().mkpath(DataFolder());
    const QString file = DataFolder() + "/" + TDatabase::FileName;
    QByteArray garbage = "This file was overwritten by something else. ";
    garbage = garbage.repeated(100);
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(garbage);
    }
    Start();
    ASSERT_EQ(Seam.Messages().size(), 1u) << "one message, not one per list";
    const QString message = Seam.Messages()[0].Text;
    EXPECT_TRUE(message.contains(QStringLiteral("е повреден или не е база данни")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QFileInfo(file).fileName())) << message.toStdString();
    EXPECT_TRUE(message.contains("SQLite:")) << "SQLite's text follows for the technician";
    EXPECT_FALSE(message.contains("SELECT", Qt::CaseInsensitive)) << message.toStdString();
    EXPECT_TRUE(Window->isVisible());
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), garbage);
}
