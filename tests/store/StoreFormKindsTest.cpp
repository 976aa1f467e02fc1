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
        {soDateTime, "DateTimePicker1:11.01.05 г.;\rTimePicker1:9:05:07 ч.;\r"},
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

TEST(StoreFormKinds, FieldsAbandonOnAMissingGridOrFieldOrABadNumber) {
    const struct {
        const char* Text;
        const char* ColumnsLeft;
        const char* Why;
    } cases[] = {
        {"Grid1-F3:64/0/255/0,FX:10/0/0/0,F4:1/0/0/0,;", "F3",
         "a field the dataset lacks keeps the columns before it"},
        {"Grid1-F3:6x/0/255/0,;", "", "a width that is not a number"},
        {"Grid1-F3:64/0/red/0,;", "F3", "a colour that is not a number"},
        {"CheckBox1-F3:64/0/255/0,;", "F3,F4,F6", "a component that is not a grid"},
        {"Gone-;", "F3,F4,F6", "a grid that is gone"},
        {"Grid1-F3:64/0/255/0,", "F3,F4,F6", "a text without ;"},
    };
    for (const auto& c : cases) {
        TStoreTestForm form;
        EXPECT_THROW(RestoreFields(form, QString::fromUtf8(c.Text), false), EStoreRestore) << c.Why;
        EXPECT_EQ(FieldNames(form.Grid1), QString::fromUtf8(c.ColumnsLeft)) << c.Why;
    }
}

TEST(StoreFormKinds, DateTimeAndSearchBarAbandonOnAComponentOfAnotherKind) {
    TStoreTestForm form;
    EXPECT_THROW(RestoreDateTime(form, "Gone:11.01.05 г.;\r"), EStoreRestore);
    EXPECT_THROW(RestoreDateTime(form, "CheckBox1:11.01.05 г.;\r"), EStoreRestore);
    EXPECT_THROW(RestoreFindFirstNextAdv(form, "CheckBox1:0 0 0 ;\r"), EStoreRestore);
    EXPECT_THROW(RestoreFindFirstNextAdv(form, "FindFirstNextAdv1:0 x 0 ;\r"), EStoreRestore);
    EXPECT_NO_THROW(RestoreFindFirstNextAdv(form, "Gone:0 x 0 ;\r")) << "a line that is gone";
}

TEST(StoreFormKinds, EveryDateFrom1950To2049RoundTripsInTheShortFormat) {
    EXPECT_EQ(ShortDateText(QDate(2005, 1, 11)), "11.01.05 г.");
    int wrong = 0;
    for (QDate d(1950, 1, 1); d.year() < 2050; d = d.addDays(1))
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
        {"30.02.05 г.", QDate()},
        {"11.01.05", QDate()},
        {"11.01.2005 г.", QDate()},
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
