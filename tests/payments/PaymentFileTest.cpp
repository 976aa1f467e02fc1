#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "libs/payments/PainSchema.h"
#include "libs/payments/PaymentFile.h"
#include "tests/payments/PaymentSamples.h"

namespace payments {
namespace {

using namespace payments::test;

const QDateTime Now(SampleToday, QTime(10, 15, 0));

struct TWritten {
    TPaymentFileResult Result;
    QString Xml;
    bool Exists = false;
};

TWritten Write(const std::vector<TPaymentOrder>& orders, TPaymentFileSettings settings = {}) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    TCheckOptions checks;
    checks.Today = SampleToday;
    TWritten written;
    written.Result = WritePaymentFile(orders, settings, checks, Now, path);
    QFile file(path);
    written.Exists = file.exists();
    if (file.open(QIODevice::ReadOnly))
        written.Xml = QString::fromUtf8(file.readAll());
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), written.Exists ? 1 : 0);
    return written;
}

// Each row: orders changed from the samples, and pieces the document must hold (and must not).
TEST(PaymentFile, OrdersGiveTheirDocument) {
    using TChange = std::function<std::vector<TPaymentOrder>()>;
    const auto one = [](const std::function<void(TPaymentOrder&)>& change) {
        return [change] {
            TPaymentOrder o = CreditTransfer(7);
            change(o);
            return std::vector<TPaymentOrder>{o};
        };
    };
    const struct {
        TChange Orders;
        TPaymentFileSettings Settings;
        QStringList Has, HasNot;
        bool Cut;
        const char* Why;
    } cases[] = {
        {one([](TPaymentOrder& o) { o.Amount = 0.01; }),
         {},
         {"<InstdAmt Ccy=\"EUR\">0.01</InstdAmt>", "<CtrlSum>0.01</CtrlSum>",
          "<NbOfTxs>1</NbOfTxs>"},
         {},
         false,
         "the smallest amount"},
        {one([](TPaymentOrder&) {}),
         {},
         {"<InstdAmt Ccy=\"EUR\">1234.50</InstdAmt>", "<EndToEndId>KRPREV-7</EndToEndId>",
          "<MsgId>ZOREL-20261221101500000</MsgId>",
          "<PmtInfId>ZOREL-20261221101500000-1</PmtInfId>", "<Cd>SEPA</Cd>",
          "<ChrgBr>SLEV</ChrgBr>", "<ReqdExctnDt>2026-12-22</ReqdExctnDt>", "<Nm>Зорница ООД</Nm>",
          "<Nm>Иван Петров</Nm>", "<IBAN>BG80BNBG96611020345678</IBAN>", "<BIC>UNCRBGSF</BIC>",
          "<Ustrd>Фактура 12 от 01.12.2026</Ustrd>"},
         {"CtgyPurp"},
         false,
         "1234,5 with two decimals; Cyrillic kept"},
        {one([](TPaymentOrder& o) { o.Amount = 999999999.99; }),
         {},
         {"<InstdAmt Ccy=\"EUR\">999999999.99</InstdAmt>"},
         {},
         false,
         "the largest amount"},
        {one([](TPaymentOrder& o) {
             o.Reason = QStringLiteral("Щ").repeated(35);
             o.Details = QStringLiteral("щука ").repeated(7).trimmed();
         }),
         {TPainVersion::pv03, TCharacterSet::csLatin},
         {"<Ustrd>" + QStringLiteral("SHT").repeated(35) + " " +
          QStringLiteral("shtuka ").repeated(5).trimmed() + "</Ustrd>"},
         {},
         true,
         "transliterated remittance of 105 + 1 + 48 characters cut at a word"},
        {one([](TPaymentOrder& o) { o.CreditorBic.clear(); }),
         {},
         {},
         {"CdtrAgt"},
         false,
         "the creditor's BIC left out when empty"},
        {one([](TPaymentOrder& o) { o.DebtorBic.clear(); }),
         {},
         {"<Id>NOTPROVIDED</Id>"},
         {},
         false,
         "no debtor BIC and no bank table"},
        {one([](TPaymentOrder& o) { o.CreditorName = QStringLiteral("Щастлива Юлия"); }),
         {TPainVersion::pv09, TCharacterSet::csLatin},
         {"<Nm>Shtastliva Yulia</Nm>", "<Nm>Zornitsa OOD</Nm>", "<BICFI>UNCRBGSF</BICFI>",
          "<ReqdExctnDt>\n    <Dt>2026-12-22</Dt>",
          "urn:iso:std:iso:20022:tech:xsd:pain.001.001.09"},
         {"Юлия"},
         false,
         "transliterated names, version 09"},
        {[] {
             TPaymentOrder a = CreditTransfer(1), b = CreditTransfer(2), c = CreditTransfer(3);
             b.DebtorIban = BgIban("STSA", "10", "00000099");
             b.DebtorName = QStringLiteral("Второ ЕООД");
             c.Amount = 0.5;
             return std::vector<TPaymentOrder>{a, b, c};
         },
         {},
         {"<PmtInfId>ZOREL-20261221101500000-2</PmtInfId>", "<CtrlSum>2469.50</CtrlSum>",
          "<CtrlSum>1235.00</CtrlSum>", "<NbOfTxs>3</NbOfTxs>", "<NbOfTxs>2</NbOfTxs>",
          "<Nm>Второ ЕООД</Nm>"},
         {"-3</PmtInfId>"},
         false,
         "two debtors give two PmtInf, each with its count and sum"},
        {[] {
             TPaymentOrder a = CreditTransfer(1), b = CreditTransfer(2);
             b.ExecutionDate = QDate(2026, 12, 23);
             return std::vector<TPaymentOrder>{a, b};
         },
         {},
         {"<ReqdExctnDt>2026-12-22</ReqdExctnDt>", "<ReqdExctnDt>2026-12-23</ReqdExctnDt>"},
         {},
         false,
         "one debtor on two dates: two PmtInf"},
        {[] {
             return std::vector<TPaymentOrder>{BudgetOrder(4), CreditTransfer(5)};
         },
         {},
         {"<CtgyPurp>\n     <Cd>GOVT</Cd>", "<EndToEndId>PLNAR-4</EndToEndId>",
          "<Ustrd>121212121    ДДС за 11.2026</Ustrd>", "<EndToEndId>KRPREV-5</EndToEndId>"},
         {},
         false,
         "a budget payment: its own PmtInf with category GOVT, the ЕИК first"},
        {one([](TPaymentOrder& o) {
             o = BudgetOrder(8);
             o.LiableEIK.clear();
             o.LiableLNCh = QStringLiteral("1234567893");
             o.CreditorIban = BgIban("UNCR", "84", "00000042");
             o.PaymentTypeCode = QStringLiteral("442100");
         }),
         {},
         {"<Ustrd>LNC1234567893ДДС за 11.2026</Ustrd>", "<Prtry>442100</Prtry>"},
         {},
         false,
         "ЛНЧ; a municipality's 84 account carries the payment type code"},
        {one([](TPaymentOrder& o) {
             o = BudgetOrder(9);
             o.PaymentTypeCode = QStringLiteral("110000");
         }),
         {},
         {"<Ustrd>121212121    ДДС за 11.2026</Ustrd>"},
         {"<Purp>"},
         false,
         "no payment type code to an 80 account"},
    };
    for (const auto& c : cases) {
        const TWritten w = Write(c.Orders(), c.Settings);
        ASSERT_TRUE(w.Result.Written())
            << c.Why << ": "
            << (w.Result.Faults.empty() ? w.Result.SchemaFault.toStdString()
                                        : w.Result.Faults.front().Describe().toStdString());
        ASSERT_TRUE(w.Exists) << c.Why;
        for (const QString& piece : c.Has)
            EXPECT_TRUE(w.Xml.contains(piece)) << c.Why << ": " << piece.toStdString() << "\n"
                                               << w.Xml.toStdString();
        for (const QString& piece : c.HasNot)
            EXPECT_FALSE(w.Xml.contains(piece)) << c.Why << ": " << piece.toStdString();
        EXPECT_EQ(!w.Result.Cut.isEmpty(), c.Cut) << c.Why;
    }
}

// Every fault keeps the file from being written and names its order and field.
TEST(PaymentFile, RefusesFaultyOrders) {
    const struct {
        std::function<void(TPaymentOrder&)> Change;
        TCharacterSet Set;
        const char *Field, *Text;
        bool BGN;
        const char* Why;
    } cases[] = {
        {[](TPaymentOrder& o) { o.DebtorIban = "BG81BNBG96611020345678"; },
         TCharacterSet::csCyrillic, "IBAN наредител", "некоректен IBAN", false, "check digits"},
        {[](TPaymentOrder& o) { o.CreditorIban = "bg80bnbg96611020345678"; },
         TCharacterSet::csCyrillic, "IBAN получател", "некоректен IBAN", false, "lower case"},
        {[](TPaymentOrder& o) { o.CreditorIban = BgIban("UNCR", "10", "0000001"); },
         TCharacterSet::csCyrillic, "IBAN получател", "22 знака", false,
         "passes MOD 97 but not the Bulgarian structure"},
        {[](TPaymentOrder& o) { o.CreditorIban.clear(); }, TCharacterSet::csCyrillic,
         "IBAN получател", "липсва IBAN", false, "empty IBAN"},
        {[](TPaymentOrder& o) { o.CreditorBic = "UNCRBG"; }, TCharacterSet::csCyrillic,
         "BIC получател", "BIC UNCRBG", false, "BIC too short"},
        {[](TPaymentOrder& o) { o.DebtorBic = "BNBG-GSD"; }, TCharacterSet::csCyrillic,
         "BIC наредител", "BIC BNBG-GSD", false, "BIC with a dash"},
        {[](TPaymentOrder& o) { o.Currency = "BGN"; }, TCharacterSet::csCyrillic, "Вид валута",
         "в лева (BGN)", true, "BGN is refused, the euro conversion offered"},
        {[](TPaymentOrder& o) { o.Currency = "USD"; }, TCharacterSet::csCyrillic, "Вид валута",
         "USD не е евро", false, "another currency"},
        {[](TPaymentOrder& o) { o.Currency.clear(); }, TCharacterSet::csCyrillic, "Вид валута",
         "липсва валута", false, "no currency"},
        {[](TPaymentOrder& o) { o.Amount = 0; }, TCharacterSet::csCyrillic, "Сума",
         "от 0,01 до 999 999 999,99", false, "zero"},
        {[](TPaymentOrder& o) { o.Amount = -5; }, TCharacterSet::csCyrillic, "Сума",
         "от 0,01 до 999 999 999,99", false, "negative"},
        {[](TPaymentOrder& o) { o.Amount = 1000000000.0; }, TCharacterSet::csCyrillic, "Сума",
         "от 0,01 до 999 999 999,99", false, "a milliard"},
        {[](TPaymentOrder& o) { o.Amount = 10.125; }, TCharacterSet::csCyrillic, "Сума",
         "повече от два знака", false, "three decimals"},
        {[](TPaymentOrder& o) { o.Amount.reset(); }, TCharacterSet::csCyrillic, "Сума",
         "липсва сума", false, "no amount"},
        {[](TPaymentOrder& o) { o.DebtorName = "  "; }, TCharacterSet::csCyrillic, "Наредител",
         "липсва име", false, "no debtor name"},
        {[](TPaymentOrder& o) { o.CreditorName.clear(); }, TCharacterSet::csCyrillic, "Получател",
         "липсва име", false, "no creditor name"},
        {[](TPaymentOrder& o) { o.CreditorName = "„Зорница“"; }, TCharacterSet::csCyrillic,
         "Получател", "„„“", false, "a character outside the Cyrillic set"},
        {[](TPaymentOrder& o) { o.Reason = "Такса № 5"; }, TCharacterSet::csLatin,
         "Основание за превод", "„№“", false, "№ is outside the Latin set"},
        {[](TPaymentOrder& o) { o.Details = "Straße"; }, TCharacterSet::csCyrillic,
         "Основание за превод", "„ß“", false, "ß in the further details"},
        {[](TPaymentOrder& o) { o.ExecutionDate = QDate(2026, 12, 18); }, TCharacterSet::csCyrillic,
         "Дата на изпълнение", "18.12.2026 е минала", false, "a past date that was not moved"},
        {[](TPaymentOrder& o) { o.ExecutionDate = QDate(); }, TCharacterSet::csCyrillic,
         "Дата на изпълнение", "липсва дата", false, "no date"},
        {[](TPaymentOrder& o) {
             o = BudgetOrder(7);
             o.LiableEIK.clear();
         },
         TCharacterSet::csCyrillic, "Основание за плащане", "без ЕИК, ЕГН или ЛНЧ", false,
         "a tax without the liable person"},
        {[](TPaymentOrder& o) {
             o = BudgetOrder(7);
             o.LiableEIK = "121212122";
         },
         TCharacterSet::csCyrillic, "Основание за плащане", "грешна контролна цифра", false,
         "a wrong ЕИК"},
        {[](TPaymentOrder& o) {
             o = BudgetOrder(7);
             o.CreditorIban = BgIban("UNCR", "84", "00000042");
             o.PaymentTypeCode = "110000";
         },
         TCharacterSet::csCyrillic, "Вид плащане", "започващи с 44", false,
         "a payment type code that does not belong to an 84 account"},
    };
    for (const auto& c : cases) {
        TPaymentOrder bad = CreditTransfer(7);
        c.Change(bad);
        const TWritten w = Write({CreditTransfer(3), bad}, {TPainVersion::pv03, c.Set});
        EXPECT_FALSE(w.Exists) << c.Why;
        ASSERT_EQ(w.Result.Faults.size(), 1u) << c.Why;
        const TPaymentFault& fault = w.Result.Faults.front();
        EXPECT_EQ(fault.OrderID, 7) << c.Why;
        EXPECT_EQ(fault.Field, QString::fromUtf8(c.Field)) << c.Why;
        EXPECT_TRUE(fault.Text.contains(QString::fromUtf8(c.Text)))
            << c.Why << ": " << fault.Text.toStdString();
        EXPECT_EQ(fault.CurrencyBGN, c.BGN) << c.Why;
        EXPECT_TRUE(fault.Describe().startsWith(QStringLiteral("№ 7 ("))) << c.Why;
    }
}

TEST(PaymentFile, ListsEveryFaultOfEveryOrder) {
    TPaymentOrder a = CreditTransfer(1), b = CreditTransfer(2);
    a.Currency = "BGN";
    b.CreditorName.clear();
    b.Amount = 0;
    const TWritten w = Write({a, CreditTransfer(3), b});
    EXPECT_FALSE(w.Exists);
    ASSERT_EQ(w.Result.Faults.size(), 3u);
    EXPECT_EQ(w.Result.Faults[0].OrderID, 1);
    EXPECT_EQ(w.Result.Faults[1].OrderID, 2);
    EXPECT_EQ(w.Result.Faults[2].OrderID, 2);
    EXPECT_FALSE(Write({}).Exists);
}

// The shipped schema refuses what the standard refuses; a file is never written past it.
TEST(PaymentFile, SchemaFaultsAreCaught) {
    std::vector<TPaymentFault> faults;
    TCheckOptions checks;
    const TPreparedPayment p = PreparePayment(CreditTransfer(1), checks, faults);
    ASSERT_TRUE(faults.empty());
    const struct {
        TPainHeader Header;
        TPainVersion Against;
        bool Valid;
        const char* Why;
    } cases[] = {
        {{TPainVersion::pv03, "ZOREL-1", Now, ""}, TPainVersion::pv03, true, "version 03"},
        {{TPainVersion::pv09, "ZOREL-1", Now, ""}, TPainVersion::pv09, true, "version 09"},
        {{TPainVersion::pv03, QString(36, 'M'), Now, ""},
         TPainVersion::pv03,
         false,
         "a message id of 36 characters"},
        {{TPainVersion::pv03, "ZOREL-1", Now, ""},
         TPainVersion::pv09,
         false,
         "a 03 document is no 09 document"},
    };
    for (const auto& c : cases) {
        const QByteArray xml = WritePain001({p}, c.Header);
        EXPECT_EQ(PainFaults(xml, c.Against).isEmpty(), c.Valid)
            << c.Why << ": " << PainFaults(xml, c.Against).toStdString();
    }
    EXPECT_FALSE(SchemaFaults("<Document", PainSchemaText(TPainVersion::pv03)).isEmpty());
}

} // namespace
} // namespace payments
