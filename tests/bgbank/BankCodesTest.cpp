#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utility>

#include "libs/bgbank/BankCodes.h"

#include <QRegularExpression>
#include <QSet>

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
    } known[] = {{"BNBG", "BNBGBGSD", "Българска народна банка"},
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

// Every row of the shipped table as written, before rows of one code could replace each other.
QStringList ShippedRows() {
    (void)TBankCodes::BuiltIn(); // registers the table's resource
    QFile file(QStringLiteral(":/bgbank/BankCodes.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList rows;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty() && !line.trimmed().startsWith(QLatin1Char('#')))
            rows << line.trimmed();
    return rows;
}

TEST(BankCodes, EveryShippedRowHasABicOfItsBankAndItsOwnCode) {
    const QRegularExpression bicPattern(QStringLiteral("^[A-Z]{4}BG[A-Z0-9]{2}([A-Z0-9]{3})?$"));
    QSet<QString> codes;
    const QStringList rows = ShippedRows();
    ASSERT_GE(rows.size(), 30);
    for (const QString& row : rows) {
        const QStringList parts = row.split(QLatin1Char(';'));
        ASSERT_EQ(parts.size(), 3) << row.toStdString();
        const QString& code = parts[0];
        const QString& bic = parts[1];
        EXPECT_TRUE(bicPattern.match(bic).hasMatch()) << row.toStdString();
        EXPECT_EQ(bic.left(4), code)
            << "the IBAN's bank code is the BIC's first four letters: " << row.toStdString();
        EXPECT_FALSE(codes.contains(code)) << "code given twice: " << row.toStdString();
        codes.insert(code);
        // The credit transfer's bank box takes 35 characters.
        EXPECT_LE(parts[2].size(), 35) << row.toStdString();
    }
}

TEST(BankCodes, MergedBanksStillNameTheBankTheyWentTo) {
    const TBankCodes banks = TBankCodes::BuiltIn();
    const struct {
        const char* Code;
        const char* Into;
    } merged[] = {{"RZBB", "(вече ОББ)"},     {"BUIB", "(вече ОББ)"},
                  {"TTBB", "(вече ДСК)"},     {"PIRB", "(вече Юробанк)"},
                  {"CRBA", "(вече Юробанк)"}, {"BINV", "(вече Инвестбанк)"}};
    for (const auto& m : merged) {
        const TBank* bank = banks.Find(QString::fromLatin1(m.Code));
        ASSERT_NE(bank, nullptr) << m.Code;
        EXPECT_TRUE(bank->Name.endsWith(QString::fromUtf8(m.Into))) << bank->Name.toStdString();
    }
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

namespace {

// An override file that is a named pipe or a folder is refused with a fault, at once; the
// built-in table stays.
TEST(BankCodes, AnOverrideThatIsNotARegularFileIsAFault) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("BankCodes.txt");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.txt"));
    const bgbank::TBankCodes builtIn = bgbank::TBankCodes::BuiltIn();
    for (const auto& [path, what] : {std::pair{fifo, "именуван канал (FIFO)"},
                                     std::pair{dir.filePath("folder.txt"), "папка"}}) {
        const bgbank::TBankCodes banks = bgbank::TBankCodes::Load(path);
        EXPECT_EQ(banks.Count(), builtIn.Count());
        ASSERT_EQ(banks.Faults().size(), 1) << path.toStdString();
        EXPECT_TRUE(banks.Faults()[0].contains(path));
        EXPECT_TRUE(banks.Faults()[0].contains(QString::fromUtf8(what)))
            << banks.Faults()[0].toStdString();
    }
}

} // namespace
