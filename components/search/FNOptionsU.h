#pragma once
// The search options dialog: the search place, the match method and case sensitivity of a
// search bar, chosen in one modal window.
#include "platform/ui/Form.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TFindFirstNextAdv;
class TPanel;

class TFNOptions : public TForm {
    Q_OBJECT
public:
    explicit TFNOptions(QWidget* parent = nullptr);
    QString ClassName() const override { return QStringLiteral("TFNOptions"); }

    // Runs the dialog for a bar: shows its options, and on "Запис" stores the choices in it.
    // Any other way of closing changes nothing.
    static void Execute(TFindFirstNextAdv& bar);

    TPanel* Panel2;
    QGroupBox* GroupBox1;
    QRadioButton* RBInCol;
    QRadioButton* RBAll;
    QRadioButton* RBField;
    QGroupBox* GroupBox2;
    QRadioButton* RBContain;
    QRadioButton* RBBegin;
    QRadioButton* RBFinish;
    QRadioButton* RBWhole;
    QCheckBox* CBCaseSens;
    TPanel* Panel3;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

protected:
    // Escape presses "Отказ", Enter "Запис".
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The options of the bar into the controls, and the controls' choices back into the bar.
    void ReadBar(const TFindFirstNextAdv& bar);
    void WriteBar(TFindFirstNextAdv& bar) const;
};
