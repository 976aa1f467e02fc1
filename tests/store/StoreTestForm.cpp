#include "tests/store/StoreTestForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "components/search/FindFirstNextAdv.h"
#include "components/store/StoreForm.h"
#include "components/store/StoreFormKinds.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/RadioGroup.h"

namespace zorel::test {

namespace {
template <class T> T* Named(T* object, const char* name) {
    object->setObjectName(QString::fromLatin1(name));
    return object;
}
} // namespace

TStoreTestForm::TStoreTestForm() {
    Table.AddFieldDef("F3", TFieldType::ftString, 10);
    Table.AddFieldDef("F4", TFieldType::ftString, 20);
    Table.AddFieldDef("F5", TFieldType::ftInteger);
    Table.AddFieldDef("F6", TFieldType::ftString, 5);
    Table.CreateTable();
    Table.FieldByName("F5")->SetVisible(false);
    Table.Open();

    auto* layout = new QVBoxLayout(this);
    Splitter1 = Named(new QSplitter(Qt::Horizontal, this), "Splitter1");
    Panel1 = Named(new QWidget(Splitter1), "Panel1");
    Panel2 = Named(new QWidget(Splitter1), "Panel2");
    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(Panel2);
    layout->addWidget(Splitter1);
    Grid1 = Named(new TDBGrid(this), "Grid1");
    Grid1->SetDataSource(&Source);
    layout->addWidget(Grid1);
    CheckBox1 = Named(new QCheckBox(QStringLiteral("Едно"), this), "CheckBox1");
    CheckBox2 = Named(new QCheckBox(QStringLiteral("Две"), this), "CheckBox2");
    RadioGroup1 = Named(new TRadioGroup(this), "RadioGroup1");
    RadioGroup1->SetItems({"A", "B", "C"});
    auto* radios = new QWidget(this);
    new QVBoxLayout(radios);
    RadioButton1 = Named(new QRadioButton(QStringLiteral("Първи"), radios), "RadioButton1");
    RadioButton2 = Named(new QRadioButton(QStringLiteral("Втори"), radios), "RadioButton2");
    radios->layout()->addWidget(RadioButton1);
    radios->layout()->addWidget(RadioButton2);
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    for (const char* caption : {"Първа", "Втора", "Трета"})
        PageControl1->addTab(new QWidget(PageControl1), QString::fromUtf8(caption));
    DateTimePicker1 = Named(new TDateTimePicker(this), "DateTimePicker1");
    DateTimePicker1->SetDate(QDate(2005, 1, 11));
    TimePicker1 = Named(new QTimeEdit(this), "TimePicker1");
    ComboBox1 = Named(new QComboBox(this), "ComboBox1");
    ComboBox1->addItems({"x", "y", "z"});
    FindFirstNextAdv1 = Named(new TFindFirstNextAdv(this), "FindFirstNextAdv1");
    OpenDialog1 = Named(new QFileDialog(this), "OpenDialog1");
    StoreForm1 = Named(new TStoreForm(this), "StoreForm1");
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox1, CheckBox2, RadioGroup1, radios,
                                                      PageControl1, DateTimePicker1, TimePicker1,
                                                      ComboBox1, FindFirstNextAdv1})
        layout->addWidget(w);
    for (QObject* component : std::initializer_list<QObject*>{
             Splitter1, Panel1, Panel2, Grid1, CheckBox1, CheckBox2, RadioGroup1, RadioButton1,
             RadioButton2, PageControl1, DateTimePicker1, TimePicker1, ComboBox1, FindFirstNextAdv1,
             OpenDialog1, StoreForm1})
        RegisterComponent(component);
}

TStoreTestForm::~TStoreTestForm() {
    Grid1->SetDataSource(nullptr);
}

int RestoreAllKinds(TStoreTestForm& form, const QString& text, bool addAllVisibleFields) {
    int skipping = 0;
    for (int kind = soSplitters; kind <= soDialogs; ++kind) {
        TRestoreSkips skips;
        RestoreKind(form, kind, text, addAllVisibleFields, &skips);
        skipping += skips.IsEmpty() ? 0 : 1;
    }
    return skipping;
}

} // namespace zorel::test
