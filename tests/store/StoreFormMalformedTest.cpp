// Stored texts that are damaged: cut anywhere, wrong numbers, unknown names, missing terminators,
// a megabyte of text. None may crash or hang; a damaged entry is skipped and told.
#include <QCheckBox>
#include <QComboBox>
#include <QRandomGenerator>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "components/search/FindFirstNextAdv.h"
#include "components/store/StoreForm.h"
#include "components/store/StoreFormKinds.h"
#include "platform/ui/DBGrid.h"
#include "tests/store/StoreTestForm.h"

using zorel::test::RestoreAllKinds;
using zorel::test::TStoreTestForm;

namespace {

// The texts of every kind from a form in a state of its own, all in one.
QString FullText() {
    TStoreTestForm form;
    form.CheckBox1->setChecked(true);
    form.PageControl1->setCurrentIndex(1);
    form.FindFirstNextAdv1->SetSearchText(QStringLiteral("две думи"));
    QString text;
    for (const QString& kind : CollectKinds(form))
        text += kind;
    return text;
}

QString Repeated(const QString& entry, int bytes) {
    QString text;
    text.reserve(bytes + entry.size());
    while (text.size() < bytes)
        text += entry;
    return text;
}

} // namespace

TEST(StoreFormMalformed, ATextCutAnywhereIsAppliedAsFarAsItGoes) {
    const QString full = FullText();
    TStoreTestForm form;
    for (qsizetype cut = 0; cut <= full.size(); ++cut)
        RestoreAllKinds(form, full.left(cut));
    EXPECT_TRUE(form.CheckBox1->isChecked());
    EXPECT_EQ(form.PageControl1->currentIndex(), 1);
    for (qsizetype start = 0; start <= full.size(); start += 7) // cut at the front too
        RestoreAllKinds(form, full.mid(start));
}

TEST(StoreFormMalformed, BadTextsAreSkippedAndTheDamagedOnesTold) {
    const struct {
        const char* Text;
        int Kind;
        bool Told;
        const char* Why;
    } cases[] = {
        {"Grid1-F3:99999999999999999999/0/1/1,;", soFields, true, "a width past int"},
        {"Grid1-F3:-5/0/1/1,;", soFields, false, "a negative width"},
        {"Grid1-F3:10/0/99999999999/1,;", soFields, true, "a colour past int"},
        {"Grid1-F3:10/0/1/-2147483648,;", soFields, false, "the smallest colour"},
        {"Grid1-F3:10", soFields, true, "no terminator"},
        {"Grid1-F3:10/", soFields, true, "cut after the width"},
        {"Grid1-:::///,,,;", soFields, true, "separators only"},
        {"Grid1", soFields, true, "a name only"},
        {";;;", soFields, true, "empty entries"},
        {"PageControl1:-2147483648;PageControl1:2147483647;", soPageControls, false,
         "page indexes out of range"},
        {"RadioGroup1:2147483647;RadioGroup1:-7;", soRadioGroups, false, "item indexes"},
        {"ComboBox1:-2;\rComboBox1:2147483647;\r", soComboBox, false, "combo indexes"},
        {"Panel1:-5:-99999999;Panel2:2147483647:2147483647;Splitter1:0:0;", soSplitters, false,
         "sizes out of range"},
        {"CheckBox1:1", soCheckBoxses, false, "no terminator"},
        {"Nobody:1;Nobody2;:;", soCheckBoxses, false, "unknown and empty names"},
        {"RadioButton1", soRadioButtons, false, "no terminator"},
        {"DateTimePicker1:99.99.99 г.;\r", soDateTime, true, "a date that is no date"},
        {"DateTimePicker1:11.01.05 г.;", soDateTime, false, "no carriage return"},
        {":;\r", soDateTime, true, "an empty name"},
        {"FindFirstNextAdv1:1 1 1 x;", soFindFirstNextAdv, false, "no carriage return: no line"},
        {"FindFirstNextAdv1:1 1\r", soFindFirstNextAdv, true, "too few options"},
        {"FindFirstNextAdv1:99999999999 0 0 x;\r", soFindFirstNextAdv, true, "a number past int"},
        {"OpenDialog1:/no/such/folder;\rOpenDialog1:;\r", soDialogs, false, "folders"},
    };
    for (const auto& c : cases) {
        TStoreTestForm form;
        TRestoreSkips skips;
        EXPECT_NO_THROW(RestoreKind(form, c.Kind, QString::fromUtf8(c.Text), false, &skips));
        EXPECT_EQ(!skips.IsEmpty(), c.Told) << c.Why << ": " << c.Text;
    }
}

TEST(StoreFormMalformed, AMegabyteOfTextIsReadInOnePass) {
    const int megabyte = 1 << 20;
    const QString texts[] = {
        Repeated("CheckBox1:1;", megabyte),
        Repeated("a;", megabyte), // no ":" at all
        Repeated(":", megabyte),  // no ";" at all
        Repeated("Nobody:1;\r", megabyte),
        Repeated("FindFirstNextAdv1:1 2 3 думи;\r", megabyte),
        Repeated("DateTimePicker1:11.01.05 г.;\r", megabyte),
        Repeated("Panel1:10:10;", megabyte),
        "Grid1-" + Repeated("F3:10/0/255/0,", megabyte) + ";",
        QString(megabyte, QChar(0x0439)),
    };
    for (const QString& text : texts) {
        TStoreTestForm form;
        RestoreAllKinds(form, text, true);
    }
    QString noise(megabyte, QChar());
    QRandomGenerator random(14);
    const char alphabet[] = "CheckBox1Grid1F3:;/,-\r 0123456789";
    for (QChar& c : noise)
        c = QLatin1Char(alphabet[random.bounded(int(sizeof alphabet) - 1)]);
    TStoreTestForm form;
    RestoreAllKinds(form, noise, true);
    SUCCEED() << "ended";
}
