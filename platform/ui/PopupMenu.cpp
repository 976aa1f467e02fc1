#include "platform/ui/PopupMenu.h"

#include <QAction>
#include <QMenu>

namespace {

TMenuItem* FindIn(const std::vector<TMenuItem*>& items, const QString& name) {
    for (TMenuItem* item : items) {
        if (item->Name().compare(name, Qt::CaseInsensitive) == 0)
            return item;
        for (int i = 0; i < item->Count(); ++i)
            if (item->Item(i)->Name().compare(name, Qt::CaseInsensitive) == 0)
                return item->Item(i);
    }
    for (TMenuItem* item : items) {
        std::vector<TMenuItem*> children;
        for (int i = 0; i < item->Count(); ++i)
            children.push_back(item->Item(i));
        if (TMenuItem* found = FindIn(children, name))
            return found;
    }
    return nullptr;
}

} // namespace

TMenuItem::TMenuItem(const QString& name, const QString& caption, QObject* parent)
    : QObject(parent), FAction(new QAction(this)) {
    setObjectName(name);
    FAction->setObjectName(name);
    SetCaption(caption);
    connect(FAction, &QAction::triggered, this, [this] {
        if (OnClick)
            OnClick(this);
    });
}

TMenuItem::~TMenuItem() = default;

void TMenuItem::SetCaption(const QString& caption) {
    FCaption = caption;
    FAction->setSeparator(IsSeparator());
    // A separator shows only its line, not its "-".
    FAction->setText(IsSeparator() ? QString() : caption);
    if (FSubMenu)
        FSubMenu->setTitle(caption);
}

bool TMenuItem::Enabled() const {
    return Entry()->isEnabled();
}

void TMenuItem::SetEnabled(bool enabled) {
    FAction->setEnabled(enabled);
    if (FSubMenu)
        FSubMenu->menuAction()->setEnabled(enabled);
}

bool TMenuItem::Visible() const {
    return Entry()->isVisible();
}

void TMenuItem::SetVisible(bool visible) {
    FAction->setVisible(visible);
    if (FSubMenu)
        FSubMenu->menuAction()->setVisible(visible);
}

bool TMenuItem::Checked() const {
    return FAction->isChecked();
}

void TMenuItem::SetChecked(bool checked) {
    FAction->setCheckable(true);
    FAction->setChecked(checked);
}

QAction* TMenuItem::Entry() const {
    return FSubMenu ? FSubMenu->menuAction() : FAction;
}

void TMenuItem::Attach(QMenu* menu) {
    FParentMenu = menu;
    menu->addAction(Entry());
}

TMenuItem* TMenuItem::Add(const QString& name, const QString& caption) {
    if (!FSubMenu) {
        FSubMenu = std::make_unique<QMenu>(FCaption);
        FSubMenu->setObjectName(objectName());
        FSubMenu->setIcon(FAction->icon());
        FSubMenu->menuAction()->setEnabled(FAction->isEnabled());
        FSubMenu->menuAction()->setVisible(FAction->isVisible());
        if (FParentMenu) {
            FParentMenu->insertAction(FAction, FSubMenu->menuAction());
            FParentMenu->removeAction(FAction);
        }
    }
    auto* item = new TMenuItem(name, caption, this);
    FItems.push_back(item);
    item->Attach(FSubMenu.get());
    return item;
}

TMenuItem* TMenuItem::Item(int index) const {
    return index >= 0 && index < Count() ? FItems[index] : nullptr;
}

void TMenuItem::Click() {
    if (Enabled() && OnClick)
        OnClick(this);
}

TPopupMenu::TPopupMenu(QObject* parent) : QObject(parent), FMenu(std::make_unique<QMenu>()) {
    connect(FMenu.get(), &QMenu::aboutToShow, this, [this] {
        if (OnPopup)
            OnPopup(this);
    });
}

TPopupMenu::~TPopupMenu() {
    // Items go before the menu that shows their actions.
    for (TMenuItem* item : FItems)
        delete item;
    FItems.clear();
}

TMenuItem* TPopupMenu::Add(const QString& name, const QString& caption) {
    auto* item = new TMenuItem(name, caption);
    FItems.push_back(item);
    item->Attach(FMenu.get());
    return item;
}

TMenuItem* TPopupMenu::Item(int index) const {
    return index >= 0 && index < Count() ? FItems[index] : nullptr;
}

TMenuItem* TPopupMenu::FindItem(const QString& name) const {
    return FindIn(FItems, name);
}

void TPopupMenu::Popup(const QPoint& globalPos) {
    FMenu->popup(globalPos);
}
