#pragma once
// TGridPopup: a borderless popup form of the grid (the quick filter, the column sum). It closes
// on Escape in its edit box, or when it loses activation after having had it.
#include "platform/ui/Form.h"

class QLineEdit;

class TGridPopup : public TForm {
    Q_OBJECT
public:
    explicit TGridPopup(QWidget* parent = nullptr);

    // Shows the form without waiting, active, with the focus in its edit box.
    void ShowPopup();

protected:
    // The edit box in which Escape closes the form and which takes the focus when it shows.
    void SetPopupEdit(QLineEdit* edit);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormDeactivate();

    QLineEdit* FPopupEdit = nullptr;
    bool FWasActive = false;
};
