// A report of a page's list: its title, the filter of the window, totals per currency and the
// recipient as the key column.
#include <QProcess>
#include <QTest>

#include "app/OrderTables.h"
#include "components/grid/KelDBGrid.h"
#include "platform/ui/DatePicker.h"
#include "tests/app/MainFixture.h"
#include "tests/support/EnvGuard.h"

#include <QCheckBox>

class MainReportTest : public MainFixture {};

TEST_F(MainReportTest, F3ReportsThePageWithItsTitleFilterAndTotalsPerCurrency) {
    Start();
    const struct {
        const char* Recipient;
        const char* Currency;
        double Amount;
    } orders[] = {{"Витоша Трейд ООД", "EUR", 0.005}, // shown 0,01

                  {"Родопа Мебел ЕООД", "EUR", 2.675},
                  {"Странджа Агро АД", "BGN", 10.1}};
    for (const auto& order : orders)
        AddOrder(TOrderKind::PlNarData, {{"F3", QDate(2026, 12, 1)},
                                         {"F4", QString::fromUtf8(order.Recipient)},
                                         {"F9", order.Currency},
                                         {"F10", order.Amount}});
    Window->CheckBoxOt->setChecked(true);
    Window->DateTimePicker1->SetDate(QDate(2026, 11, 1));
    RefreshLists();
    TKelDBGrid* grid = Window->KelDBGrid1;
    EXPECT_EQ(grid->ReportTitle, "Бюджетни платежни нареждания");
    EXPECT_EQ(grid->ReportKeyField.toLower(), "f4") << "the recipient";
    EXPECT_EQ(grid->ReportCurrencyField.toLower(), "f9");
    grid->ReportLibraryName = MERDOL_LIBRARY;
    const QString pdf = Home.Path() + "list.pdf";
    {
        zorel::test::TEnvGuard output("MERDOL_OUTPUT", pdf);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F3);
    }
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    text.waitForFinished(30000);
    const QString report = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* expected :
         {"Бюджетни платежни нареждания", "Филтър: от дата 01.11.2026", "Редове: всички",
          "Общо EUR (2 бр.)", "2,68", "Общо BGN (1 бр.)", "10,10", "Витоша Трейд ООД"})
        EXPECT_TRUE(report.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                  << report.toStdString();
    EXPECT_TRUE(Seam.Messages().empty());
}
