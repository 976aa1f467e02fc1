// What each kind of control stores, and how its text is applied again.
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include "components/search/FindFirstNextAdv.h"
#include "components/store/StoreForm.h"
#include "components/store/StoreFormKinds.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/RadioGroup.h"
#include "tests/store/StoreTestForm.h"

using zorel::test::TStoreTestForm;

namespace {

void AddColumn(TDBGrid* grid, const char* field, int width, int style, QColor color, QColor font) {
    TColumn* column = grid->Columns().Add();
    column->FieldName = QString::fromLatin1(field);
    column->SetWidth(width);
    column->ButtonStyle = style;
    column->Color = color;
    column->FontColor = font;
}

// The grid's columns as "field:width/style/colour/font," items.
QString Columns(const TDBGrid* grid) {
    QString text;
    for (int i = 0; i < grid->Columns().Count(); ++i) {
        const TColumn* c = grid->Columns()[i];
        text += c->FieldName + ':' + QString::number(c->Width()) + '/' +
                QString::number(c->ButtonStyle) + '/' + QString::number(ColorValue(c->Color)) +
                '/' + QString::number(ColorValue(c->FontColor)) + ',';
    }
    return text;
}

// The grid's columns' field names, separated by ",".
QString FieldNames(const TDBGrid* grid) {
    QStringList names;
    for (int i = 0; i < grid->Columns().Count(); ++i)
        names << grid->Columns()[i]->FieldName;
    return names.join(',');
}

} // namespace

TEST(StoreFormKinds, CollectsTheExactTextOfEveryKind) {
    TStoreTestForm form;
    form.resize(400, 500);
    form.show();
    form.Grid1->Columns().Clear();
    AddColumn(form.Grid1, "F3", 64, 0, QColor(255, 0, 0), Qt::black);
    AddColumn(form.Grid1, "F4", 120, 1, QColor(255, 0, 0), Qt::black);
    form.CheckBox2->setChecked(true);
    form.RadioGroup1->SetItemIndex(2);
    form.RadioButton2->setChecked(true);
    form.PageControl1->setCurrentIndex(2);
    form.TimePicker1->setTime(QTime(9, 5, 7));
    form.ComboBox1->setCurrentIndex(1);
    QTemporaryDir folder;
    form.OpenDialog1->setDirectory(folder.path());

    const TKindTexts texts = CollectKinds(form);
    const auto size = [](QWidget* w) {
        return QString::number(w->width()) + ':' + QString::number(w->height()) + ';';
    };
    const struct {
        TSaveOption Kind;
        QString Text;
    } expected[] = {
        {soSplitters, "Splitter1:" + size(form.Splitter1) + "Panel1:" + size(form.Panel1) +
                          "Panel2:" + size(form.Panel2)},
        {soFields, "Grid1-F3:64/0/255/0,F4:120/1/255/0,;"},
        {soCheckBoxses, "CheckBox1:0;CheckBox2:1;"},
        {soRadioGroups, "RadioGroup1:2;"},
        {soRadioButtons, "RadioButton2;"},
        {soPageControls, "PageControl1:2;"},
        {soDateTime, "DateTimePicker1:11.01.2005 г.;\rTimePicker1:9:05:07 ч.;\r"},
        {soComboBox, "ComboBox1:1;\r"},
        {soFindFirstNextAdv, "FindFirstNextAdv1:0 0 0 ;\r"},
        {soDialogs, "OpenDialog1:" + QDir(folder.path()).absolutePath() + ";\r"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(texts[e.Kind], e.Text) << KindName(e.Kind).toStdString();

    form.FindFirstNextAdv1->SetCaseSensitive(true);
    form.FindFirstNextAdv1->SetKindFind(kfAll);
    form.FindFirstNextAdv1->SetStringKindFind(skfBegin);
    form.FindFirstNextAdv1->SetSearchText(QStringLiteral("две думи"));
    form.Grid1->Columns().Clear();
    EXPECT_EQ(CollectKinds(form)[soFindFirstNextAdv], "FindFirstNextAdv1:1 1 2 две думи;\r");
    EXPECT_EQ(CollectKinds(form)[soFields], "Grid1-;") << "a grid without columns";
}

TEST(StoreFormKinds, AKindWithoutComponentsGivesTheEmptyText) {
    TForm form;
    for (const QString& text : CollectKinds(form))
        EXPECT_TRUE(text.isEmpty());
}

TEST(StoreFormKinds, RestoresEachKindFromItsText) {
    TStoreTestForm form;
    QTemporaryDir folder;
    RestoreCheckBoxses(form, "CheckBox1:1;CheckBox2:0;Gone:1;");
    EXPECT_TRUE(form.CheckBox1->isChecked());
    EXPECT_FALSE(form.CheckBox2->isChecked());
    RestoreCheckBoxses(form, "CheckBox2:x;");
    EXPECT_TRUE(form.CheckBox2->isChecked()) << "anything but 0 checks";

    RestoreRadioGroups(form, "RadioGroup1:1;");
    EXPECT_EQ(form.RadioGroup1->ItemIndex(), 1);
    RestoreRadioGroups(form, "RadioGroup1:-1;");
    EXPECT_EQ(form.RadioGroup1->ItemIndex(), -1) << "-1 clears the choice";
    RestoreRadioGroups(form, "RadioGroup1:x;CheckBox1:2;");
    EXPECT_EQ(form.RadioGroup1->ItemIndex(), -1);

    form.RadioButton1->setChecked(true);
    RestoreRadioButtons(form, "RadioButton2;");
    EXPECT_TRUE(form.RadioButton2->isChecked());
    EXPECT_FALSE(form.RadioButton1->isChecked()) << "checking one clears its sibling";

    RestorePageControls(form, "PageControl1:2;");
    EXPECT_EQ(form.PageControl1->currentIndex(), 2);
    RestorePageControls(form, "PageControl1:7;PageControl1:z;");
    EXPECT_EQ(form.PageControl1->currentIndex(), 2);

    RestoreDateTime(form, "DateTimePicker1:03.02.49 г.;\rTimePicker1:23:59:58 ч.;\r");
    EXPECT_EQ(form.DateTimePicker1->Date(), QDate(2049, 2, 3));
    EXPECT_EQ(form.TimePicker1->time(), QTime(23, 59, 58));
    RestoreDateTime(form, "DateTimePicker1:2005-01-11;\r");
    EXPECT_EQ(form.DateTimePicker1->Date(), QDate(2049, 2, 3)) << "a date of another format";

    RestoreComboBox(form, "ComboBox1:2;\r");
    EXPECT_EQ(form.ComboBox1->currentIndex(), 2);
    RestoreComboBox(form, "ComboBox1:9;\rComboBox1:q;\r");
    EXPECT_EQ(form.ComboBox1->currentIndex(), 2);

    RestoreFindFirstNextAdv(form, "Gone:1 1 1 x;\rFindFirstNextAdv1:1 2 3 две думи;и още;\r");
    EXPECT_TRUE(form.FindFirstNextAdv1->CaseSensitive());
    EXPECT_EQ(form.FindFirstNextAdv1->KindFind(), kfField);
    EXPECT_EQ(form.FindFirstNextAdv1->StringKindFind(), skfFinish);
    EXPECT_EQ(form.FindFirstNextAdv1->SearchText(), "две думи") << "whole, up to the first ;";
    RestoreFindFirstNextAdv(form, "FindFirstNextAdv1:5 9 -1 ;\r");
    EXPECT_FALSE(form.FindFirstNextAdv1->CaseSensitive());
    EXPECT_EQ(form.FindFirstNextAdv1->KindFind(), kfInCol);
    EXPECT_EQ(form.FindFirstNextAdv1->StringKindFind(), skfContain);
    EXPECT_EQ(form.FindFirstNextAdv1->SearchText(), "");

    const QString path = QDir(folder.path()).absolutePath();
    RestoreDialogs(form, "OpenDialog1:" + path + ";\r");
    EXPECT_EQ(form.OpenDialog1->directory().absolutePath(), path);
    RestoreDialogs(form, "OpenDialog1:" + path + "/gone;\r");
    EXPECT_EQ(form.OpenDialog1->directory().absolutePath(), path) << "a folder that is gone";
}

TEST(StoreFormKinds, DialogFolderWithAColonIsRestoredWhole) {
    TStoreTestForm form;
    QTemporaryDir folder;
    const QString path = folder.path() + "/C:a";
    QDir().mkpath(path);
    RestoreDialogs(form, "OpenDialog1:" + path + ";\r");
    EXPECT_EQ(form.OpenDialog1->directory().absolutePath(), path);
}

TEST(StoreFormKinds, SplittersRestoreThePaneSizes) {
    TStoreTestForm form;
    form.resize(400, 500);
    form.show();
    const QList<int> sizes = form.Splitter1->sizes();
    const int total = sizes[0] + sizes[1];
    form.Splitter1->setSizes({total / 4, total - total / 4});
    const QString text = CollectKinds(form)[soSplitters];
    form.Splitter1->setSizes({total - 10, 10});
    RestoreSplitters(form, text);
    EXPECT_EQ(form.Splitter1->sizes(), QList<int>({total / 4, total - total / 4}));
    // Twice the same entries (two splitters of one parent) give the same result.
    RestoreSplitters(form, text + text + "Gone:1:1;Panel1:x:y;");
    EXPECT_EQ(form.Splitter1->sizes(), QList<int>({total / 4, total - total / 4}));
}

TEST(StoreFormKinds, FieldsRestoreColumnsOfVisibleFields) {
    const struct {
        const char* Text;
        bool AddAll;
        const char* Columns;
        const char* Why;
    } cases[] = {
        {"Grid1-F3:64/0/255/0,F4:120/1/255/0,;", false, "F3:64/0/255/0,F4:120/1/255/0,",
         "the Part's example"},
        {"Grid1-F4:30/2/0/255,F3:40/7/-16777211/16777215,;", false,
         "F4:30/2/0/255,F3:40/0/16777215/16777215,",
         "order, none button, any other digit automatic, the window colour from the palette"},
        {"Grid1-F5:50/0/0/0,F4:30/0/0/0,;", false, "F4:30/0/0/0,",
         "an invisible field adds no column"},
        {"Grid1-F4:30/0/0/0,;", true, "F4:30/0/0/0,F3:*,F6:*,",
         "the visible fields missing are appended"},
        {"Grid1-F3:25/1,F4:26/0,;", false, "F3:25/1/16777215/0,F4:26/0/16777215/0,",
         "legacy items without colours keep the defaults"},
        {"Grid1-;", false, "", "a grid without columns"},
    };
    for (const auto& c : cases) {
        TStoreTestForm form;
        RestoreFields(form, QString::fromUtf8(c.Text), c.AddAll);
        QString columns = Columns(form.Grid1);
        if (c.AddAll) // appended columns have default widths
            columns = columns.replace(QRegularExpression(":\\d+/0/16777215/0,"), ":*,")
                          .replace("F4:*,", "F4:30/0/0/0,");
        EXPECT_EQ(columns, QString::fromUtf8(c.Columns)) << c.Why;
    }
}

TEST(StoreFormKinds, FieldsSkipADamagedItemOrEntryAndApplyTheRest) {
    const struct {
        const char* Text;
        const char* ColumnsLeft;
        const char* Skipped;
        const char* Why;
    } cases[] = {
        {"Grid1-F3:64/0/255/0,FX:10/0/0/0,F4:1/0/0/0,;", "F3,F4", "Grid1",
         "a field the dataset lacks is left out"},
        {"Grid1-F3:6x/0/255/0,;", "F3,F4,F6", "Grid1",
         "an entry none of whose items reads leaves the grid as it was"},
        {"Grid1-F3:64/0/red/0,F4:1/0/0/0,;", "F4", "Grid1", "a colour that is not a number"},
        {"Grid1-F3:64/0/255/0/9,F4:1/0/0/0,;", "F4", "Grid1",
         "an item with one more number than this version writes"},
        {"CheckBox1-F3:64/0/255/0,;Grid1-F4:1/0/0/0,;", "F4", "CheckBox1",
         "a component that is not a grid: the next entry still applies"},
        {"Gone-;Grid1-F6:1/0/0/0,;", "F6", "Gone", "a grid that is gone"},
        {"Grid1-F3:64/0/255/0,", "F3,F4,F6", "Grid1", "a text cut short"},
        {"Grid1-F4:1/0/0/0,;Grid1-F3:64/0/25", "F4", "Grid1",
         "an entry cut short after a whole one"},
        {"Grid1-F4:1/0/0/0,F3:2/0/0/0,;", "F4,F3", "", "nothing damaged"},
    };
    for (const auto& c : cases) {
        TStoreTestForm form;
        TRestoreSkips skips;
        EXPECT_NO_THROW(RestoreFields(form, QString::fromUtf8(c.Text), false, &skips)) << c.Why;
        EXPECT_EQ(FieldNames(form.Grid1), QString::fromUtf8(c.ColumnsLeft)) << c.Why;
        EXPECT_EQ(skips.Components.join(','), QString::fromUtf8(c.Skipped)) << c.Why;
        EXPECT_EQ(skips.Notes.isEmpty(), !*c.Skipped) << c.Why;
    }
}

TEST(StoreFormKinds, DateTimeAndSearchBarSkipALineOfAnotherKindAndApplyTheRest) {
    TStoreTestForm form;
    TRestoreSkips skips;
    RestoreDateTime(
        form, "Gone:11.01.05 г.;\rCheckBox1:11.01.05 г.;\rDateTimePicker1:2.03.2010 г.;\r", &skips);
    EXPECT_EQ(form.DateTimePicker1->Date(), QDate(2010, 3, 2));
    EXPECT_EQ(skips.Components, QStringList({"Gone", "CheckBox1"}));
    TRestoreSkips barSkips;
    RestoreFindFirstNextAdv(form,
                            "CheckBox1:0 0 0 ;\rFindFirstNextAdv1:0 x 0 ;\rGone:0 x 0 ;\r"
                            "FindFirstNextAdv1:1 1 2 abc;\r",
                            &barSkips);
    EXPECT_EQ(form.FindFirstNextAdv1->SearchText(), "abc");
    EXPECT_TRUE(form.FindFirstNextAdv1->CaseSensitive());
    EXPECT_EQ(barSkips.Components, QStringList({"CheckBox1", "FindFirstNextAdv1"}))
        << "a line that is gone is skipped without a word";
    EXPECT_EQ(barSkips.Notes.size(), 2);
}

TEST(StoreFormKinds, SkippedEntriesAreWrittenBackAsStoredUnlessChanged) {
    const struct {
        int Kind;
        const char *Current, *Baseline, *Stored, *Skipped, *Written;
        const char* Why;
    } cases[] = {
        {soFields, "G1-F3:1/0/0/0,;G2-F4:2/0/0/0,;", "G1-F3:1/0/0/0,;G2-F4:2/0/0/0,;",
         "G1-F3:1/0/0/0,F99:5/0/0/0,;G2-F4:2/0/0/0,;", "G1",
         "G1-F3:1/0/0/0,F99:5/0/0/0,;G2-F4:2/0/0/0,;", "an unchanged grid keeps its stored entry"},
        {soFields, "G1-F3:9/0/0/0,;G2-F4:3/0/0/0,;", "G1-F3:1/0/0/0,;G2-F4:2/0/0/0,;",
         "G1-F3:1/0/0/0,F99:5/0/0/0,;G2-F4:2/0/0/0,;", "G1", "G1-F3:9/0/0/0,;G2-F4:3/0/0/0,;",
         "a grid the operator changed is written as it is now"},
        {soFields, "G1-F3:1/0/0/0,;", "G1-F3:1/0/0/0,;", "Gone-F3:1/0/0/0,;G1-F3:1/0/0/0,;", "Gone",
         "G1-F3:1/0/0/0,;Gone-F3:1/0/0/0,;", "the entry of a grid that is gone is kept"},
        {soDateTime, "P1:01.01.2020 г.;\rP2:02.02.2020 г.;\r",
         "P1:01.01.2020 г.;\rP2:02.02.2020 г.;\r", "P1:bad;\rP2:03.03.2021 г.;\r", "P1",
         "P1:bad;\rP2:02.02.2020 г.;\r", "only the skipped component's entry is kept"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeepSkippedEntries(c.Kind, QString::fromUtf8(c.Current),
                                     QString::fromUtf8(c.Baseline), QString::fromUtf8(c.Stored),
                                     QString::fromUtf8(c.Skipped).split(',')),
                  QString::fromUtf8(c.Written))
            << c.Why;
}

TEST(StoreFormKinds, EveryDateFrom1900To2100RoundTripsWithAFourDigitYear) {
    EXPECT_EQ(ShortDateText(QDate(2005, 1, 11)), "11.01.2005 г.");
    int wrong = 0;
    for (QDate d(1900, 1, 1); d.year() <= 2100; d = d.addDays(1))
        if (ReadShortDate(ShortDateText(d)) != d && ++wrong < 5)
            ADD_FAILURE() << d.toString(Qt::ISODate).toStdString() << " read as "
                          << ReadShortDate(ShortDateText(d)).toString(Qt::ISODate).toStdString();
    EXPECT_EQ(wrong, 0);
    const struct {
        const char* Text;
        QDate Date;
    } reads[] = {
        {"1.2.05 г.", QDate(2005, 2, 1)},
        {" 29.02.00 г. ", QDate(2000, 2, 29)},
        {"31.12.49 г.", QDate(2049, 12, 31)},
        {"1.01.50 г.", QDate(1950, 1, 1)},
        {"9.10.2055 г.", QDate(2055, 10, 9)},
        {"1.01.1900 г.", QDate(1900, 1, 1)},
        {"11.01.2005 г.", QDate(2005, 1, 11)},
        {"30.02.05 г.", QDate()},
        {"11.01.205 г.", QDate()},
        {"11.01.20055 г.", QDate()},
        {"11.01.05", QDate()},
        {"", QDate()},
    };
    for (const auto& r : reads)
        EXPECT_EQ(ReadShortDate(QString::fromUtf8(r.Text)), r.Date) << r.Text;
}

TEST(StoreFormKinds, ColoursAreTheFormResourcesValues) {
    EXPECT_EQ(ColorValue(QColor(255, 0, 0)), 255);
    EXPECT_EQ(ColorValue(QColor(0, 0, 255)), 0xFF0000);
    EXPECT_EQ(ColorOfValue(0x00FF00), QColor(0, 255, 0));
    EXPECT_TRUE(ColorOfValue(-16777211).isValid()) << "a system colour";
}
