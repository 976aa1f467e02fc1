// The printed report read back from its PDF: words inside their cells, IBANs whole, the sheets
// of a wide table, the heading, and totals exact to the cent per currency.
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

#include "libs/merdol/ReportDecimal.h"
#include "libs/merdol/ReportPrinter.h"
#include "platform/db/Field.h"
#include "platform/db/Formats.h"
#include "platform/db/MemTable.h"
#include "tests/merdol/MerdolSupport.h"

using namespace zorel::test;

namespace {

TReportHeading Heading() {
    TReportHeading heading;
    heading.Title = "Бюджетни платежни нареждания";
    heading.Filter = "получател „Иванов Трейд ООД“, от дата 01.09.2026";
    heading.Rows = "всички";
    heading.Made = QDateTime(QDate(2027, 1, 3), QTime(10, 15));
    heading.Operator = "ivanova";
    heading.DownText = "Изготвил: Иванова";
    return heading;
}

// An amount table: the amounts and currencies given, as the grid's fields show them.
void FillAmounts(TkbmMemTable& table, const std::vector<std::pair<double, const char*>>& rows) {
    table.AddFieldDef("Name", TFieldType::ftString, 30);
    table.AddFieldDef("Cur", TFieldType::ftString, 3);
    table.AddFieldDef("Amount", TFieldType::ftFloat);
    table.CreateTable();
    table.Open();
    table.FieldByName("Name")->SetDisplayLabel("Получател");
    table.FieldByName("Cur")->SetDisplayLabel("Вид валута");
    table.FieldByName("Amount")->SetDisplayLabel("Сума");
    table.FieldByName("Amount")->SetDisplayFormat("0.00");
    table.DisableControls();
    int i = 0;
    for (const auto& [amount, currency] : rows) {
        table.Append();
        table.FieldByName("Name")->SetAsString(QStringLiteral("Получател %1").arg(++i));
        table.FieldByName("Cur")->SetAsString(currency);
        table.FieldByName("Amount")->SetAsFloat(amount);
        table.Post();
    }
    table.EnableControls();
    table.First();
}

// The sum per currency, in cents, of what the amount column shows.
std::map<QString, long long> ShownSums(const std::vector<std::pair<double, const char*>>& rows) {
    std::map<QString, long long> sums;
    for (const auto& [amount, currency] : rows)
        sums[currency] += Cents(dbformat::FormatFloat("0.00", amount));
    return sums;
}

QString CentsText(long long cents) {
    return QStringLiteral("%1%2,%3")
        .arg(cents < 0 ? "-" : "")
        .arg(std::llabs(cents) / 100)
        .arg(std::llabs(cents) % 100, 2, 10, QLatin1Char('0'));
}

// The amount on the line of the PDF's page that holds the caption.
QString AmountAfter(const QString& pageText, const QString& caption) {
    for (const QString& line : pageText.split('\n'))
        if (line.contains(caption)) {
            const QRegularExpressionMatch m =
                QRegularExpression("(-?\\d+,\\d\\d)\\s*$").match(line);
            return m.captured(1);
        }
    return QString();
}

TEST(DecimalSum, AddsShownNumbersExactly) {
    const struct {
        std::vector<const char*> Shown;
        const char* Sum;
        const char* Reason;
    } cases[] = {
        {{"0,01", "0,01", "0,01", "1,00", "2,67"}, "3,70", "what the rows show"},
        {{"0,1", "0,2"}, "0,3", "no binary rounding"},
        {{"1 234,50", "-0,50"}, "1234,00", "groups and signs"},
        {{"2004934467003,29", "0,01"}, "2004934467003,30", "beyond a double's cents"},
        {{"5", "0,125"}, "5,125", "the most decimals added"},
        {{}, "0", "nothing added"},
    };
    for (const auto& c : cases) {
        TDecimalSum sum;
        for (const char* shown : c.Shown)
            EXPECT_TRUE(sum.Add(QString::fromUtf8(shown))) << shown;
        EXPECT_EQ(sum.Text(), QString::fromUtf8(c.Sum)) << c.Reason;
    }
    TDecimalSum sum;
    EXPECT_FALSE(sum.Add("12a")) << "not a number";
    EXPECT_TRUE(sum.Empty());
}

TEST(BreakLines, BreaksAtSpacesAndLongWordsBetweenLetters) {
    const TTextMeasure measure(ReportFont(8));
    const QString text = "Столична община район Младост";
    const double width = measure.Width(u"Столична община") + 0.5;
    const auto lines = BreakLines(text, width, measure);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(text.mid(lines[0].first, lines[0].second), "Столична община");
    EXPECT_EQ(text.mid(lines[1].first, lines[1].second), "район Младост");
    const QString word(300, QChar(u'ж'));
    for (const auto& [from, length] : BreakLines(word, 50, measure))
        EXPECT_LE(measure.Width(QStringView(word).mid(from, length)), 50.01);
}

class ReportPdfTest : public ::testing::Test {
protected:
    QString Write(const TReportTable& report, const TReportHeading& heading = Heading()) {
        Printer.emplace(report, heading);
        const QString pdf = Dir.filePath("report.pdf");
        QString error;
        EXPECT_TRUE(Printer->WritePdf(pdf, &error)) << error.toStdString();
        return pdf;
    }
    QTemporaryDir Dir;
    std::optional<TReportPrinter> Printer;
};

TEST_F(ReportPdfTest, WideListContinuesOnLetteredSheetsWithEveryWordInsideItsCell) {
    TkbmMemTable table;
    FillBudgetLikeTable(table, 40, 7);
    const TReportTable report(table, {{}, "f4", "f9"});
    const QString pdf = Write(report);
    ASSERT_GT(Printer->ColumnSheets(), 1) << "28 columns do not fit one sheet";
    EXPECT_GE(Printer->CellPointSize(), 7.0) << "never smaller than 7 pt";
    EXPECT_TRUE(Printer->Landscape());
    const int sides = Printer->ColumnSheets();
    const std::vector<TPdfWord> words = PdfWords(pdf);
    ASSERT_FALSE(words.empty());
    // The words outside the table: the heading, the foot, the caption of the total lines.
    QSet<QString> outside;
    for (const QString& line :
         Heading().Lines() + QStringList{Heading().TitleLine(), Heading().DownText})
        for (const QString& word : line.split(' ', Qt::SkipEmptyParts))
            outside << word;
    for (const char* word : {"стр.", "от", "Общо", "Пренос", "EUR", "BGN", "бр.)"})
        outside << QString::fromUtf8(word);
    static const QRegularExpression footOrCount("^(\\(?\\d+[а-я]?|\\d+)$");
    QSet<QString> seen;
    int checked = 0;
    for (const TPdfWord& word : words) {
        seen << word.Text;
        if (outside.contains(word.Text) || footOrCount.match(word.Text).hasMatch())
            continue;
        const auto edges = Printer->ColumnEdges(word.Page % sides);
        bool inside = false;
        for (const auto& edge : edges)
            inside = inside || (word.XMin >= edge.Left - 0.3 && word.XMax <= edge.Right + 0.3);
        EXPECT_TRUE(inside) << "„" << word.Text.toStdString() << "“ on page " << word.Page + 1
                            << " crosses a cell's edge at x " << word.XMin << "–" << word.XMax;
        ++checked;
    }
    EXPECT_GT(checked, 1000);
    // Nothing cut: every IBAN, date and word of the cells is there whole.
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(seen.contains(BudgetIban(i))) << BudgetIban(i).toStdString();
    for (const char* whole : {"BG18RZBB91550123456789", "септември", "01092026", "1000,00",
                              "„Младост“", "ТД", "София-град", "Център", "УниКредит", "Булбанк"})
        EXPECT_TRUE(seen.contains(QString::fromUtf8(whole))) << whole;
    // Each sheet begins with the recipient and carries its letter.
    const int pages = PdfPages(pdf);
    ASSERT_EQ(pages, Printer->SheetCount());
    for (int page = 1; page <= pages; ++page) {
        const QString text = PdfPageText(pdf, page);
        EXPECT_TRUE(text.contains("Получател")) << "page " << page;
        EXPECT_TRUE(text.contains(Printer->SheetCaption(page - 1))) << text.toStdString();
    }
    EXPECT_EQ(Printer->SheetCaption(1).left(8), QStringLiteral("стр. 1б "));
}

TEST_F(ReportPdfTest, HeadingTellsTheListFilterRowsTimeAndOperator) {
    TkbmMemTable table;
    FillAmounts(table, {{10, "EUR"}});
    const TReportTable report(table, {{}, "", "Cur"});
    const QString text = PdfPageText(Write(report), 1);
    for (const char* expected :
         {"Бюджетни платежни нареждания",
          "Филтър: получател „Иванов Трейд ООД“, от дата 01.09.2026", "Редове: всички",
          "Изготвена на 03.01.2027 г. 10:15 ч. от ivanova", "Изготвил: Иванова", "стр. 1 от 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
}

TEST_F(ReportPdfTest, TotalsPerCurrencyAreTheExactSumsOfTheShownAmounts) {
    // Halves of a cent that the float sum gets wrong: 0,01 ×3, 1,00 and 2,67 make 3,70.
    const std::vector<std::pair<double, const char*>> rows = {
        {0.005, "EUR"}, {0.005, "EUR"}, {0.005, "EUR"}, {1.005, "EUR"},
        {2.675, "EUR"}, {10.1, "BGN"},  {0.015, "BGN"}};
    TkbmMemTable table;
    FillAmounts(table, rows);
    const TReportTable report(table, {{}, "", "Cur"});
    const QString text = PdfPageText(Write(report), 1);
    const auto sums = ShownSums(rows);
    EXPECT_EQ(AmountAfter(text, "Общо EUR (5 бр.)"), CentsText(sums.at("EUR")))
        << text.toStdString();
    EXPECT_EQ(AmountAfter(text, "Общо BGN (2 бр.)"), CentsText(sums.at("BGN")))
        << text.toStdString();
    EXPECT_FALSE(text.contains("3,69")) << "not the float sum";
}

TEST_F(ReportPdfTest, GeneratedListTotalsAndCarriesMatchADecimalSum) {
    QRandomGenerator random(28);
    std::vector<std::pair<double, const char*>> rows;
    for (int i = 0; i < 1500; ++i)
        rows.emplace_back(random.bounded(100000000) / 1000.0, i % 4 == 0 ? "BGN" : "EUR");
    TkbmMemTable table;
    FillAmounts(table, rows);
    const TReportTable report(table, {{}, "", "Cur"});
    const QString pdf = Write(report);
    const int pages = PdfPages(pdf);
    ASSERT_GT(pages, 2);
    const auto sums = ShownSums(rows);
    const QString last = PdfPageText(pdf, pages);
    EXPECT_EQ(AmountAfter(last, "Общо EUR (1125 бр.)"), CentsText(sums.at("EUR")));
    EXPECT_EQ(AmountAfter(last, "Общо BGN (375 бр.)"), CentsText(sums.at("BGN")));
    // What a page carries at its foot the next one starts with, and it grows page by page.
    auto carried = [](const QString& text) {
        QStringList lines;
        for (const QString& line : text.split('\n'))
            if (line.contains("Пренос EUR"))
                lines << line.simplified();
        return lines;
    };
    long long before = 0;
    for (int page = 1; page < pages; ++page) {
        const QStringList foot = carried(PdfPageText(pdf, page));
        const QStringList head = carried(PdfPageText(pdf, page + 1));
        ASSERT_FALSE(foot.isEmpty()) << "page " << page;
        ASSERT_FALSE(head.isEmpty()) << "page " << page + 1;
        EXPECT_EQ(head.first(), foot.last()) << "page " << page + 1;
        const long long amount = Cents(foot.last().section(' ', -1));
        EXPECT_GT(amount, before);
        before = amount;
    }
}

} // namespace
