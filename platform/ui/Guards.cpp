#include "platform/ui/Guards.h"

#include <QApplication>
#include <QCursor>

TCursorGuard::TCursorGuard() {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

TCursorGuard::~TCursorGuard() {
    QApplication::restoreOverrideCursor();
}
