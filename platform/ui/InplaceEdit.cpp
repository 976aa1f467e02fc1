#include "platform/ui/InplaceEdit.h"

#include <QKeyEvent>

#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"

TInplaceEdit::TInplaceEdit(TDBGrid* grid) : QLineEdit(grid->viewport()), FGrid(grid) {
    setFrame(false);
    setFont(grid->font());
}

void TInplaceEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        FGrid->keyPressEvent(event);
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void TInplaceEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Leaving for another control writes the text; a refusal goes to the error box and the
    // editor stays with its text.
    QWidget* next = QApplication::focusWidget();
    if (event->reason() == Qt::PopupFocusReason || next == FGrid || !isVisible())
        return;
    try {
        FGrid->UpdateEditorData();
    } catch (...) {
        HandleException(std::current_exception());
    }
}
