#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include "libs/bgbank/BankCodes.h"

namespace bgbank {
namespace {

TEST(BankCodes, TheBuiltInTableKnowsTheBanks) {
    const TBankCodes banks = TBankCodes::BuiltIn();
    EXPECT_TRUE(banks.Faults().isEmpty()) << banks.Faults().join('\n').toStdString();
    EXPECT_GE(banks.Count(), 20);
    const struct {
        const char* Code;
        const char* BIC;
        const char* Name;
    } known[] = {{"BNBG", "BNBGBGSF", "Българска народна банка"},
                 {"STSA", "STSABGSF", "Банка ДСК"},
                 {"UNCR", "UNCRBGSF", "УниКредит Булбанк"},
                 {"ubbs", "UBBSBGSF", "Обединена българска банка"}};
    for (const auto& k : known) {
        const TBank* bank = banks.Find(QString::fromLatin1(k.Code));
        ASSERT_NE(bank, nullptr) << k.Code;
        EXPECT_EQ(bank->BIC, QString::fromLatin1(k.BIC));
        EXPECT_EQ(bank->Name, QString::fromUtf8(k.Name));
    }
    EXPECT_EQ(banks.Find("ZZZZ"), nullptr);
    EXPECT_EQ(banks.Find(""), nullptr);
}

TEST(BankCodes, AFileAddsAndOverridesRowsAndReportsBadLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath("BankCodes.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# my banks\n"
               "\n"
               "STSA;STSABGSFXXX;ДСК\n"
               "ZZZZ;ZZZZBGSF;Моята банка\n"
               "ZZZ;ZZZZBGSF;code of three letters\n"
               "YYYY;Y;a BIC that is none\n"
               "XXXX;XXXXBGSF\n"
               "WWWW;WWWWBGSF;\n");
    file.close();
    const TBankCodes banks = TBankCodes::Load(path);
    ASSERT_NE(banks.Find("STSA"), nullptr);
    EXPECT_EQ(banks.Find("STSA")->BIC, "STSABGSFXXX");
    EXPECT_EQ(banks.Find("STSA")->Name, QStringLiteral("ДСК"));
    ASSERT_NE(banks.Find("zzzz"), nullptr);
    EXPECT_EQ(banks.Find("ZZZZ")->Name, QStringLiteral("Моята банка"));
    EXPECT_NE(banks.Find("UNCR"), nullptr) << "built-in rows stay";
    for (const char* code : {"ZZZ", "YYYY", "XXXX", "WWWW"})
        EXPECT_EQ(banks.Find(code), nullptr) << code;
    ASSERT_EQ(banks.Faults().size(), 4) << banks.Faults().join('\n').toStdString();
    EXPECT_TRUE(banks.Faults()[0].contains("ред 5")) << banks.Faults()[0].toStdString();
    EXPECT_TRUE(banks.Faults()[0].contains(path));

    const TBankCodes missing = TBankCodes::Load(dir.filePath("none.txt"));
    EXPECT_TRUE(missing.Faults().isEmpty()) << "no override file is no fault";
    EXPECT_EQ(missing.Count(), TBankCodes::BuiltIn().Count());
}

} // namespace
} // namespace bgbank
