// TKelEdit: the key rules of its edit box, the buttons' clicks, opening the drop-down list and
// the messages the list sends when it closes.
#include <QKeyEvent>
#include <QMouseEvent>

#include "components/lookup/KelEdit.h"
#include "components/lookup/KelEditBox.h"
#include "components/lookup/UCompCN.h"
#include "platform/db/DataSource.h"
#include "platform/ui/SpeedButton.h"

namespace {

constexpr QChar Backspace(8), Enter(13), Escape(27);

// The character a key press delivers to the key press rules: Backspace, Enter and Escape, or
// one printable character typed without Ctrl or Alt; a null character for every other key (its
// shortcuts, such as copy and paste, stay the edit box's own).
QChar KeyChar(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Backspace:
        return Backspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Enter;
    case Qt::Key_Escape:
        return Escape;
    default:
        break;
    }
    const QString text = event.text();
    if (text.size() != 1 || !text[0].isPrint() ||
        (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return QChar();
    return text[0];
}

} // namespace

// ---- the edit box ------------------------------------------------------------------------

TKelEditBox::TKelEditBox(TKelEdit* owner) : QLineEdit(owner), FOwner(owner) {}

void TKelEditBox::keyPressEvent(QKeyEvent* event) {
    FOwner->EditKeyPress(event);
}

void TKelEditBox::keyReleaseEvent(QKeyEvent* event) {
    FOwner->EditKeyRelease(event);
}

void TKelEditBox::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    FPressed = event->button() == Qt::LeftButton;
    if (FOwner->OnEditMouseDoown)
        FOwner->OnEditMouseDoown(this, MouseButtonOf(event->button()), MouseShiftStateOf(*event),
                                 event->position().toPoint().x(), event->position().toPoint().y());
}

void TKelEditBox::mouseMoveEvent(QMouseEvent* event) {
    QLineEdit::mouseMoveEvent(event);
    if (FOwner->OnEditMouseMove)
        FOwner->OnEditMouseMove(this, MouseShiftStateOf(*event), event->position().toPoint().x(),
                                event->position().toPoint().y());
}

void TKelEditBox::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (FOwner->OnEditMouseUp)
        FOwner->OnEditMouseUp(this, MouseButtonOf(event->button()), MouseShiftStateOf(*event),
                              event->position().toPoint().x(), event->position().toPoint().y());
    const bool click = FPressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    FPressed = false;
    if (click && FOwner->OnEditClick)
        FOwner->OnEditClick(this);
}

void TKelEditBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    if (FOwner->OnEditDblClick)
        FOwner->OnEditDblClick(this);
}

void TKelEditBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (!FOwner->EditAutoSelect() &&
        (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason))
        deselect();
    if (FOwner->OnEditEnter)
        FOwner->OnEditEnter(this);
}

void TKelEditBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (FOwner->OnEditExit)
        FOwner->OnEditExit(this);
}

// ---- key rules ---------------------------------------------------------------------------

void TKelEdit::EditKeyPress(QKeyEvent* event) {
    // Key down.
    const WORD pressed = WORD(VirtualKeyCode(*event));
    WORD key = pressed;
    const TShiftState shift = ShiftStateOf(event->modifiers());
    if (shift == TShiftState(ssCtrl) && key == VK_RETURN && FEllipsisVisible) // 1
        EllipsisClick();
    if (shift == TShiftState(ssAlt) && key == VK_DOWN && FComboVisible) { // 2
        const bool opened = !FDropDown && CanOpenList();
        ComboClick();
        if (opened) {
            event->accept(); // the list took the key
            return;
        }
    }
    if (OnEditKeyDown) // 3
        OnEditKeyDown(FEdit, key, shift);

    QChar c = KeyChar(*event);
    if (c.isNull()) {
        if (key != 0 || pressed == 0)
            FEdit->DefaultKeyPress(event);
        else
            event->accept();
        return;
    }

    // Key press.
    const QString before = FEdit->text();
    if (!ReadOnly() && FEdit->hasSelectedText()) // 1
        FEdit->del();
    if (c == Escape || c == Enter) { // 2: nothing more here; the window's own keys still work
        event->ignore();
        return;
    }
    if (ReadOnly()) {
        event->accept();
        return;
    }
    const QChar typed = c;
    if (OnEditKeyPress) // 3
        OnEditKeyPress(FEdit, c);
    if (!c.isNull() && c != Backspace && FShowGridOnKeyDown && CanOpenList() && !FDropDown) { // 4
        if (FChoiseNew && FEdit->text() != before)
            FEdit->setText(before); // the new search starts in its own box; this text stays
        ShowGrid(c);
        event->accept();
        return;
    }
    if (c.isNull()) {
        event->accept();
        return;
    }
    if (c == typed) {
        FEdit->DefaultKeyPress(event);
        return;
    }
    QKeyEvent changed(QEvent::KeyPress, c == Backspace ? Qt::Key_Backspace : Qt::Key_unknown,
                      event->modifiers(), QString(c));
    FEdit->DefaultKeyPress(&changed);
    event->setAccepted(changed.isAccepted());
}

void TKelEdit::EditKeyRelease(QKeyEvent* event) {
    WORD key = WORD(VirtualKeyCode(*event));
    if (OnEditKeyUp)
        OnEditKeyUp(FEdit, key, ShiftStateOf(event->modifiers()));
    event->accept();
}

// ---- buttons -----------------------------------------------------------------------------

void TKelEdit::EllipsisClick() {
    FEdit->setFocus();
    if (OnEllipsisClick)
        OnEllipsisClick(this);
}

void TKelEdit::ComboClick() {
    if (OnComboClick)
        OnComboClick(FComboButton);
    if (CanOpenList() && !FDropDown)
        ShowGrid();
}

bool TKelEdit::CanOpenList() const {
    return DataSource() && DataSource()->DataSet();
}

// ---- the list ----------------------------------------------------------------------------

void TKelEdit::ShowGrid(QChar typed) {
    if (!CanOpenList() || FDropDown)
        return;
    TCompCN* form = nullptr;
    // A list that never showed leaves nothing behind, so a new one can open.
    const auto dropUnshown = [&] {
        if (form && FDropDown == form && !form->isVisible()) {
            FDropDown = nullptr;
            FEdit->show();
            delete form;
        }
    };
    try {
        // 1. The control's rectangle on the screen, from its client origin.
        const QRect anchor(mapToGlobal(contentsRect().topLeft()), size());
        // 2, 3, 4.
        form = new TCompCN();
        FDropDown = form;
        form->DS.SetDataSet(DataSource()->DataSet());
        form->EditHandle = this;
        form->SavedText = Text();
        form->EditReadOnly = ReadOnly();
        // 5. The search box.
        if (FChoiseNew) {
            auto* box = new QLineEdit(this);
            box->setObjectName(QStringLiteral("SearchEdit"));
            box->setAccessibleName(FEdit->accessibleName());
            box->setFont(FEdit->font());
            box->setGeometry(FEdit->geometry());
            box->setText(typed.isNull() ? QString() : QString(typed));
            FEdit->hide();
            box->show();
            form->OwnSearchEdit(box);
        } else {
            form->SearchEdit = FEdit;
            if (!typed.isNull())
                FEdit->setText(FEdit->text() + typed);
        }
        // 6, 7, 8. Every name shown whole, as far as the desktop allows.
        form->FitColumnsToValues();
        form->PlaceUnder(anchor);
        if (BeforeShowGrid)
            BeforeShowGrid(this);
        form->Open();
    } catch (const std::exception&) {
        // Not reported: an error of the database or of BeforeShowGrid (EDatabaseError, EError)
        // or its cancel (EAbort) just leaves the list unopened.
        dropUnshown();
    }
    // 9.
    FEdit->end(false);
}

bool TKelEdit::event(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == WM_CHOICE_MADE || type == WM_CHOICE_CANCELLED) {
        ChoiceClosed(type == WM_CHOICE_MADE);
        return true;
    }
    if (type == WM_CHOICE_REFILTER) {
        if (OnNeedToFilter)
            Guarded(OnNeedToFilter);
        return true;
    }
    return QFrame::event(event);
}

void TKelEdit::ChoiceClosed(bool made) {
    TCompCN* form = FDropDown;
    // 1. A read-only control gets its text back.
    if (form && form->EditReadOnly) {
        if (form->SearchEdit)
            form->SearchEdit->setText(form->SavedText);
        FEdit->show();
    }
    // 2. The temporary search box gives way to the edit box at once.
    if (FChoiseNew) {
        if (form) {
            form->hide();
            if (form->SearchEdit && form->SearchEdit != FEdit)
                form->SearchEdit->hide();
        }
        FEdit->show();
    }
    // 3.
    if (form) {
        form->SearchEdit = nullptr;
        form->SavedText.clear();
    }
    // 4. The dataset is still filtered and on the chosen record.
    if (made && OnChoise && DataSource() && DataSource()->DataSet()) {
        TDataSet& dataSet = *DataSource()->DataSet();
        Guarded([&] { OnChoise(this, dataSet); });
    }
    // 5, 6, 7.
    FDropDown = nullptr;
    FEdit->setFocus();
    FEdit->end(false);
    if (AfterHideGrid)
        Guarded([this] { AfterHideGrid(this); });
}
