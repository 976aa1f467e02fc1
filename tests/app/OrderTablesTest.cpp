// The order tables' fields: what the direct debit shares with the credit transfer.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/OrderTables.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

TEST(OrderTables, DirectDebitIsTheCreditTransferWithThePartiesSwapped) {
    const auto transfer = OrderFields(TOrderKind::KrPrevData);
    const auto debit = OrderFields(TOrderKind::DirDebData);
    ASSERT_EQ(debit.size(), transfer.size());
    const struct {
        std::size_t Index;
        const char* Transfer;
        const char* Debit;
    } parties[] = {
        {5, "Получател", "Платец"},
        {6, "IBAN получател", "IBAN платец"},
        {7, "BIC получател", "BIC платец"},
        {8, "Банка получател", "Банка платец"},
        {13, "Наредител", "Получател"},
        {14, "IBAN наредител", "IBAN получател"},
        {15, "BIC наредител", "BIC получател"},
    };
    for (std::size_t i = 0; i < debit.size(); ++i) {
        EXPECT_STREQ(debit[i].Name, transfer[i].Name);
        EXPECT_EQ(debit[i].DataType, transfer[i].DataType) << i;
        EXPECT_EQ(debit[i].Size, transfer[i].Size) << i;
        EXPECT_STREQ(debit[i].DisplayFormat, transfer[i].DisplayFormat) << i;
        EXPECT_EQ(debit[i].PrintWidth, transfer[i].PrintWidth) << i;
    }
    for (const auto& p : parties) {
        EXPECT_STREQ(transfer[p.Index].DisplayLabel, p.Transfer);
        EXPECT_STREQ(debit[p.Index].DisplayLabel, p.Debit);
    }
    EXPECT_STREQ(debit[9].DisplayLabel, "Вид валута");
}

TEST(OrderTables, PrintWidthsGiveTheDataLineLengths) {
    const struct {
        TOrderKind Kind;
        std::size_t Fields;
        int Line;
    } kinds[] = {{TOrderKind::PlNarData, 29, 462},
                 {TOrderKind::KrPrevData, 19, 362},
                 {TOrderKind::DirDebData, 19, 362}};
    for (const auto& k : kinds) {
        const auto fields = OrderFields(k.Kind);
        EXPECT_EQ(fields.size(), k.Fields);
        int line = 0;
        for (std::size_t i = 1; i < fields.size(); ++i)
            line += fields[i].PrintWidth + 1;
        EXPECT_EQ(line, k.Line);
    }
}

// The recipient list read by the indexes is the union's list: the same values in the same order,
// a Null once, an empty text, capitals apart, Cyrillic; without the indexes it is the union.
TEST(OrderTables, RecipientListByTheIndexesIsTheUnionsList) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TDatabase db("ZOREL");
    db.SetPath(dir.path());
    const char* tables[] = {"PlNarData", "KrPrevData", "DirDebData"};
    for (const char* table : tables)
        db.Execute(
            QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY, F3 DATE, F4 VARCHAR(35))")
                .arg(QString::fromLatin1(table)));
    const QVariant values[] = {QStringLiteral("Община Варна"),
                               QStringLiteral("община варна"),
                               QString(""),
                               QVariant(),
                               QStringLiteral("ТД на НАП София"),
                               QStringLiteral("Agency"),
                               QStringLiteral("Община Варна "),
                               QStringLiteral("Ж"),
                               QStringLiteral("10"),
                               QStringLiteral("9")};
    for (int i = 0; i < 60; ++i)
        db.Execute(QStringLiteral("INSERT INTO %1 (F4) VALUES (?)")
                       .arg(QString::fromLatin1(tables[i % 3])),
                   {values[(i * 7) % 10]});
    db.Execute("INSERT INTO DirDebData (F4) VALUES ('само в дебитите')");
    const auto read = [&](const QStringList& sql) {
        TQuery q;
        q.Database = &db;
        q.SQL = sql;
        q.Open();
        QStringList rows;
        for (q.First(); !q.Eof(); q.Next())
            rows << (q.Fields()[0]->IsNull() ? QStringLiteral("<null>")
                                             : "[" + q.Fields()[0]->AsString() + "]");
        return rows;
    };
    const QStringList unionSql = {"select F4 from PlNarData", "union ", "select F4 from KrPrevData",
                                  "union", "select F4 from DirDebData"};
    const QStringList expected = read(unionSql);
    ASSERT_EQ(expected.size(), 11);
    EXPECT_EQ(RecipientListSql(db), unionSql) << "no indexes yet";
    CreateOrderIndexes(db);
    const QStringList indexed = RecipientListSql(db);
    EXPECT_NE(indexed, unionSql);
    EXPECT_EQ(read(indexed), expected);
    db.Execute("DELETE FROM PlNarData WHERE F4 IS NULL");
    db.Execute("DELETE FROM KrPrevData WHERE F4 IS NULL");
    db.Execute("DELETE FROM DirDebData WHERE F4 IS NULL");
    EXPECT_EQ(read(indexed), read(unionSql)) << "no Null";
    EXPECT_EQ(read(indexed).size(), 10);
}
