// The in-memory sort of a list read by row ids against SQLite's own ORDER BY: for each kind of
// column the whole order of the rows, ascending and descending, equal values in their present
// (row id) order.
#include "DbTestSupport.h"

#include <limits>

#include "platform/db/detail/IndexOrder.h"
#include "platform/db/detail/MemorySort.h"
#include "platform/db/detail/ReadBeside.h"

using zorel::test::TDbFolder;

namespace {

struct TSortCase {
    const char* Name;
    const char* Declared; // the column's declared type
    std::vector<QVariant> Values;
    int Repeat = 1; // the values over and over, for lists read in ranges side by side
};

void PrintTo(const TSortCase& kind, std::ostream* out) {
    *out << kind.Name;
}

const qint64 Big = qint64(1) << 53;

const TSortCase SortCases[] = {
    {"CyrillicAndMixedCaseTexts",
     "VARCHAR(40)",
     {"Ябълка",   "ябълка", "Apple", "apple",  "Ъгъл",    "ё",  "Ж",  "ж", "Z", "a",       "", "Ä",
      QVariant(), "10",     "9",     "Ябълка", "ябълка ", "юг", "Юг", "I", "і", QVariant()}},
    {"IntegersAbove2To53",
     "INTEGER",
     {Big + 1, Big, Big + 2, -(Big + 1), -Big, std::numeric_limits<qint64>::max(),
      std::numeric_limits<qint64>::max() - 1, std::numeric_limits<qint64>::min(),
      std::numeric_limits<qint64>::min() + 1, qint64(0), QVariant(), Big + 3, Big + 1, qint64(-1)}},
    {"NegativeAndEqualFloats",
     "FLOAT",
     {-0.5, -0.5, -1e300, 1e-300, 0.0, -0.0, 3.25, 3.25, QVariant(), -3.25, 1e300, -1e-300,
      0.1 + 0.2, 0.3}},
    {"Dates",
     "DATE",
     {"2024-02-29", "1999-12-31", "2024-02-29", QVariant(), "2000-01-01", "1900-03-01",
      "2099-12-31", "2000-01-01"}},
    {"NumbersAndTextsInOneColumn",
     "INTEGER",
     {qint64(5), 5.0, 4.5, "abc", QVariant(), "Абв", Big + 1, double(Big), 4.75, "ABC", qint64(-7),
      -7.5, "5"}},
    {"ManyRowsReadInRanges",
     "INTEGER",
     {Big + 1, double(Big) + 2.0, -(Big + 3), QVariant(), "я", "Я", 0.5, qint64(2)},
     9000},
};

class MemorySortTest : public TDbFolder, public ::testing::WithParamInterface<TSortCase> {
protected:
    void SetUp() override {
        TDbFolder::SetUp();
        if (OnServer())
            GTEST_SKIP() << "a column of mixed kinds is SQLite's; the server sorts by its ranks";
        Db.Execute(QStringLiteral("CREATE TABLE K (ID INTEGER PRIMARY KEY, C %1, N INTEGER)")
                       .arg(GetParam().Declared));
        TTransaction transaction(Db);
        int n = 0;
        for (int r = 0; r < GetParam().Repeat; ++r)
            for (const QVariant& value : GetParam().Values)
                Db.Execute("INSERT INTO K (C, N) VALUES (?, ?)", {value, ++n});
        transaction.Commit();
    }
    // Row ids in SQLite's order of the column, equal values by row id.
    std::vector<qint64> SqliteOrder(bool descending) {
        TQuery q;
        q.Database = &Db;
        q.SQL = QStringList{
            QStringLiteral("select ID from K order by C %1, ID").arg(descending ? "desc" : "asc")};
        q.Open();
        std::vector<qint64> ids;
        for (; !q.Eof(); q.Next())
            ids.push_back(q.FieldByName("ID")->AsInteger());
        return ids;
    }
};

TEST_P(MemorySortTest, WholeOrderIsSqlites) {
    for (const bool descending : {false, true}) {
        TQuery q;
        q.Database = &Db;
        q.SQL = QStringList{"select * from K", QString()};
        q.Open();
        ASSERT_TRUE(q.Reorder(descending ? "order by C desc" : "order by c")) << "read by row ids";
        std::vector<qint64> ids;
        for (q.First(); !q.Eof(); q.Next())
            ids.push_back(q.FieldByName("ID")->AsInteger());
        EXPECT_EQ(ids, SqliteOrder(descending)) << (descending ? "descending" : "ascending");
        // Sorted one way, then the other by the keys kept: equal values stay in row id order.
        TQuery again;
        again.Database = &Db;
        again.SQL = q.SQL;
        again.Open();
        ASSERT_TRUE(again.Reorder(descending ? "order by C desc" : "order by c"));
        ASSERT_TRUE(again.Reorder(descending ? "order by c" : "order by C desc"));
        ids.clear();
        for (again.First(); !again.Eof(); again.Next())
            ids.push_back(again.FieldByName("ID")->AsInteger());
        EXPECT_EQ(ids, SqliteOrder(!descending)) << "sorted again the other way";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MemorySortTest, ::testing::ValuesIn(SortCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Integers that share their nearest double keep their exact order, also beside that double.
TEST(SortKey, IntegersBeyondDoublesStayApart) {
    const qint64 values[] = {std::numeric_limits<qint64>::min(),
                             -(Big + 1),
                             -Big,
                             -1,
                             0,
                             Big,
                             Big + 1,
                             Big + 2,
                             std::numeric_limits<qint64>::max() - 1,
                             std::numeric_limits<qint64>::max()};
    const auto less = [](const TSortKey& a, const TSortKey& b) {
        return a.Key != b.Key ? a.Key < b.Key : a.Low < b.Low;
    };
    for (std::size_t i = 0; i + 1 < std::size(values); ++i)
        EXPECT_TRUE(less(sortkey::Integer(values[i]), sortkey::Integer(values[i + 1])))
            << values[i] << " before " << values[i + 1];
    EXPECT_EQ(sortkey::Integer(Big), sortkey::Real(double(Big)));
    EXPECT_TRUE(less(sortkey::Real(double(Big)), sortkey::Integer(Big + 1)));
    EXPECT_EQ(sortkey::Real(-0.0), sortkey::Real(0.0));
}

// The same kinds with an index of the column: the rows read in the index's order, ties in their
// present order, for lists with a where line, a record filter, a present order that is not the
// row ids' and rows gone from the table.
struct TIndexScene {
    const char* Name;
    const char* Column;    // sorted by
    const char* Where;     // the list's where line, also in SQLite's select
    bool Filtered;         // a record filter keeps the rows whose N is not a multiple of 5
    const char* SortFirst; // the present order before the click, "" for the row ids'
};

void PrintTo(const TIndexScene& scene, std::ostream* out) {
    *out << scene.Name;
}

const TIndexScene IndexScenes[] = {
    {"AllRows", "C", "", false, ""},
    {"AfterAnotherSort", "C", "", false, "order by P"},
    {"WhereLineAndAnotherSort", "C", "where N % 3 <> 0", false, "order by P desc"},
    {"RecordFilter", "C", "", true, "order by P"},
    {"RowIdAfterAnotherSort", "ID", "", false, "order by P"},
};

class IndexOrderTest : public TDbFolder,
                       public ::testing::WithParamInterface<std::tuple<TSortCase, TIndexScene>> {
protected:
    void SetUp() override {
        TDbFolder::SetUp();
        if (OnServer())
            GTEST_SKIP() << "SQLite's indexes";
        const TSortCase& kind = std::get<0>(GetParam());
        Db.Execute(
            QStringLiteral("CREATE TABLE K (ID INTEGER PRIMARY KEY, C %1, N INTEGER, P INTEGER)")
                .arg(kind.Declared));
        Db.Execute("CREATE INDEX K_C ON K (C)");
        TTransaction transaction(Db);
        // More rows than the row window holds (a filtered list of fewer is read again instead),
        // each value many times.
        const int repeat = std::max(kind.Repeat, 8000 / int(kind.Values.size()));
        const int count = repeat * int(kind.Values.size());
        int n = 0;
        for (int r = 0; r < repeat; ++r)
            for (const QVariant& value : kind.Values) {
                ++n;
                // P: a permutation of the rows, far from their row id order.
                Db.Execute("INSERT INTO K (C, N, P) VALUES (?, ?, ?)",
                           {value, n, qint64(n) * 7919 % (count + 1)});
            }
        transaction.Commit();
    }
    std::vector<qint64> Ids(TDataSet& q) {
        std::vector<qint64> ids;
        for (q.First(); !q.Eof(); q.Next())
            ids.push_back(q.FieldByName("ID")->AsInteger());
        return ids;
    }
};

TEST_P(IndexOrderTest, WholeOrderIsSqlites) {
    const TIndexScene& scene = std::get<1>(GetParam());
    for (const bool descending : {false, true}) {
        TQuery q;
        q.Database = &Db;
        q.SQL = QStringList{"select * from K", scene.Where, ""};
        if (scene.Filtered) {
            q.OnFilterRecord = [](TDataSet& d, bool& accept) {
                accept = d.FieldByName("N")->AsInteger() % 5 != 0;
            };
            q.SetFiltered(true);
        }
        q.Open();
        QString tie = QStringLiteral("ID");
        if (*scene.SortFirst) {
            ASSERT_TRUE(q.Reorder(scene.SortFirst));
            tie = QString::fromLatin1(scene.SortFirst).mid(9);
        }
        const QString column = QString::fromLatin1(scene.Column);
        ASSERT_TRUE(q.Reorder("order by " + column + (descending ? " desc" : "")));
        QString where = QString::fromLatin1(scene.Where);
        if (scene.Filtered)
            where += where.isEmpty() ? "where N % 5 <> 0" : " and N % 5 <> 0";
        TQuery sqlite;
        sqlite.Database = &Db;
        sqlite.SQL = QStringList{"select ID from K " + where + " order by " + column +
                                 (descending ? " desc, " : ", ") + tie};
        sqlite.Open();
        EXPECT_EQ(Ids(q), Ids(sqlite)) << (descending ? "descending" : "ascending");
        // The other way by the ranks the index's read left: ties keep the order just made.
        ASSERT_TRUE(q.Reorder("order by " + column + (descending ? "" : " desc")));
        sqlite.Close();
        sqlite.SQL = QStringList{"select ID from K " + where + " order by " + column +
                                 (descending ? ", " : " desc, ") + tie};
        sqlite.Open();
        EXPECT_EQ(Ids(q), Ids(sqlite)) << "the other way after " << (descending ? "desc" : "asc");
    }
}

INSTANTIATE_TEST_SUITE_P(KindsAndScenes, IndexOrderTest,
                         ::testing::Combine(::testing::ValuesIn(SortCases),
                                            ::testing::ValuesIn(IndexScenes)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).Name) + "_" +
                                    std::get<1>(info.param).Name;
                         });

class IndexPositionsTest : public TDbFolder {
protected:
    void SetUp() override {
        TDbFolder::SetUp();
        if (OnServer())
            GTEST_SKIP() << "SQLite's indexes";
    }
};

// The index is read only where it orders as SQLite's ORDER BY of the column, for a list of most
// of the table; rows gone from the table since the list was read come with the Nulls.
TEST_F(IndexPositionsTest, ReadOnlyWhereTheIndexOrdersTheColumn) {
    struct TSchema {
        const char* Create;
        const char* Index;
        const char* Column;
        bool Used;
    } schemas[] = {
        {"CREATE TABLE T (ID INTEGER PRIMARY KEY, C TEXT)", "CREATE INDEX T_C ON T (C)", "c", true},
        {"CREATE TABLE T (ID INTEGER PRIMARY KEY, C TEXT)", "CREATE INDEX T_C ON T (C, ID)", "C",
         true},
        {"CREATE TABLE T (ID INTEGER PRIMARY KEY, C TEXT)", "", "ID", true},
        {"CREATE TABLE T (ID INTEGER PRIMARY KEY, C TEXT)", "", "C", false},
        {"CREATE TABLE T (ID INTEGER PRIMARY KEY, C TEXT)", "CREATE INDEX T_C ON T (ID, C)", "C",
         false},
        {"CREATE TABLE T (ID INTEGER PRIMARY KEY, C TEXT)",
         "CREATE INDEX T_C ON T (C COLLATE NOCASE)", "C", false},
        {"CREATE TABLE T (ID INTEGER PRIMARY KEY, C TEXT COLLATE NOCASE)",
         "CREATE INDEX T_C ON T (C)", "C", false},
        {"CREATE TABLE T (ID INTEGER PRIMARY KEY, C TEXT)",
         "CREATE INDEX T_C ON T (C) WHERE C IS NOT NULL", "C", false},
        {"CREATE TABLE T (ID INTEGER PRIMARY KEY, C TEXT)", "CREATE INDEX T_C ON T (lower(C))", "C",
         false},
        {"CREATE TABLE T (ID INTEGER PRIMARY KEY, C TEXT UNIQUE)", "", "C", true},
    };
    for (const TSchema& schema : schemas) {
        SCOPED_TRACE(std::string(schema.Create) + " " + schema.Index);
        Db.Execute("DROP TABLE IF EXISTS T");
        Db.Execute(schema.Create);
        if (*schema.Index)
            Db.Execute(schema.Index);
        Db.Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                   "INSERT INTO T (ID, C) SELECT i, CASE WHEN i % 7 = 0 THEN NULL ELSE "
                   "char(65 + i % 13) || i END FROM n");
        // The list: rows 100 down to 1, but row 200 was never stored and row 50 is deleted.
        std::vector<std::pair<std::int64_t, std::uint32_t>> rows;
        for (std::uint32_t i = 0; i < 100; ++i)
            rows.emplace_back(100 - i, i + 1);
        rows.emplace_back(200, 101);
        Db.Execute("DELETE FROM T WHERE ID = 50");
        const auto positions =
            IndexPositions(OpenIndexReaders(Db, 2), "T", schema.Column, rows, false, {});
        ASSERT_EQ(positions.has_value(), schema.Used);
        if (!positions)
            continue;
        // SQLite's order, the deleted and missing rows first as Nulls, ties by present position.
        std::vector<std::uint32_t> expected{50, 100}; // rows 50 and 200
        TQuery sqlite;
        sqlite.Database = &Db;
        sqlite.SQL = QStringList{QStringLiteral("select ID from T order by %1 is not null, %1, "
                                                "ID desc")
                                     .arg(schema.Column)};
        for (sqlite.Open(); !sqlite.Eof(); sqlite.Next())
            expected.push_back(std::uint32_t(100 - sqlite.Fields()[0]->AsInteger()));
        std::sort(expected.begin(), expected.begin() + 2 + 14 * (schema.Column[0] != 'I'));
        EXPECT_EQ(*positions, expected);
    }
    // A list of a small part of the table reads its own rows instead.
    const std::vector<std::pair<std::int64_t, std::uint32_t>> few{{1, 1}, {2, 2}, {3, 3}};
    EXPECT_FALSE(IndexPositions(OpenIndexReaders(Db, 2), "T", "C", few, false, {}));
    EXPECT_FALSE(IndexPositions({}, "T", "C", few, false, {})) << "no read connection";
}

} // namespace
