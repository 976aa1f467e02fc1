#pragma once
// The search progress window: a small stay-on-top window with the file-search animation and an
// interrupt button, shown while a search of its bar runs. Its button or its close box tells the
// running search to stop.
#include "platform/ui/Form.h"

class QPushButton;
class TAnimate;
class TFindFirstNextAdv;

class TFNAnimate : public TForm {
    Q_OBJECT
public:
    // Owned by the bar it reports to.
    explicit TFNAnimate(TFindFirstNextAdv* owner);
    QString ClassName() const override { return QStringLiteral("TFNAnimate"); }

    TAnimate* Animate1;
    QPushButton* BitBtn1;

    void FormShow();
    void FormHide();
    void BitBtn1Click();
    void FormClose(TCloseAction& action);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    TFindFirstNextAdv* FOwner;
};
