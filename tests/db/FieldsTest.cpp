// Persistent fields bound by name, calculated fields and lookup fields.
#include "DbTestSupport.h"

using zorel::test::ExpectDatabaseError;
using zorel::test::TDbFolder;

namespace {

class FieldsTest : public TDbFolder {
protected:
    void SetUp() override {
        TDbFolder::SetUp();
        CreateOrders();
        auto t = OpenOrders();
        AppendOrders(*t, {{"Алфа", 1}, {"Бета", 2}, {"Гама", 3}});
    }
};

TEST_F(FieldsTest, PersistentFieldsBindByNameWithoutRegardToCase) {
    // Declared in lower case, in another order than the table, with their display settings.
    const char* declared[] = {"n", "f0", "id", "Ф0"};
    for (TDataSet* ds : {static_cast<TDataSet*>(new TTable), static_cast<TDataSet*>(new TQuery)}) {
        std::unique_ptr<TDataSet> owned(ds);
        if (auto* t = dynamic_cast<TTable*>(ds)) {
            t->Database = &Db;
            t->TableName = "Orders";
        } else {
            auto* q = static_cast<TQuery*>(ds);
            q->Database = &Db;
            q->SQL = QStringList{"select * from Orders"};
        }
        TField* n = ds->AddField(declared[0], TFieldType::ftUnknown);
        TField* f0 = ds->AddField(declared[1], TFieldType::ftString, 26);
        f0->SetDisplayLabel("Получател");
        f0->SetTag(26);
        f0->SetDisplayFormat("");
        TField* id = ds->AddField(declared[2], TFieldType::ftAutoInc);
        id->SetVisible(false);
        ds->Open();
        EXPECT_EQ(ds->FieldCount(), 3) << "only the declared fields";
        EXPECT_EQ(ds->FieldByName("F0"), f0) << "upper case reaches the lower-case field";
        EXPECT_EQ(f0->AsString(), "Алфа");
        EXPECT_EQ(n->DataType(), TFieldType::ftInteger) << "unknown type taken from the column";
        EXPECT_EQ(n->AsInteger(), 1);
        EXPECT_EQ(id->AsInteger(), 1);
        EXPECT_EQ(f0->DisplayLabel(), "Получател");
        EXPECT_EQ(f0->Tag(), 26);
        EXPECT_FALSE(id->Visible());
        ds->Close();
        EXPECT_EQ(ds->FieldCount(), 3) << "declared fields outlive the closing";
        EXPECT_EQ(ds->FieldByName("f0")->DisplayLabel(), "Получател");

        ds->AddField(declared[3], TFieldType::ftString, 5);
        const QString message = ExpectDatabaseError([&] { ds->Open(); });
        EXPECT_TRUE(message.contains(declared[3])) << message.toStdString();
        EXPECT_FALSE(ds->Active()) << "a missing field leaves the dataset closed";
    }
}

TEST_F(FieldsTest, FieldByNameNamesAMissingField) {
    auto t = OpenOrders();
    const QString message = ExpectDatabaseError([&] { t->FieldByName("F99"); });
    EXPECT_TRUE(message.contains("F99") && message.contains("Orders")) << message.toStdString();
    EXPECT_EQ(t->FindField("F99"), nullptr);
    EXPECT_EQ(t->FindField("f0"), t->FindField("F0"));
}

TEST_F(FieldsTest, CalculatedFieldFilledByTheHandler) {
    TTable t;
    t.Database = &Db;
    t.TableName = "Orders";
    t.AddField("F0", TFieldType::ftString, 26);
    t.AddField("N", TFieldType::ftInteger);
    TField* twice = t.AddField("Twice", TFieldType::ftInteger);
    twice->SetFieldKind(TFieldKind::fkCalculated);
    int calls = 0;
    t.OnCalcFields = [&](TDataSet& ds) {
        ++calls;
        ds.FieldByName("Twice")->SetAsInteger(ds.FieldByName("N")->AsInteger() * 2);
    };
    t.Open();
    const qint64 expected[] = {2, 4, 6};
    for (qint64 e : expected) {
        EXPECT_EQ(twice->AsInteger(), e);
        t.Next();
    }
    EXPECT_GE(calls, 3);
    t.First();
    const QString outside = ExpectDatabaseError([&] { twice->SetAsInteger(1); });
    EXPECT_TRUE(outside.contains("Twice")) << "a calculated field is set only by the handler";
    t.Edit();
    t.FieldByName("N")->SetAsInteger(10);
    EXPECT_EQ(twice->AsInteger(), 20) << "recalculated from the edit buffer";
    t.Cancel();
    EXPECT_EQ(twice->AsInteger(), 2);
}

TEST_F(FieldsTest, LookupFieldReadsTheOtherDataSet) {
    TTable codes;
    codes.Database = &Db;
    codes.TableName = "Codes";
    codes.FieldDefs = {{"CODE", TFieldType::ftInteger, 0}, {"NAME", TFieldType::ftString, 20}};
    codes.CreateTable();
    codes.Open();
    for (const auto& [code, name] : {std::pair{1, "едно"}, std::pair{3, "три"}}) {
        codes.Append();
        codes.FieldByName("CODE")->SetAsInteger(code);
        codes.FieldByName("NAME")->SetAsString(name);
        codes.Post();
    }
    TTable t;
    t.Database = &Db;
    t.TableName = "Orders";
    t.AddField("N", TFieldType::ftInteger);
    TField* name = t.AddField("CodeName", TFieldType::ftString, 20);
    name->SetFieldKind(TFieldKind::fkLookup);
    name->KeyFields = "N";
    name->LookupDataSet = &codes;
    name->LookupKeyFields = "CODE";
    name->LookupResultField = "NAME";
    t.Open();
    const struct {
        const char* Expected;
        const char* Reason;
    } rows[] = {{"едно", "key 1 found"}, {"", "key 2 has no record: Null"}, {"три", "key 3 found"}};
    for (const auto& row : rows) {
        EXPECT_EQ(name->AsString(), row.Expected) << row.Reason;
        EXPECT_EQ(name->IsNull(), QString(row.Expected).isEmpty()) << row.Reason;
        t.Next();
    }
    EXPECT_EQ(codes.RecNo(), 2) << "looking up does not move the other dataset";
}

} // namespace
