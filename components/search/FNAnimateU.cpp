#include "components/search/FNAnimateU.h"

#include <QPushButton>

#include "components/search/Animate.h"
#include "components/search/FindFirstNextAdv.h"

TFNAnimate::TFNAnimate(TFindFirstNextAdv* owner) : TForm(owner), FOwner(owner) {
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    SetName(QStringLiteral("FNAnimate"));
    SetCaption(QStringLiteral("Търсене"));
    SetPosition(poScreenCenter);
    setFixedSize(152, 74);

    Animate1 = new TAnimate(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setGeometry(14, 14, 48, 50);
    Animate1->SetStopFrame(23);

    BitBtn1 = new QPushButton(QStringLiteral("Прекъсни"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAccessibleName(BitBtn1->text());
    BitBtn1->setGeometry(72, 42, 66, 23);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    OnShow = [this] { FormShow(); };
    OnClose = [this](TCloseAction& action) { FormClose(action); };
}

void TFNAnimate::FormShow() {
    Animate1->SetActive(true);
}

void TFNAnimate::FormHide() {
    Animate1->SetActive(false);
}

void TFNAnimate::BitBtn1Click() {
    FOwner->Interrupt();
}

void TFNAnimate::FormClose(TCloseAction&) {
    FOwner->Interrupt();
}

void TFNAnimate::hideEvent(QHideEvent* event) {
    TForm::hideEvent(event);
    FormHide();
}
