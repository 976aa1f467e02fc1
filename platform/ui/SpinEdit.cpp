#include "platform/ui/SpinEdit.h"

#include <QLineEdit>
#include <algorithm>
#include <limits>

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    resize(121, 22);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        if (FWholeNumbers && WholeNumberState(text) == QValidator::Acceptable)
            FLastGood = text;
        if (OnChange)
            OnChange(this);
    });
}

void TSpinEdit::SetWholeNumbers(int min, int max) {
    FWholeNumbers = true;
    FMinValue = qMin(min, max);
    FMaxValue = qMax(min, max);
    if (WholeNumberState(Text()) == QValidator::Acceptable) {
        FLastGood = Text();
    } else {
        bool ok = false;
        const int last = FLastGood.toInt(&ok);
        FLastGood = QString::number(ok ? std::clamp(last, FMinValue, FMaxValue) : FMinValue);
    }
}

QValidator::State TSpinEdit::WholeNumberState(const QString& text) const {
    if (text.isEmpty())
        return QValidator::Intermediate;
    qint64 value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QValidator::Invalid;
        value = value * 10 + (c.unicode() - '0');
        if (value > FMaxValue)
            return QValidator::Invalid;
    }
    return value < FMinValue ? QValidator::Intermediate : QValidator::Acceptable;
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    if (FWholeNumbers && WholeNumberState(Text()) != QValidator::Acceptable) {
        const QString refused = Text();
        SetText(FLastGood);
        if (OnRefuse)
            OnRefuse(this, refused);
    }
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
    if (FMinValue != FMaxValue || FWholeNumbers) {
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

QValidator::State TSpinEdit::validate(QString& input, int&) const {
    if (!FWholeNumbers)
        return QValidator::Acceptable;
    const QValidator::State state = WholeNumberState(input);
    if (state == QValidator::Invalid && OnRefuse)
        OnRefuse(const_cast<TSpinEdit*>(this), input);
    return state;
}

void TSpinEdit::fixup(QString&) const {}
