// The main window's command „Импорт от стара версия…“: a folder of old tables and settings.
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

extern "C" {
#include <paradox.h>
}

#include "platform/ui/PopupMenu.h"
#include "tests/app/MainFixture.h"
#include "tests/paradox/ParadoxWriter.h"

using namespace zorel::test;

namespace {

class MainParadoxTest : public MainFixture {
protected:
    void WriteOldFolder() {
        QDir().mkpath(Old.path() + "/data");
        WritePxTable(Old.path() + "/data/KrPrevData.DB",
                     {PxKrPrevFields(),
                      {{1, "Банка", "Клон", "Адрес", QDate(2026, 12, 21), "Стара фирма ООД",
                        "BG80BNBG96611020345678", "BNBGBGSD", "БНБ", "EUR", 12.5, "Наем",
                        QVariant(), "Фирма ООД", "BG18RZBB91550123456789", "RZBBBGSF", "БИСЕРА",
                        "SHA", QDate(2026, 12, 22)}}});
        WritePxTable(
            Old.path() + "/ZOREL_SF.db",
            {{{"IDFormPos", pxfAutoInc, 4}, {"Operator", pxfLong, 4}, {"FormName", pxfAlpha, 50}},
             {{1, 0, "TMain@0"}}});
        WritePxTable(Old.path() + "/ZOREL_SFDet.db", {{{"IDFormPos", pxfLong, 4},
                                                       {"KindComponent", pxfAlpha, 30},
                                                       {"Info", pxfMemoBLOb, 110}},
                                                      {{1, "PageControls", "PageControl1:1;"}}});
    }
    QTemporaryDir Old;
};

TEST_F(MainParadoxTest, TheOldOrdersComeInAndTheSettingsWhenTheOperatorAgrees) {
    WriteOldFolder();
    Start();
    Window->OnChooseFolder = [this] { return Old.path(); };
    Seam.Answer(mrYes); // take the window settings too
    Window->N14->Click();
    QApplication::processEvents();
    ASSERT_EQ(Seam.Messages().size(), 2u);
    EXPECT_NE(Seam.Messages()[0].Text.indexOf(QStringLiteral("настройките на главния прозорец")),
              -1);
    const QString summary = Seam.Messages()[1].Text;
    EXPECT_NE(summary.indexOf(QStringLiteral("KrPrevData: импортирани 1")), -1)
        << summary.toStdString();
    EXPECT_NE(summary.indexOf(QStringLiteral("Настройките на главния прозорец са прехвърлени")),
              -1);
    EXPECT_EQ(Window->PageControl1->currentIndex(), 1) << "the old window's page is restored";
    EXPECT_EQ(Window->qryKrPrevData.RecordCount(), 1) << "the list shows the imported order";
}

TEST_F(MainParadoxTest, DeclinedSettingsStayAsTheyWere) {
    WriteOldFolder();
    Start();
    Window->OnChooseFolder = [this] { return Old.path(); };
    Seam.Answer(mrNo);
    Window->N14->Click();
    QApplication::processEvents();
    EXPECT_EQ(Window->PageControl1->currentIndex(), 0);
    EXPECT_EQ(Window->qryKrPrevData.RecordCount(), 1);
}

TEST_F(MainParadoxTest, AFolderWithoutOldTablesIsSaidSo) {
    Start();
    QTemporaryDir empty;
    Window->OnChooseFolder = [&] { return empty.path(); };
    Window->N14->Click();
    QApplication::processEvents();
    ASSERT_EQ(Seam.Messages().size(), 1u);
    EXPECT_NE(Seam.Messages()[0].Text.indexOf(QStringLiteral("няма таблици на старата версия")),
              -1);
}

} // namespace
