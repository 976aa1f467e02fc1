#pragma once
// A date box with a drop-down calendar.
#include <QDateEdit>

#include "platform/ui/Controls.h"

// Shows the date as dd.MM.yyyy and drops down a calendar in the program's locale. A click into a
// part of the date selects that part, so that digits typed replace it.
class TDateTimePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit TDateTimePicker(QWidget* parent = nullptr);

    QDate Date() const { return date(); }
    void SetDate(const QDate& date) { setDate(date); }

    // The label that names the box for the accessibility bus.
    void SetLabel(const QString& label) { setAccessibleName(label); }

    // Called when the date changes, typed, chosen in the calendar or set by code (a handler that
    // must not see a restored date is attached after the restore).
    TNotifyEvent OnChange;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
