#pragma once
// A form with one component of every kind the store keeps, for the store's tests and its fuzz
// target. Grid1 shows a memory table with the fields F3, F4, F5 (invisible) and F6.
#include <QString>
#include <ostream>

#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/ui/Form.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QTimeEdit;
class TDBGrid;
class TDateTimePicker;
class TFindFirstNextAdv;
class TRadioGroup;
class TStoreForm;

// Test messages show texts as UTF-8.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace zorel::test {

class TStoreTestForm : public TForm {
    Q_OBJECT
public:
    TStoreTestForm();
    ~TStoreTestForm() override;
    QString ClassName() const override { return FClassName; }
    void SetClassName(const QString& name) { FClassName = name; }

    TkbmMemTable Table;
    TDataSource Source{&Table};

    QSplitter* Splitter1 = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    TDBGrid* Grid1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    TRadioGroup* RadioGroup1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    TDateTimePicker* DateTimePicker1 = nullptr;
    QTimeEdit* TimePicker1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    TFindFirstNextAdv* FindFirstNextAdv1 = nullptr;
    QFileDialog* OpenDialog1 = nullptr;
    TStoreForm* StoreForm1 = nullptr;

private:
    QString FClassName = QStringLiteral("TStoreTest");
};

// Applies a text as every one of the ten kinds in turn; returns how many of them skipped an entry.
int RestoreAllKinds(TStoreTestForm& form, const QString& text, bool addAllVisibleFields = false);

} // namespace zorel::test
