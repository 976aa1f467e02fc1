#include "platform/ui/Panel.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Draws a bevel of the given width inside rect and shrinks rect by it.
void DrawBevel(QPainter& p, QRect& rect, TPanelBevel bevel, int width, const QPalette& palette) {
    if (bevel == bvNone)
        return;
    const QColor topLeft =
        bevel == bvRaised ? palette.color(QPalette::Light) : palette.color(QPalette::Dark);
    const QColor bottomRight =
        bevel == bvRaised ? palette.color(QPalette::Dark) : palette.color(QPalette::Light);
    for (int i = 0; i < width; ++i) {
        p.setPen(topLeft);
        p.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
        p.drawLine(rect.left(), rect.top(), rect.left(), rect.bottom());
        p.setPen(bottomRight);
        p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        p.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
        rect.adjust(1, 1, -1, -1);
    }
}

} // namespace

TCustomPanel::TCustomPanel(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::ClickFocus);
    resize(185, 41);
}

void TCustomPanel::SetBevelInner(TPanelBevel bevel) {
    FBevelInner = bevel;
    update();
}

void TCustomPanel::SetBevelOuter(TPanelBevel bevel) {
    FBevelOuter = bevel;
    update();
}

void TCustomPanel::SetBevelWidth(int width) {
    FBevelWidth = qMax(1, width);
    update();
}

void TCustomPanel::SetBorderWidth(int width) {
    FBorderWidth = qMax(0, width);
    update();
}

void TCustomPanel::SetCaption(const QString& caption) {
    FCaption = caption;
    setAccessibleName(caption.trimmed());
    update();
}

QColor TCustomPanel::Color() const {
    return FColor.isValid() ? FColor : palette().color(QPalette::Button);
}

void TCustomPanel::SetColor(const QColor& color) {
    FColor = color;
    update();
}

void TCustomPanel::SetTabStop(bool tabStop) {
    setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

int TCustomPanel::FrameWidth() const {
    return (FBevelOuter != bvNone ? FBevelWidth : 0) + FBorderWidth +
           (FBevelInner != bvNone ? FBevelWidth : 0);
}

void TCustomPanel::Paint(QPainter& canvas) {
    QRect rect = this->rect();
    canvas.fillRect(rect, Color());
    DrawBevel(canvas, rect, FBevelOuter, FBevelWidth, palette());
    rect.adjust(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
    DrawBevel(canvas, rect, FBevelInner, FBevelWidth, palette());
    if (FCaption.isEmpty())
        return;
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    canvas.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    canvas.setFont(font());
    canvas.drawText(rect, flags, FCaption);
}

void TCustomPanel::Click() {
    if (OnClick)
        OnClick(this);
}

void TCustomPanel::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    Paint(canvas);
}

void TCustomPanel::mousePressEvent(QMouseEvent* event) {
    FPressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TCustomPanel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = FPressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    FPressed = false;
    event->accept();
    if (click)
        Click();
}
