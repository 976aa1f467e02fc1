// Start-up of the main window: folders, tables, the upgrade of the old budget table, errors.
#include <QDir>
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
    EXPECT_TRUE(QFileInfo(DataFolder() + "/" + TDatabase::FileName).isFile());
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
