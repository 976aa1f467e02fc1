// Ctrl+1 over a list read from an SQLite file, longer than the rows read through the row window:
// the sum of what the column shows, to the cent, as the sum of the same values held in a memory
// table gives it, for edge values (half cents either side, negatives, large amounts, Nulls).
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

#include "components/grid/KelDBGrid.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"

namespace {

constexpr int Rows = 20000;

// Edge amounts: ties of half a cent (most not exact in binary), their negatives, amounts near
// 10^12, tiny ones, whole ones; every 9th row Null.
QVariant Amount(int i) {
    if (i % 9 == 0)
        return QVariant();
    const double bases[] = {0.005,     0.015, 0.125, 1.005, 2.675, 1234.565, 999999999999.995,
                            0.0049999, 10,    0.001};
    const double value = bases[i % 10] + double(i % 1000) * (i % 3 == 0 ? 1.0 : 0.01);
    return i % 4 == 0 ? -value : value;
}

// The cents a shown text means.
qint64 Cents(const QString& shown) {
    qint64 cents = 0;
    for (QChar c : shown)
        if (c.isDigit())
            cents = cents * 10 + (c.unicode() - u'0');
    return shown.startsWith('-') ? -cents : cents;
}

TEST(KelDBGridSumScan, AddsWhatTheColumnShowsAsTheHeldRowsDo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TDatabase db("ZOREL");
    db.SetPath(dir.path());
    db.Execute("CREATE TABLE Pay (ID INTEGER PRIMARY KEY, Amount FLOAT, N INTEGER)");
    TkbmMemTable held;
    held.AddFieldDef("ID", TFieldType::ftInteger);
    held.AddFieldDef("Amount", TFieldType::ftFloat);
    held.AddFieldDef("N", TFieldType::ftInteger);
    held.CreateTable();
    held.Open();
    {
        TTransaction transaction(db);
        for (int i = 1; i <= Rows; ++i) {
            const QVariant n = i % 7 == 0 ? QVariant() : QVariant(qint64(i) * 1000003 - 5000000);
            db.Execute("INSERT INTO Pay (ID, Amount, N) VALUES (?, ?, ?)", {i, Amount(i), n});
            held.Append();
            held.FieldByName("ID")->SetAsInteger(i);
            held.FieldByName("Amount")->SetValue(Amount(i));
            held.FieldByName("N")->SetValue(n);
            held.Post();
        }
        transaction.Commit();
    }
    TQuery list;
    list.Database = &db;
    list.AddField("ID", TFieldType::ftInteger);
    list.AddField("Amount", TFieldType::ftFloat);
    list.AddField("N", TFieldType::ftInteger);
    list.SQL = QStringList{"select * from Pay", "", "order by N desc"};
    list.Open();
    ASSERT_TRUE(list.ScansBeside());
    TDataSource listSource(&list), heldSource(&held);
    TKelDBGrid listGrid, heldGrid;
    listGrid.SetDataSource(&listSource);
    heldGrid.SetDataSource(&heldSource);

    for (const char* format : {"0.00", "#,##0.00", "0.0", ""}) {
        SCOPED_TRACE(format);
        list.FieldByName("Amount")->SetDisplayFormat(QString::fromLatin1(format));
        held.FieldByName("Amount")->SetDisplayFormat(QString::fromLatin1(format));
        list.SetRecNo(17);
        listGrid.SetSelectedField(list.FieldByName("Amount"));
        heldGrid.SetSelectedField(held.FieldByName("Amount"));
        QString caption, text, heldCaption, heldText;
        ASSERT_TRUE(listGrid.ColumnSum(caption, text));
        ASSERT_TRUE(heldGrid.ColumnSum(heldCaption, heldText));
        EXPECT_EQ(text, heldText);
        EXPECT_EQ(caption, heldCaption);
        EXPECT_EQ(list.RecNo(), 17);
        if (*format) {
            // The shown values added as whole numbers of their last place.
            const int decimals = int(std::strlen(format) - (std::strchr(format, '.') - format) - 1);
            const qint64 scale = decimals == 2 ? 100 : 10;
            qint64 cents = 0;
            for (list.First(); !list.Eof(); list.Next())
                cents += Cents(list.FieldByName("Amount")->DisplayText());
            const qint64 magnitude = cents < 0 ? -cents : cents;
            EXPECT_EQ(text, QString("%1%2,%3")
                                .arg(cents < 0 ? "-" : "")
                                .arg(magnitude / scale)
                                .arg(magnitude % scale, decimals, 10, QChar('0')));
        }
    }
    listGrid.SetSelectedField(list.FieldByName("N"));
    heldGrid.SetSelectedField(held.FieldByName("N"));
    QString caption, text, heldText;
    ASSERT_TRUE(listGrid.ColumnSum(caption, text));
    ASSERT_TRUE(heldGrid.ColumnSum(caption, heldText));
    EXPECT_EQ(text, heldText);
    qint64 n = 0;
    for (int i = 1; i <= Rows; ++i)
        if (i % 7 != 0)
            n += qint64(i) * 1000003 - 5000000;
    EXPECT_EQ(text, QString::number(n));
}

} // namespace
