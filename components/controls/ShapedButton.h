#pragma once
// What the colour button and the picture button share: a custom-painted control whose window is
// cut to a shape, with the press, hover and group-latching behaviour of a speed button.
#include <QWidget>

#include "platform/ui/AccessibleButtons.h"
#include "platform/ui/Controls.h"

class TdxfShapedButton : public QWidget, public TAccessibleClickable {
    Q_OBJECT
public:
    explicit TdxfShapedButton(QWidget* parent = nullptr);

    // Own visibility: the control stays in place but its shape becomes empty, so that it neither
    // shows nor receives clicks.
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool visible) = 0;
    // Own enabled state; a disabled button ignores presses and raises no click.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);

    // Group number; 0 = not grouped.
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int index) { FGroupIndex = index; }
    // A latched button of the group may be clicked up.
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool allow) { FAllowAllUp = allow; }
    // Always false while GroupIndex is 0; latching a button releases the latched button of the
    // same group under the same parent.
    void SetDown(bool down);

    bool Latched() const { return FLatched; }
    bool DrawnPressed() const { return FDrawnPressed; }
    bool Inside() const { return FInside; }

    // Received from a button of the same parent that became latched in group groupIndex.
    void ButtonPressed(int groupIndex, TdxfShapedButton* sender);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    // What a left click on the shape does: a grouped button latches, then OnClick; nothing
    // while disabled. The accessibility bus's press action.
    void Click();
    void AccessibleClick() override { Click(); }
    bool AccessibleEnabled() const override { return FEnabled && FVisible; }

protected:
    // The colour button repaints on enter, leave and release only when the pressed face changed.
    virtual bool RepaintsOnlyOnChange() const { return false; }
    // Shape hidden: Visible off (the control stays in place).
    bool FVisible = true;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Press();
    void NotifyGroup();
    void RepaintIf(bool pressedBefore);
    // Whether a point of the control lies on its shape.
    bool OnShape(QPoint pos) const;

    bool FEnabled = true;
    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    bool FLatched = false;
    bool FDrawnPressed = false;
    bool FHeld = false;
    bool FInside = false;
    bool FClickPending = false; // a left press on the button awaits its release
};
