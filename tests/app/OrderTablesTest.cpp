// The order tables' fields: what the direct debit shares with the credit transfer.
#include <gtest/gtest.h>

#include "app/OrderTables.h"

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
