#pragma once
// Popup menus with items and submenus.
#include <QIcon>
#include <QObject>
#include <memory>
#include <vector>

#include "platform/ui/Controls.h"

class QAction;
class QMenu;
class QWidget;

// One item: a command, a separator (Caption "-") or a submenu (once it has items). The item
// owns its submenu and its items.
class TMenuItem : public QObject {
    Q_OBJECT
public:
    TMenuItem(const QString& name, const QString& caption, QObject* parent = nullptr);
    ~TMenuItem() override;

    QString Name() const { return objectName(); }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    void SetVisible(bool visible);
    bool Checked() const;
    void SetChecked(bool checked);
    bool IsSeparator() const { return FCaption == QLatin1String("-"); }

    // Adds an item to this item's submenu (made on the first item).
    TMenuItem* Add(const QString& name, const QString& caption);
    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Item(int index) const;
    QMenu* SubMenu() const { return FSubMenu.get(); }

    // The action that stands for the item in its parent menu (the submenu's once it exists).
    QAction* Entry() const;
    // Runs the item as if chosen: OnClick, when the item is enabled.
    void Click();

    TNotifyEvent OnClick;

private:
    friend class TPopupMenu;
    void Attach(QMenu* menu);

    QString FCaption;
    QAction* FAction;
    std::unique_ptr<QMenu> FSubMenu;
    QMenu* FParentMenu = nullptr;
    std::vector<TMenuItem*> FItems;
};

// A popup menu; OnPopup runs each time before it shows, so it can set the items' states.
class TPopupMenu : public QObject {
    Q_OBJECT
public:
    explicit TPopupMenu(QObject* parent = nullptr);
    ~TPopupMenu() override;

    QString Name() const { return objectName(); }
    TMenuItem* Add(const QString& name, const QString& caption);
    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Item(int index) const;
    // The item of that name at any depth, nullptr when none.
    TMenuItem* FindItem(const QString& name) const;

    // Shows the menu at a global position (OnPopup first), without waiting.
    void Popup(const QPoint& globalPos);
    QMenu* Menu() const { return FMenu.get(); }

    TNotifyEvent OnPopup;

private:
    std::unique_ptr<QMenu> FMenu;
    std::vector<TMenuItem*> FItems;
};
