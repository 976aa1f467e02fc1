#include "platform/ui/AccessibleButtons.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>

namespace {

QString Plain(QString text) {
    return text.remove(QLatin1Char('&'));
}

class TAccessibleButton : public QAccessibleWidget {
public:
    TAccessibleButton(QWidget* widget, TAccessibleClickable* clickable)
        : QAccessibleWidget(widget, QAccessible::Button), FClickable(clickable) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (!FClickable->AccessibleEnabled())
            state.disabled = true;
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && FClickable->AccessibleEnabled())
            FClickable->AccessibleClick();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    TAccessibleClickable* FClickable;
};

class TAccessibleCheckBox : public QAccessibleWidget {
public:
    explicit TAccessibleCheckBox(QCheckBox* box) : QAccessibleWidget(box, QAccessible::CheckBox) {}

    // Named by its own caption before the group box it stands in.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name)
            return Box()->accessibleName().isEmpty() ? Plain(Box()->text())
                                                     : Box()->accessibleName();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Box()->isChecked();
        return state;
    }
    QStringList actionNames() const override { return {toggleAction(), pressAction()}; }
    void doAction(const QString& name) override {
        if ((name == toggleAction() || name == pressAction()) && Box()->isEnabled())
            Box()->click();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QCheckBox* Box() const { return static_cast<QCheckBox*>(widget()); }
};

QAccessibleInterface* ButtonFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* clickable = dynamic_cast<TAccessibleClickable*>(object))
        return new TAccessibleButton(widget, clickable);
    if (auto* box = qobject_cast<QCheckBox*>(object))
        return new TAccessibleCheckBox(box);
    return nullptr;
}

} // namespace

void InstallAccessibleButtons() {
    static bool installed = false;
    if (installed || !QApplication::instance())
        return;
    installed = true;
    QAccessible::installFactory(ButtonFactory);
}
