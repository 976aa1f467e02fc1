#pragma once
// The edit box of TKelEdit: hands its keys to the lookup edit's key rules and forwards its
// mouse and focus events. Only the lookup edit's own sources include this.
#include <QLineEdit>

class TKelEdit;

class TKelEditBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TKelEditBox(TKelEdit* owner);

    // The edit box's own handling of a key.
    void DefaultKeyPress(QKeyEvent* event) { QLineEdit::keyPressEvent(event); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TKelEdit* FOwner;
    bool FPressed = false;
};
