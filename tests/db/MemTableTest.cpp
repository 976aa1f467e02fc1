// The memory table: definitions, structure, append order, stable sort with Null first.
#include <gtest/gtest.h>

#include "platform/db/DatabaseError.h"
#include "platform/db/MemTable.h"

namespace {

struct TRow {
    const char* Name; // nullptr for Null
    QVariant Amount;  // a null QVariant for Null
    int Id;           // the order the row was appended in
};

class MemTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        M.AddFieldDef("ID", TFieldType::ftAutoInc);
        M.AddFieldDef("NAME", TFieldType::ftString, 10);
        M.AddFieldDef("AMOUNT", TFieldType::ftFloat);
        M.AddFieldDef("DAY", TFieldType::ftDate);
        M.CreateTable();
        M.Open();
        const TRow rows[] = {
            {"в", 3.0, 1}, {"а", QVariant(), 2}, {"б", 1.0, 3}, {nullptr, 3.0, 4},
            {"а", 2.0, 5}, {"б", QVariant(), 6}, {"А", 1.0, 7},
        };
        for (const TRow& r : rows) {
            M.Append();
            if (r.Name)
                M.FieldByName("NAME")->SetAsString(r.Name);
            M.FieldByName("AMOUNT")->SetValue(r.Amount);
            M.Post();
        }
    }
    std::vector<int> Ids() {
        std::vector<int> ids;
        for (M.First(); !M.Eof(); M.Next())
            ids.push_back(int(M.FieldByName("ID")->AsInteger()));
        return ids;
    }
    TkbmMemTable M;
};

TEST_F(MemTableTest, AppendKeepsAppendOrder) {
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7})) << "auto-increment counts appends";
    EXPECT_EQ(M.RecordCount(), 7);
    EXPECT_TRUE(M.HasFieldDef("name"));
    EXPECT_THROW(M.FindFieldDef("NONE"), EDatabaseError);
    EXPECT_THROW(M.AddFieldDef("Name", TFieldType::ftString, 3), EDatabaseError);
}

TEST_F(MemTableTest, SortIsStableWithNullFirst) {
    const struct {
        const char* Fields;
        TCompareOptions Options;
        std::vector<int> Ids;
        const char* Reason;
    } cases[] = {
        {"AMOUNT", 0, {2, 6, 3, 7, 5, 1, 4}, "Null first, equal amounts keep append order"},
        {"AMOUNT",
         int(TCompareOption::mtcoDescending),
         {1, 4, 5, 3, 7, 2, 6},
         "descending: Null last, equal amounts still in append order"},
        {"NAME", 0, {4, 7, 2, 5, 3, 6, 1}, "by code point: Null, А, а, а, б, б, в"},
        {"NAME;AMOUNT", 0, {4, 7, 2, 5, 6, 3, 1}, "second key orders equal names"},
        {"name",
         int(TCompareOption::mtcoCaseInsensitive),
         {4, 2, 5, 7, 3, 6, 1},
         "case-insensitive: А joins а, stable among them"},
    };
    for (const auto& c : cases) {
        // Start each case from append order so stability is seen against it.
        M.SortFields = "ID";
        M.Sort();
        M.SortFields = c.Fields;
        M.Sort(c.Options);
        EXPECT_EQ(Ids(), c.Ids) << c.Reason;
    }
}

TEST_F(MemTableTest, SortKeepsTheCurrentRecordAndBookmarks) {
    M.Locate("ID", 5);
    const TBookmark b = M.GetBookmark();
    M.SortFields = "AMOUNT";
    M.Sort(int(TCompareOption::mtcoDescending));
    EXPECT_EQ(M.FieldByName("ID")->AsInteger(), 5) << "the current record stays current";
    EXPECT_EQ(M.RecNo(), 3);
    M.First();
    M.GotoBookmark(b);
    EXPECT_EQ(M.FieldByName("ID")->AsInteger(), 5);
    M.SortFields = "NOSUCH";
    EXPECT_THROW(M.Sort(), EDatabaseError);
}

TEST_F(MemTableTest, EmptyAndFree) {
    M.EmptyTable();
    EXPECT_TRUE(M.Active());
    EXPECT_EQ(M.RecordCount(), 0);
    M.Append();
    M.FieldByName("NAME")->SetAsString("след");
    M.Post();
    EXPECT_EQ(M.RecordCount(), 1);
    EXPECT_THROW(M.FieldByName("NAME")->SetAsString("x"), EDatabaseError) << "browse state";
    M.Edit();
    EXPECT_THROW(M.FieldByName("NAME")->SetAsString("единадесетте"), EDatabaseError)
        << "the size holds in memory too";
    M.Cancel();
    M.Close();
    EXPECT_EQ(M.RecordCount(), 0);
    auto owned = std::make_unique<TkbmMemTable>();
    owned->AddFieldDef("X", TFieldType::ftInteger);
    owned->CreateTable();
    owned->Open();
    owned->Append();
    owned->FieldByName("X")->SetAsInteger(1);
    owned->Post();
    owned.reset(); // freed while open
}

} // namespace
