#pragma once
// The editor a data grid shows over its current cell while a value is typed.
#include <QLineEdit>

class TDBGrid;

class TInplaceEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TInplaceEdit(TDBGrid* grid);
    void SelectAll() { selectAll(); }
    // Whether the operator changed the text since the editor was filled.
    bool Modified() const { return isModified(); }

protected:
    // Enter, Escape, Tab and the row keys go to the grid; the rest edit the text.
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TDBGrid* FGrid;
};
