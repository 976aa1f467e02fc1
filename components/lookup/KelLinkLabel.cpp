#include "components/lookup/KelLinkLabel.h"

#include <QMouseEvent>

#include "platform/os/ShellOpen.h"

TKelLinkLabel::TKelLinkLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    SetFontColor(Qt::blue);
}

void TKelLinkLabel::SetCaption(const QString& caption) {
    setText(caption);
    setAccessibleName(caption);
}

void TKelLinkLabel::SetLinkColor(const QColor& color) {
    if (color != FLinkColor)
        FLinkColor = color;
}

QColor TKelLinkLabel::FontColor() const {
    return palette().color(QPalette::Active, QPalette::WindowText);
}

void TKelLinkLabel::SetFontColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::WindowText, color);
    p.setColor(QPalette::Inactive, QPalette::WindowText, color);
    setPalette(p);
}

void TKelLinkLabel::SwapColors() {
    const QColor font = FontColor();
    SetFontColor(FLinkColor);
    FLinkColor = font;
}

void TKelLinkLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    if (FHot || !isEnabled())
        return;
    FHot = true;
    QFont f = font();
    FWasUnderlined = f.underline();
    if (!f.underline()) {
        f.setUnderline(true);
        setFont(f);
    }
    SwapColors();
}

void TKelLinkLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    if (!FHot || !isEnabled())
        return;
    FHot = false;
    if (!FWasUnderlined) {
        QFont f = font();
        f.setUnderline(false);
        setFont(f);
    }
    SwapColors();
}

void TKelLinkLabel::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    FPressed = event->button() == Qt::LeftButton;
}

void TKelLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    const bool click = FPressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    FPressed = false;
    if (click)
        Click();
}

QString TKelLinkLabel::Target() const {
    const QString page = WebPage.trimmed();
    return page.isEmpty() ? text() : page;
}

void TKelLinkLabel::Click() {
    // 1, 2. What the desktop answers is not examined.
    const QString target = Target();
    if (GoToWebPage && !target.isEmpty() && target.size() <= MaxTargetLength)
        ShellOpen(target);
    // 3.
    if (OnClick)
        OnClick(this);
}
