#include "components/controls/FlatBtn.h"

#include "platform/base/Abort.h"
#include "platform/db/DatabaseError.h"

TFlatBtn::TFlatBtn(QWidget* parent) : TCustomPanel(parent), FBtn(new TSpeedButton(this)) {
    resize(75, 25);
    SetBevelInner(bvRaised);
    SetBevelOuter(bvLowered);
    SetCaption(QStringLiteral(" "));
    SetTabStop(false);

    FBtn->SetFlat(true);
    FBtn->setFont(font());
    FBtn->setGeometry(2, 2, width() - 4, height() - 4);
    FBtn->OnClick = [this](QObject*) { BtnClick(); };
    InstallAccessibleButtons();
    FBtn->OnDblClick = [this](QObject*) {
        if (OnDblClick)
            OnDblClick(this);
    };
    FBtn->OnMouseDown = [this](QObject*, TMouseButton button, TShiftState shift, int x, int y) {
        if (OnMouseDown)
            OnMouseDown(this, button, shift, x, y);
    };
    FBtn->OnMouseMove = [this](QObject*, TShiftState shift, int x, int y) {
        if (OnMouseMove)
            OnMouseMove(this, shift, x, y);
    };
    FBtn->OnMouseUp = [this](QObject*, TMouseButton button, TShiftState shift, int x, int y) {
        if (OnMouseUp)
            OnMouseUp(this, button, shift, x, y);
    };
}

TFlatBtn::~TFlatBtn() {
    delete FBtn;
    FBtn = nullptr;
}

void TFlatBtn::SetBtnCaption(const QString& caption) {
    FBtn->SetCaption(caption);
    setAccessibleName(caption);
}

void TFlatBtn::SetLayout(TButtonLayout layout) {
    if (layout != FBtn->Layout())
        FBtn->SetLayout(layout);
}

void TFlatBtn::SetMargin(int margin) {
    if (margin != FBtn->Margin() && margin >= -1) {
        FBtn->SetMargin(margin);
        update();
    }
}

void TFlatBtn::Paint(QPainter& canvas) {
    TCustomPanel::Paint(canvas);
    FBtn->resize(width() - 4, height() - 4);
}

void TFlatBtn::Click() {
    if (Enabled())
        BtnClick();
}

void TFlatBtn::BtnClick() {
    // Taking the focus makes an edit box being typed in write its text; a focus the window
    // cannot take is no reason to drop the click.
    try {
        setFocus(Qt::MouseFocusReason);
    } catch (const EDatabaseError&) { // the box that loses the focus refused its text
    } catch (const EAbort&) {
    }
    if (OnClick)
        OnClick(this);
}
