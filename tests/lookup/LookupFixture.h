#pragma once
// A shown window with a lookup edit over a memory table of recipients, and the operator's keys
// and clicks on it and on its drop-down list.
#include <QTest>
#include <QWidget>
#include <vector>

#include "components/lookup/KelEdit.h"
#include "components/lookup/UCompCN.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"

namespace zorel::test {

class TLookupFixture {
public:
    // Recipients with a Name and a Town; the lookup edit at (20, 20) in a 400 x 300 window.
    TLookupFixture();
    ~TLookupFixture();

    QWidget Window;
    TkbmMemTable Table;
    TDataSource Source{&Table};
    TKelEdit* Edit = nullptr;

    // Types text as the operator does: each character goes to the widget with the keyboard focus
    // (the open list's grid once a list is open).
    void Type(const QString& text);
    // A key pressed and released on the widget with the keyboard focus.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The widget that gets the keyboard now.
    QWidget* KeyboardTarget() const;
    // A click on the window, through the desktop, at a point of the window.
    void ClickWindowAt(QPoint pos);
    // Lets deferred deletions run.
    void Settle();

    TCompCN* List() const { return Edit->DropDown(); }
    // The names the dataset shows now, in order (the cursor is kept).
    std::vector<QString> Names();
};

} // namespace zorel::test
