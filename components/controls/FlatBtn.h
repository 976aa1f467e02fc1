#pragma once
// A push button made of a bevelled panel with a flat speed button inside it. The speed button
// gives the look; the panel gives the frame and takes the keyboard focus before a click is
// reported, so that an edit box being typed in gives up the focus and writes its text first.
#include "platform/ui/AccessibleButtons.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpeedButton.h"

class TFlatBtn : public TCustomPanel, public TAccessibleClickable {
    Q_OBJECT
public:
    // 75 x 25, inner bevel raised, outer bevel lowered, panel caption " ", no Tab stop; the
    // inner button sits at 2,2 and fills the panel inside a 2-pixel frame.
    explicit TFlatBtn(QWidget* parent = nullptr);
    ~TFlatBtn() override;

    QString BtnCaption() const { return FBtn->Caption(); }
    void SetBtnCaption(const QString& caption); // also the accessible name
    QPixmap Glyph() const { return FBtn->Glyph(); }
    void SetGlyph(const QPixmap& glyph) { FBtn->SetGlyph(glyph); }
    int NumGlyphs() const { return FBtn->NumGlyphs(); }
    void SetNumGlyphs(int count) { FBtn->SetNumGlyphs(count); }
    TButtonLayout Layout() const { return FBtn->Layout(); }
    // Passed on only when it differs from the current layout.
    void SetLayout(TButtonLayout layout);
    int Margin() const { return FBtn->Margin(); }
    // Applied (and the panel repainted) only when it differs and is not below -1.
    void SetMargin(int margin);
    int Spacing() const { return FBtn->Spacing(); }
    void SetSpacing(int spacing) { FBtn->SetSpacing(spacing); }
    bool Down() const { return FBtn->Down(); }
    void SetDown(bool down) { FBtn->SetDown(down); }
    // The inner button's state; the panel itself stays enabled.
    bool Enabled() const { return FBtn->Enabled(); }
    void SetEnabled(bool enabled) { FBtn->SetEnabled(enabled); }

    // A push button to the accessibility bus: its press action is a click.
    void AccessibleClick() override { Click(); }
    bool AccessibleEnabled() const override { return Enabled(); }

    // The inner button, for looks and tests.
    TSpeedButton* Button() const { return FBtn; }

    // Sender is the flat button; mouse coordinates are relative to the inner button.
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

protected:
    // The panel's bevels and caption, then the inner button sized to Width - 4 x Height - 4.
    // A flat button keeps the size it was given (75 x 25 when new), also inside a layout.
    QSize sizeHint() const override { return size(); }
    QSize minimumSizeHint() const override { return size(); }
    void Paint(QPainter& canvas) override;
    // A click on the frame: the same as the inner button's click, when Enabled.
    void Click() override;

private:
    void BtnClick();

    TSpeedButton* FBtn;
};
