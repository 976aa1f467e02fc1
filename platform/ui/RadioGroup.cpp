#include "platform/ui/RadioGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), FButtons(new QButtonGroup(this)) {
    new QVBoxLayout(this);
    connect(FButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked && OnClick)
            OnClick(this);
    });
}

void TRadioGroup::SetItems(const QStringList& items) {
    for (QAbstractButton* button : FButtons->buttons()) {
        FButtons->removeButton(button);
        delete button;
    }
    FItems = items;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        FButtons->addButton(button, i);
        layout()->addWidget(button);
    }
}

int TRadioGroup::ItemIndex() const {
    return FButtons->checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
    index = std::clamp(index, -1, int(FItems.size()) - 1);
    if (index == ItemIndex())
        return;
    if (index < 0) {
        FButtons->setExclusive(false);
        FButtons->checkedButton()->setChecked(false);
        FButtons->setExclusive(true);
        return;
    }
    FButtons->button(index)->setChecked(true);
}
