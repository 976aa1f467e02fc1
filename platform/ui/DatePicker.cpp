#include "platform/ui/DatePicker.h"

#include <QCalendarWidget>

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
}
