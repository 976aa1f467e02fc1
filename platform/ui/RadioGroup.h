#pragma once
// A framed group of radio buttons, one per item, of which at most one is chosen.
#include <QGroupBox>
#include <QStringList>

#include "platform/ui/Controls.h"

class QButtonGroup;

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    // One radio button per item, in order; no item is chosen afterwards.
    void SetItems(const QStringList& items);

    // The chosen item, -1 when none. Setting it checks that button; values below -1 give -1 and
    // values past the last item give the last item, as the class library does.
    int ItemIndex() const;
    void SetItemIndex(int index);

    // Called when the chosen item changes, by a click or by code.
    TNotifyEvent OnClick;

private:
    QStringList FItems;
    QButtonGroup* FButtons;
};
