#pragma once
// A spin edit: up and down arrows over free text.
#include <QAbstractSpinBox>
#include <functional>

#include "platform/ui/Controls.h"

// Shows whatever text it is given and accepts any typed text. The arrows (and the Up and Down
// keys) add or subtract Increment when the text is an integer; they do nothing otherwise.
// MinValue and MaxValue bound the arrows only when they differ (both 0 by default: no bounds).
// SetWholeNumbers turns it into a box of whole numbers in bounds.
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

    // Whole numbers only, from min to max (both included, also when equal): what is typed or
    // pasted that is not such a number (a letter, a sign, a number above max) is refused as it
    // is typed, with OnRefuse told; a box left empty or below min gets its last good number back.
    // The arrows stay within the bounds. SetText() still shows any text (a stored setting).
    void SetWholeNumbers(int min, int max);
    // Called with the refused text, in whole-numbers mode.
    std::function<void(TSpinEdit* sender, const QString& refused)> OnRefuse;

    // The label that names the box for the accessibility bus.
    void SetLabel(const QString& label) { setAccessibleName(label); }

    // Called on every change of the text, typed or set.
    TNotifyEvent OnChange;

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool IsInteger(int* value = nullptr) const;
    int Bounded(qint64 value) const;
    QValidator::State WholeNumberState(const QString& text) const;

    int FMinValue = 0;
    int FMaxValue = 0;
    int FIncrement = 1;
    bool FWholeNumbers = false;
    QString FLastGood; // the last text in bounds, in whole-numbers mode
};
