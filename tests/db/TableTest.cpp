// Tables: existence, creation from definitions, open, close, and the declared types read back.
#include "DbTestSupport.h"

using zorel::test::ExpectDatabaseError;
using zorel::test::TDbFolder;

namespace {

class TableTest : public TDbFolder {};

TEST_F(TableTest, ExistsCreateOpenClose) {
    TTable t;
    t.Database = &Db;
    t.TableName = "Orders.DB"; // a file name names the table Orders
    EXPECT_FALSE(t.Exists());
    const QString missing = ExpectDatabaseError([&] { t.Open(); });
    EXPECT_TRUE(missing.contains("Orders")) << missing.toStdString();
    EXPECT_FALSE(t.Active());

    t.FieldDefs = OrderDefs();
    t.CreateTable();
    EXPECT_TRUE(t.Exists());
    EXPECT_TRUE(Db.TableExists("orders")) << "table names compare without regard to case";
    t.Open();
    EXPECT_TRUE(t.Active());
    EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(t.FieldCount(), 7);
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_TRUE(t.Bof() && t.Eof());
    t.Close();
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(t.FieldCount(), 0) << "fields made from the columns go with the closing";
    EXPECT_EQ(t.RecordCount(), 0);

    const QString twice = ExpectDatabaseError([&] { t.CreateTable(); });
    EXPECT_TRUE(twice.contains("Orders")) << twice.toStdString();
}

TEST_F(TableTest, ColumnNamesAreReadWithoutOpeningTheTable) {
    CreateOrders();
    const QStringList expected{"ID", "F0", "F3", "F10", "N", "M", "B"};
    EXPECT_EQ(Db.ColumnNames("Orders"), expected);
    EXPECT_EQ(Db.ColumnNames("orders.db"), expected) << "a file name and any case name the table";
    EXPECT_TRUE(Db.ColumnNames("Missing").isEmpty());
    EXPECT_TRUE(Db.ColumnNames("x'); drop table Orders; --").isEmpty());
    EXPECT_TRUE(Db.TableExists("Orders"));
}

TEST_F(TableTest, ChangeStampMovesOnlyWhenRowsChange) {
    CreateOrders();
    const TDatabase::TChangeStamp empty = Db.ChangeStamp();
    OpenOrders()->Close();
    EXPECT_EQ(Db.ChangeStamp(), empty) << "reading writes nothing";
    Db.Execute("INSERT INTO Orders (F0) VALUES ('a')");
    const TDatabase::TChangeStamp one = Db.ChangeStamp();
    EXPECT_NE(one, empty);

    TDatabase other; // another connection to the same file
    ConnectLikeDb(other);
    other.Execute("UPDATE Orders SET F0 = 'b'");
    EXPECT_NE(Db.ChangeStamp(), one) << "a write through another connection shows too";

    const TDatabase::TChangeStamp before = Db.ChangeStamp();
    Db.Close();
    Db.Open();
    EXPECT_NE(Db.ChangeStamp(), before) << "a reopened connection never looks unchanged";
}

struct TDeclaredCase {
    const char* Field;
    TFieldType Type;
    int Size;
    const char* Reason;
};

class DeclaredTypeTest : public TDbFolder, public ::testing::WithParamInterface<TDeclaredCase> {};

TEST_P(DeclaredTypeTest, ReadBackWhenOpened) {
    CreateOrders();
    auto t = OpenOrders();
    TQuery q;
    q.Database = &Db;
    q.SQL = QStringList{"select * from Orders"};
    q.Open();
    for (TDataSet* ds : {static_cast<TDataSet*>(t.get()), static_cast<TDataSet*>(&q)}) {
        const TField* f = ds->FieldByName(GetParam().Field);
        EXPECT_EQ(f->DataType(), GetParam().Type)
            << ds->ClassName().toStdString() << ": " << GetParam().Reason;
        EXPECT_EQ(f->Size(), GetParam().Size) << GetParam().Reason;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, DeclaredTypeTest,
    ::testing::Values(TDeclaredCase{"ID", TFieldType::ftAutoInc, 0,
                                    "INTEGER PRIMARY KEY AUTOINCREMENT"},
                      TDeclaredCase{"F0", TFieldType::ftString, 26, "VARCHAR(26) keeps its size"},
                      TDeclaredCase{"F3", TFieldType::ftDate, 0, "DATE"},
                      TDeclaredCase{"F10", TFieldType::ftFloat, 0, "FLOAT"},
                      TDeclaredCase{"N", TFieldType::ftInteger, 0, "INTEGER"},
                      TDeclaredCase{"M", TFieldType::ftMemo, 0, "TEXT"},
                      TDeclaredCase{"B", TFieldType::ftBoolean, 0, "BOOLEAN"}));

TEST_F(TableTest, ValuesOfEveryTypeComeBackAfterReopening) {
    CreateOrders();
    {
        auto t = OpenOrders();
        t->Append();
        t->FieldByName("F0")->SetAsString("Община Варна");
        t->FieldByName("F3")->SetAsDate(QDate(2024, 2, 29));
        t->FieldByName("F10")->SetAsFloat(1234.5);
        t->FieldByName("N")->SetAsInteger(-7);
        t->FieldByName("M")->SetAsString(QString(300, QChar(0x0416)));
        t->FieldByName("B")->SetValue(true);
        t->Post();
        t->Append();
        t->Post(); // every field but ID Null
    }
    Db.Close();
    auto t = OpenOrders();
    ASSERT_EQ(t->RecordCount(), 2);
    EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 1);
    EXPECT_EQ(t->FieldByName("F0")->AsString(), "Община Варна");
    EXPECT_EQ(t->FieldByName("F3")->AsDate(), QDate(2024, 2, 29));
    EXPECT_EQ(t->FieldByName("F3")->AsString(), "29.02.2024");
    EXPECT_EQ(t->FieldByName("F10")->AsFloat(), 1234.5);
    EXPECT_EQ(t->FieldByName("N")->AsInteger(), -7);
    EXPECT_EQ(t->FieldByName("M")->AsString().size(), 300) << "memo has no length limit";
    EXPECT_TRUE(t->FieldByName("B")->AsBoolean());
    EXPECT_EQ(t->FieldByName("B")->Value().typeId(), QMetaType::Bool);
    t->Next();
    EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 2);
    for (const char* name : {"F0", "F3", "F10", "N", "M", "B"}) {
        const TField* f = t->FieldByName(name);
        EXPECT_TRUE(f->IsNull()) << name;
        EXPECT_TRUE(f->AsString().isEmpty()) << name;
        EXPECT_EQ(f->AsFloat(), 0.0) << name;
        EXPECT_EQ(f->AsInteger(), 0) << name;
        EXPECT_FALSE(f->AsDate().isValid()) << name;
    }
}

TEST_F(TableTest, UniqueIndexRefusesADuplicate) {
    TTable t;
    t.Database = &Db;
    t.TableName = "Codes";
    t.FieldDefs = {{"ID", TFieldType::ftAutoInc, 0}, {"CODE", TFieldType::ftString, 8}};
    t.IndexDefs = {{"Index1", "ID", true, true}, {"ByCode", "CODE", false, true}};
    t.CreateTable();
    t.Open();
    t.Append();
    t.FieldByName("CODE")->SetAsString("BNBGSFIA");
    t.Post();
    t.Append();
    t.FieldByName("CODE")->SetAsString("BNBGSFIA");
    const QString message = ExpectDatabaseError([&] { t.Post(); });
    EXPECT_TRUE(message.contains("Codes")) << message.toStdString();
    EXPECT_EQ(t.State(), TDataSetState::dsInsert) << "the refused record stays in the buffer";
    t.Cancel();
    EXPECT_EQ(t.RecordCount(), 1);
}

// Typed access: the text a field is given and what each accessor reads back.
struct TTypedCase {
    const char* Field;
    QVariant Given;
    QString AsString;
    double AsFloat;
    qint64 AsInteger;
    const char* Reason;
};

TEST_F(TableTest, TypedAccess) {
    const TTypedCase cases[] = {
        {"F10", QString("1234,5"), "1234,5", 1234.5, 1235, "decimal comma; as integer rounded"},
        {"F10", QString("0.1"), "0,1", 0.1, 0, "decimal point is read too"},
        {"F10", 0.1 + 0.2, "0,3", 0.1 + 0.2, 0, "double kept as given, shown in 15 digits"},
        {"N", QString("42"), "42", 42, 42, "integer from text"},
        {"N", 7.0, "7", 7, 7, "integer from a whole double"},
        {"F3", QString("15.09.2024"), "15.09.2024", 0, 0, "date from dd.MM.yyyy"},
        {"F3", QString("2024-09-15"), "15.09.2024", 0, 0, "date from ISO text"},
        {"F0", QString(""), "", 0, 0, "empty text is Null"},
    };
    CreateOrders();
    auto t = OpenOrders();
    for (const TTypedCase& c : cases) {
        t->Append();
        TField* f = t->FieldByName(c.Field);
        f->SetValue(c.Given);
        t->Post();
        EXPECT_EQ(f->AsString(), c.AsString) << c.Reason;
        if (f->DataType() != TFieldType::ftDate) {
            EXPECT_EQ(f->AsFloat(), c.AsFloat) << c.Reason;
            EXPECT_EQ(f->AsInteger(), c.AsInteger) << c.Reason;
        }
        EXPECT_EQ(f->IsNull(), c.AsString.isEmpty()) << c.Reason;
    }
}

struct TBadTextCase {
    const char* Field;
    const char* Text;
    const char* Reason;
};

TEST_F(TableTest, BadTextIsRefusedNamingTableAndField) {
    const TBadTextCase cases[] = {
        {"F10", "12,3,4", "not a number"},
        {"F10", "сто", "words are no number"},
        {"N", "1.5", "no fraction in an integer"},
        {"F3", "31.02.2024", "no such day"},
        {"F3", "утре", "not a date"},
    };
    CreateOrders();
    auto t = OpenOrders();
    t->Append();
    for (const TBadTextCase& c : cases) {
        const QString message =
            ExpectDatabaseError([&] { t->FieldByName(c.Field)->SetAsString(c.Text); });
        EXPECT_TRUE(message.contains("Orders") && message.contains(c.Field))
            << c.Reason << ": " << message.toStdString();
        EXPECT_TRUE(t->FieldByName(c.Field)->IsNull()) << c.Reason;
    }
}

} // namespace
