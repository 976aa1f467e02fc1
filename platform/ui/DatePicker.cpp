#include "platform/ui/DatePicker.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

TDateTimePicker::TDateTimePicker(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    setDate(QDate::currentDate());
    if (QCalendarWidget* calendar = calendarWidget()) {
        calendar->setLocale(QLocale());
        calendar->setFirstDayOfWeek(Qt::Monday);
        calendar->setGridVisible(true);
    }
    resize(186, 21);
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
    lineEdit()->installEventFilter(this);
}

bool TDateTimePicker::eventFilter(QObject* watched, QEvent* event) {
    // After the box has put its caret where the click was (and not when the mouse selected a
    // piece of its own), the part under the caret is selected.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        QTimer::singleShot(0, this, [this] {
            if (!lineEdit()->hasSelectedText() && currentSection() != NoSection)
                setSelectedSection(currentSection());
        });
    return QDateEdit::eventFilter(watched, event);
}
