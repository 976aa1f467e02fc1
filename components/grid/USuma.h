#pragma once
// TSuma: the borderless popup that shows a column's sum. It closes on Escape or when it loses
// activation, and frees itself when it closes.
#include <QPointer>

#include "components/grid/GridPopup.h"

class QLabel;
class QLineEdit;
class TPanel;

class TSuma : public TGridPopup {
    Q_OBJECT
public:
    // Caption "Сума", client area 150 x 76, centred on the screen; becomes the open sum form.
    explicit TSuma(QWidget* parent = nullptr);
    ~TSuma() override;
    QString ClassName() const override { return QStringLiteral("TSuma"); }

    // The open sum form, nullptr when none is open.
    static TSuma* Current();

    TPanel* Panel1;
    QLabel* Label1;   // "Сума на " and the field's name
    QLineEdit* Edit1; // the sum, read-only

    // Shows the form without waiting, active, with the focus in Edit1, as wide as its label.
    void ShowPopup();

private:
    void FormShow();
    void FormClose(TCloseAction& action);
};
