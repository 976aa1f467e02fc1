#include "components/grid/GridPopup.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

TGridPopup::TGridPopup(QWidget* parent) : TForm(parent) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
}

void TGridPopup::SetPopupEdit(QLineEdit* edit) {
    FPopupEdit = edit;
    edit->installEventFilter(this);
}

void TGridPopup::ShowPopup() {
    show();
    raise();
    activateWindow();
    if (FPopupEdit)
        FPopupEdit->setFocus();
}

bool TGridPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FPopupEdit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return TForm::eventFilter(watched, event);
}

void TGridPopup::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            FWasActive = true;
        else if (FWasActive)
            FormDeactivate();
    }
    TForm::changeEvent(event);
}

void TGridPopup::FormDeactivate() {
    close();
}
