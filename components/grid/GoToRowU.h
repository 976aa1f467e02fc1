#pragma once
// TGoToRow: the modal dialog that moves a grid's dataset to a record number, and ShowGoToRow,
// which runs it.
#include "platform/ui/Form.h"

class QLabel;
class TDBGrid;
class TFlatBtn;
class TPanel;
class TSpinEdit;

class TGoToRow : public TForm {
    Q_OBJECT
public:
    // Caption "Отиди на ред", client area 245 x 96, centred on its parent window.
    explicit TGoToRow(QWidget* parent = nullptr);
    QString ClassName() const override { return QStringLiteral("TGoToRow"); }

    TPanel* Panel1;
    QLabel* Label1; // "Въведете номер на ред: "
    QLabel* Label2; // "Максимален ред: "
    QLabel* Label3; // the record count
    TSpinEdit* SE1;
    TPanel* Panel2;
    TFlatBtn* btnOK;
    TFlatBtn* btnClose;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnOKClick();
    void btnCloseClick();
};

// Asks for a record number and moves the grid's dataset there: by a relative move when that is
// the shortest way, else from the first or from the last record. A filtered dataset gets a
// message instead; a dataset of fewer than two records, nothing.
void ShowGoToRow(TDBGrid* grid);
