#include "platform/ui/SpinEdit.h"

#include <QLineEdit>
#include <algorithm>
#include <limits>

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    resize(121, 22);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
}

QString TSpinEdit::Text() const {
    return lineEdit()->text();
}

void TSpinEdit::SetText(const QString& text) {
    lineEdit()->setText(text);
}

bool TSpinEdit::IsInteger(int* value) const {
    bool ok = false;
    const int v = Text().trimmed().toInt(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

int TSpinEdit::Value() const {
    int value = 0;
    return IsInteger(&value) ? value : 0;
}

int TSpinEdit::Bounded(qint64 value) const {
    qint64 low = std::numeric_limits<int>::min();
    qint64 high = std::numeric_limits<int>::max();
    if (FMinValue != FMaxValue) {
        low = qMin(FMinValue, FMaxValue);
        high = qMax(FMinValue, FMaxValue);
    }
    return static_cast<int>(std::clamp(value, low, high));
}

void TSpinEdit::SetValue(int value) {
    SetText(QString::number(Bounded(value)));
}

void TSpinEdit::stepBy(int steps) {
    int value = 0;
    if (!IsInteger(&value))
        return;
    SetText(QString::number(Bounded(qint64(value) + qint64(steps) * FIncrement)));
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
    if (!IsInteger() || isReadOnly())
        return StepNone;
    return StepUpEnabled | StepDownEnabled;
}

QValidator::State TSpinEdit::validate(QString&, int&) const {
    return QValidator::Acceptable;
}

void TSpinEdit::fixup(QString&) const {}
