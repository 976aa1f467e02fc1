// The keys and double click of the lists: Enter and a double click on a row open the order as
// „Редакция“ does; the keys that would change a list (typing, F2, Insert, F5, F6) say how orders
// are changed instead of reaching the read-only list.
#include <QEvent>
#include <QKeyEvent>

#include "app/HelpWindow.h"
#include "app/Main.h"
#include "components/grid/KelDBGrid.h"
#include "platform/ui/Dialogs.h"

namespace {

// The grid's commands that would add or delete a record of the list itself. Its row and cell
// operations leave a read-only list alone by themselves, without a word.
bool WritingCommand(TKelGridCommand command) {
    return command == gcInsertRecord || command == gcDeleteCurrent;
}

} // namespace

TMain::TListKeyAction TMain::ListKeyAction(WORD key, TShiftState shift, const QString& text) {
    const bool plain = !shift.testFlag(ssCtrl) && !shift.testFlag(ssAlt);
    if (plain && !shift.testFlag(ssShift) && key == VK_RETURN)
        return lkEditOrder;
    if (plain && (key == VK_F2 || key == VK_INSERT))
        return lkRefuse;
    if (WritingCommand(TKelDBGrid::KeyCommand(key, shift)))
        return lkRefuse;
    if (plain && !text.isEmpty() && text[0].isPrint())
        return lkTyping;
    return lkPass;
}

void TMain::CreateListKeys() {
    for (TKelDBGrid* grid : {KelDBGrid1, KelDBGrid2, KelDBGrid3}) {
        grid->installEventFilter(this);
        // What still reaches the platform grid (the F2 of Ctrl+F2, after the report) starts no
        // edit of the list.
        grid->OnKeyDown = [previous = grid->OnKeyDown](TDBGrid* sender, WORD& key,
                                                       TShiftState shift) {
            if (previous)
                previous(sender, key, shift);
            if (key == VK_F2 || key == VK_RETURN || key == VK_INSERT)
                key = 0;
        };
        grid->OnMouseDown = [this, previous = grid->OnMouseDown](TDBGrid* sender,
                                                                 Qt::MouseButton button,
                                                                 TShiftState shift, int x, int y) {
            if (previous)
                previous(sender, button, shift, x, y);
            FListMouse = QPoint(x, y);
        };
        grid->OnDblClick = [this, grid, previous = grid->OnDblClick](TDBGrid* sender) {
            if (previous)
                previous(sender);
            // A double click on a title border fits the column; on a row it opens the order.
            const QRect row = grid->CellRect(grid->Col(), grid->Row());
            if (grid->InColumnSizing(FListMouse.x(), FListMouse.y(), nullptr) || row.isEmpty() ||
                FListMouse.y() < row.top() || FListMouse.y() > row.bottom())
                return;
            Guarded([this] { EditCurrentOrder(); });
        };
    }
}

void TMain::EditCurrentOrder() {
    if (ActivePage().List->Active() && ActivePage().List->RecordCount() > 0)
        N2Click();
}

void TMain::RefuseListEdit() {
    MessageDlg(QString::fromUtf8(ListEditRefusal), mtInformation, mbOK);
}

bool TMain::eventFilter(QObject* watched, QEvent* event) {
    // F1 in any window of the program: the manual at the page about that window.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        QWidget* window = static_cast<QWidget*>(watched)->window();
        Guarded([window] { THelpWindow::Open(window, THelpWindow::PageFor(window)); });
        return true;
    }
    auto* grid = qobject_cast<TKelDBGrid*>(watched);
    if (!grid || (grid != KelDBGrid1 && grid != KelDBGrid2 && grid != KelDBGrid3))
        return TForm::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn)
        FTypingRefused = false;
    if (event->type() != QEvent::KeyPress || grid->EditorMode())
        return TForm::eventFilter(watched, event);
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const TListKeyAction action = ListKeyAction(
        WORD(KeyCode(*keyEvent)), ShiftStateOf(keyEvent->modifiers()), keyEvent->text());
    const bool typing = action == lkTyping;
    const bool told = FTypingRefused;
    FTypingRefused = typing && (told || !keyEvent->isAutoRepeat());
    switch (action) {
    case lkPass:
        return TForm::eventFilter(watched, event);
    case lkEditOrder:
        if (!keyEvent->isAutoRepeat())
            Guarded([this] { EditCurrentOrder(); });
        return true;
    case lkTyping:
        // Once for a word typed, not for each of its letters.
        if (!told && !keyEvent->isAutoRepeat())
            RefuseListEdit();
        return true;
    case lkRefuse:
        if (!keyEvent->isAutoRepeat())
            RefuseListEdit();
        return true;
    }
    return true;
}
