#include "components/search/Animate.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr int FrameMs = 60;

} // namespace

TAnimate::TAnimate(QWidget* parent) : QWidget(parent) {
    FTimer.setInterval(FrameMs);
    connect(&FTimer, &QTimer::timeout, this, &TAnimate::Step);
}

void TAnimate::SetActive(bool active) {
    if (active == Active())
        return;
    if (active) {
        FFrame = 0;
        FTimer.start();
    } else {
        FTimer.stop();
        FFrame = FStopFrame;
    }
    update();
}

void TAnimate::SetStopFrame(int frame) {
    FStopFrame = qBound(0, frame, FrameCount - 1);
    if (!Active()) {
        FFrame = FStopFrame;
        update();
    }
}

void TAnimate::Step() {
    FFrame = (FFrame + 1) % FrameCount;
    update();
}

QImage TAnimate::Frame(int frame) const {
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(palette().color(QPalette::Window));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // A sheet with a folded corner and lines of text.
    const QRectF sheet(4, 6, width() * 0.62, height() - 12);
    QPainterPath page;
    page.moveTo(sheet.topLeft());
    page.lineTo(sheet.right() - 8, sheet.top());
    page.lineTo(sheet.right(), sheet.top() + 8);
    page.lineTo(sheet.bottomRight());
    page.lineTo(sheet.bottomLeft());
    page.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.drawLine(QPointF(sheet.right() - 8, sheet.top()),
               QPointF(sheet.right() - 8, sheet.top() + 8));
    p.drawLine(QPointF(sheet.right() - 8, sheet.top() + 8),
               QPointF(sheet.right(), sheet.top() + 8));
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    for (qreal y = sheet.top() + 12; y < sheet.bottom() - 3; y += 5)
        p.drawLine(QPointF(sheet.left() + 4, y), QPointF(sheet.right() - 5, y));

    // The magnifying glass goes round over the sheet.
    const double angle = 2 * M_PI * frame / FrameCount;
    const QPointF centre(sheet.center().x() + 6 * std::cos(angle),
                         sheet.center().y() + 9 * std::sin(angle));
    const qreal radius = 8;
    p.setPen(QPen(QColor(0x40, 0x20, 0x00), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(radius * 0.7, radius * 0.7),
               centre + QPointF(radius * 1.9, radius * 1.9));
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(0xA0, 0xD0, 0xFF, 0xA0));
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(Qt::white, 1.2));
    p.drawArc(QRectF(centre.x() - radius + 3, centre.y() - radius + 3, radius, radius), 90 * 16,
              80 * 16);
    return image;
}

void TAnimate::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, Frame(FFrame));
}
