// TdxfShapedButton: press, hover and group latching shared by the shaped buttons.
#include "components/controls/ShapedButton.h"

#include <QMouseEvent>
#include <utility>

TdxfShapedButton::TdxfShapedButton(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    InstallAccessibleButtons();
}

void TdxfShapedButton::Click() {
    if (!FEnabled)
        return;
    if (FGroupIndex != 0 && !FLatched) {
        FLatched = FDrawnPressed = true;
        NotifyGroup();
        update();
    }
    if (OnClick)
        OnClick(this);
}

void TdxfShapedButton::SetEnabled(bool enabled) {
    if (FEnabled == enabled)
        return;
    FEnabled = enabled;
    update();
}

void TdxfShapedButton::SetDown(bool down) {
    if (FGroupIndex == 0)
        down = false;
    if (down == FDrawnPressed)
        return;
    FDrawnPressed = down;
    FLatched = down;
    update();
    if (down)
        NotifyGroup();
}

void TdxfShapedButton::ButtonPressed(int groupIndex, TdxfShapedButton* sender) {
    if (groupIndex != FGroupIndex || sender == this || !FDrawnPressed)
        return;
    FLatched = false;
    FDrawnPressed = false;
    FHeld = false;
    update();
}

void TdxfShapedButton::NotifyGroup() {
    if (FGroupIndex == 0 || !parentWidget())
        return;
    for (QObject* child : parentWidget()->children())
        if (auto* button = qobject_cast<TdxfShapedButton*>(child))
            button->ButtonPressed(FGroupIndex, this);
}

bool TdxfShapedButton::OnShape(QPoint pos) const {
    return rect().contains(pos) && (mask().isEmpty() || mask().contains(pos));
}

void TdxfShapedButton::RepaintIf(bool pressedBefore) {
    if (!RepaintsOnlyOnChange() || pressedBefore != FDrawnPressed)
        update();
}

void TdxfShapedButton::Press() {
    if (FEnabled && !FLatched) {
        FDrawnPressed = true;
        FHeld = true;
        update();
    }
}

void TdxfShapedButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    FClickPending = true;
    Press();
    if (OnMouseDown)
        OnMouseDown(this, mbLeft, MouseShiftStateOf(*event), event->position().toPoint().x(),
                    event->position().toPoint().y());
}

void TdxfShapedButton::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    Press();
    if (FEnabled && OnDblClick)
        OnDblClick(this);
}

void TdxfShapedButton::mouseMoveEvent(QMouseEvent* event) {
    // Dragging off and back on while held behaves as leaving and entering.
    const bool inside = OnShape(event->position().toPoint());
    if (FHeld && inside != FInside) {
        if (inside)
            enterEvent(nullptr);
        else
            leaveEvent(nullptr);
    }
    if (OnMouseMove)
        OnMouseMove(this, MouseShiftStateOf(*event), event->position().toPoint().x(),
                    event->position().toPoint().y());
}

void TdxfShapedButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const bool clicked = std::exchange(FClickPending, false);
    const bool pressedBefore = FDrawnPressed;
    const QPoint pos = event->position().toPoint();
    const bool inside = OnShape(pos);
    bool settled = false;
    if (FGroupIndex != 0 && inside) {
        if (FEnabled && !FLatched) {
            FLatched = FDrawnPressed = FHeld = true;
            NotifyGroup();
            update();
            settled = true;
        } else if (!FEnabled || !FLatched || !FAllowAllUp) {
            settled = true;
        }
    }
    if (!settled) {
        FLatched = FDrawnPressed = FHeld = false;
        RepaintIf(pressedBefore);
    }
    if (OnMouseUp)
        OnMouseUp(this, mbLeft, MouseShiftStateOf(*event), pos.x(), pos.y());
    if (clicked && inside && FEnabled && OnClick)
        OnClick(this);
}

void TdxfShapedButton::enterEvent(QEnterEvent*) {
    const bool pressedBefore = FDrawnPressed;
    FInside = true;
    FDrawnPressed = FLatched || FHeld;
    RepaintIf(pressedBefore);
}

void TdxfShapedButton::leaveEvent(QEvent*) {
    const bool pressedBefore = FDrawnPressed;
    FInside = false;
    FDrawnPressed = FGroupIndex != 0 ? FLatched : false;
    RepaintIf(pressedBefore);
}
