#pragma once
// A spin edit: up and down arrows over free text.
#include <QAbstractSpinBox>
#include <functional>

#include "platform/ui/Controls.h"

// Shows whatever text it is given and accepts any typed text. The arrows (and the Up and Down
// keys) add or subtract Increment when the text is an integer; they do nothing otherwise.
// MinValue and MaxValue bound the arrows only when they differ (both 0 by default: no bounds).
class TSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);

    // The text as an integer, 0 when it is not one.
    int Value() const;
    void SetValue(int value); // shows the number, bounded when bounds are set

    int MinValue() const { return FMinValue; }
    void SetMinValue(int value) { FMinValue = value; }
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int value) { FMaxValue = value; }
    int Increment() const { return FIncrement; }
    void SetIncrement(int value) { FIncrement = value; }

    // The label that names the box for the accessibility bus.
    void SetLabel(const QString& label) { setAccessibleName(label); }

    // Called on every change of the text, typed or set.
    TNotifyEvent OnChange;

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

protected:
    StepEnabled stepEnabled() const override;

private:
    bool IsInteger(int* value = nullptr) const;
    int Bounded(qint64 value) const;

    int FMinValue = 0;
    int FMaxValue = 0;
    int FIncrement = 1;
};
