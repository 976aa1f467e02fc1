// The files as other programs read them: xmllint against the published schemas, and AqBanking's
// pain.001 importer.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

#include "libs/payments/PaymentFile.h"
#include "tests/payments/PaymentSamples.h"

namespace payments {
namespace {

using namespace payments::test;

struct TRun {
    int Code = -1;
    QString Out, Err;
};

TRun RunProgram(const QString& program, const QStringList& arguments,
                const QString& home = QString()) {
    QProcess process;
    if (!home.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        process.setProcessEnvironment(env);
    }
    process.start(program, arguments);
    TRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.Code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

std::vector<TPaymentOrder> MixedOrders() {
    TPaymentOrder second = CreditTransfer(2);
    second.DebtorIban = BgIban("STSA", "10", "00000099");
    second.DebtorName = QStringLiteral("Второ ЕООД");
    second.CreditorName = QStringLiteral("Щерю Янков");
    second.Amount = 0.01;
    TPaymentOrder third = CreditTransfer(3);
    third.Amount = 999999999.99;
    third.CreditorBic.clear();
    TPaymentOrder budget = BudgetOrder(4);
    budget.LiableEIK.clear();
    budget.LiableEGN = QStringLiteral("7501010010");
    return {CreditTransfer(1), second, third, budget};
}

QString WriteSample(const QString& folder, TPaymentFileSettings settings) {
    const QString path = QDir(folder).filePath(QStringLiteral("sample.xml"));
    TCheckOptions checks;
    checks.Today = SampleToday;
    const TPaymentFileResult result = WritePaymentFile(MixedOrders(), settings, checks,
                                                       QDateTime(SampleToday, QTime(9, 0)), path);
    EXPECT_TRUE(result.Written());
    return path;
}

// Both versions, both character sets, checked by xmllint with the schemas beside the project.
TEST(PaymentReadBack, FilesValidateAgainstThePublishedSchemas) {
    const QString schemas = QStringLiteral(ZOREL_ISO20022_DIR);
    if (!QFileInfo(schemas).isDir())
        GTEST_SKIP() << "the published schemas are not beside the project: " << ZOREL_ISO20022_DIR;
    QTemporaryDir dir;
    const struct {
        TPaymentFileSettings Settings;
        const char* Schema;
    } cases[] = {
        {{TPainVersion::pv03, TCharacterSet::csCyrillic}, "pain.001.001.03.xsd"},
        {{TPainVersion::pv03, TCharacterSet::csLatin}, "pain.001.001.03.xsd"},
        {{TPainVersion::pv09, TCharacterSet::csCyrillic}, "pain.001.001.09.xsd"},
        {{TPainVersion::pv09, TCharacterSet::csLatin}, "pain.001.001.09.xsd"},
    };
    for (const auto& c : cases) {
        const QString file = WriteSample(dir.path(), c.Settings);
        const TRun run = RunProgram(QStringLiteral("xmllint"),
                                    {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                     QDir(schemas).filePath(QString::fromLatin1(c.Schema)), file});
        EXPECT_EQ(run.Code, 0) << c.Schema << ": " << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(QStringLiteral("validates"))) << run.Err.toStdString();
    }
    // The other way round: a 03 file is refused by the 09 schema, so the check can fail.
    const QString file = WriteSample(dir.path(), {});
    EXPECT_NE(RunProgram(QStringLiteral("xmllint"),
                         {QStringLiteral("--noout"), QStringLiteral("--schema"),
                          QDir(schemas).filePath(QStringLiteral("pain.001.001.09.xsd")), file})
                  .Code,
              0);
}

// AqBanking reads the same amounts, accounts, names and references back.
TEST(PaymentReadBack, AqBankingReadsTheTransfers) {
    QTemporaryDir dir;
    const QString file = WriteSample(dir.path(), {});
    const QString config = dir.filePath(QStringLiteral("aqbanking"));
    const QString context = dir.filePath(QStringLiteral("context"));
    const TRun import =
        RunProgram(QStringLiteral("aqbanking-cli"),
                   {QStringLiteral("-D"), config, QStringLiteral("import"),
                    QStringLiteral("--importer=xml"), QStringLiteral("--profile=pain_001_001_03"),
                    QStringLiteral("-f"), file, QStringLiteral("-c"), context},
                   dir.path());
    ASSERT_EQ(import.Code, 0) << "aqbanking-cli (Debian aqbanking-tools) import: "
                              << import.Err.toStdString();
    const TRun list = RunProgram(
        QStringLiteral("aqbanking-cli"),
        {QStringLiteral("-D"), config, QStringLiteral("listtrans"), QStringLiteral("-c"), context,
         QStringLiteral("--template=$(localIban)|$(localName)|$(remoteName)|$("
                        "remoteIban)|$(valueAsString)|$(endToEndReference)|$("
                        "purposeInOneLine)")},
        dir.path());
    ASSERT_EQ(list.Code, 0) << list.Err.toStdString();
    QStringList lines = list.Out.split('\n', Qt::SkipEmptyParts);
    lines.sort();
    const QString budgetIban = QStringLiteral("BG88BNBG96618000195001");
    QStringList expected = {
        "BG80BNBG96611020345678|Зорница ООД|Иван Петров|" + CreditTransfer(1).CreditorIban +
            "|1234.50|KRPREV-1|Фактура 12 от 01.12.2026",
        BgIban("STSA", "10", "00000099") + "|Второ ЕООД|Щерю Янков|" +
            CreditTransfer(2).CreditorIban + "|0.01|KRPREV-2|Фактура 12 от 01.12.2026",
        "BG80BNBG96611020345678|Зорница ООД|Иван Петров|" + CreditTransfer(3).CreditorIban +
            "|999999999.99|KRPREV-3|Фактура 12 от 01.12.2026",
        "BG80BNBG96611020345678|Зорница ООД|ТД на НАП София|" + budgetIban +
            "|1234.50|PLNAR-4|7501010010 ДДС за 11.2026", // its one-line purpose folds blanks
    };
    expected.sort();
    EXPECT_EQ(lines, expected) << list.Out.toStdString();
}

} // namespace
} // namespace payments
