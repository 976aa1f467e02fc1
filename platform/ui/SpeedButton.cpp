#include "platform/ui/SpeedButton.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

TSpeedButton::TSpeedButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    resize(23, 22);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick)
            OnClick(this);
    });
}

void TSpeedButton::SetCaption(const QString& caption) {
    setText(caption);
    setAccessibleName(caption);
    update();
}

void TSpeedButton::SetFlat(bool flat) {
    FFlat = flat;
    update();
}

void TSpeedButton::SetGlyph(const QPixmap& glyph) {
    FGlyph = glyph;
    if (!FGlyph.isNull() && !FGlyph.hasAlphaChannel()) {
        const QImage image = FGlyph.toImage();
        const QColor transparent = image.pixelColor(0, image.height() - 1);
        FGlyph.setMask(FGlyph.createMaskFromColor(transparent, Qt::MaskInColor));
    }
    update();
}

void TSpeedButton::SetNumGlyphs(int count) {
    FNumGlyphs = qBound(1, count, 4);
    update();
}

void TSpeedButton::SetLayout(TButtonLayout layout) {
    FLayout = layout;
    update();
}

void TSpeedButton::SetMargin(int margin) {
    FMargin = margin;
    update();
}

void TSpeedButton::SetSpacing(int spacing) {
    FSpacing = spacing;
    update();
}

void TSpeedButton::SetDown(bool down) {
    FDown = down;
    update();
}

bool TSpeedButton::IsSunk() const {
    return FDown || (isDown() && isEnabled());
}

bool TSpeedButton::FrameShown() const {
    return !FFlat || IsSunk() || (FHover && isEnabled());
}

QPixmap TSpeedButton::GlyphImage() const {
    if (FGlyph.isNull())
        return QPixmap();
    const int w = FGlyph.width() / FNumGlyphs;
    int index = 0;
    if (!isEnabled())
        index = 1;
    else if (isDown() && isEnabled())
        index = 2;
    else if (FDown)
        index = 3;
    if (index >= FNumGlyphs)
        index = 0;
    QPixmap image = FGlyph.copy(index * w, 0, w, FGlyph.height());
    if (!isEnabled() && FNumGlyphs < 2) {
        QStyleOption option;
        option.initFrom(this);
        image = style()->generatedIconPixmap(QIcon::Disabled, image, &option);
    }
    return image;
}

void TSpeedButton::CalcLayout(QRect* glyphRect, QRect* textRect) const {
    const QRect client = rect().adjusted(1, 1, -1, -1);
    const QSize glyph =
        FGlyph.isNull() ? QSize(0, 0) : QSize(FGlyph.width() / FNumGlyphs, FGlyph.height());
    const QSize caption = text().isEmpty() ? QSize(0, 0) : fontMetrics().size(0, text());
    const bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
    const int room = horizontal ? client.width() : client.height();
    const int glyphLen = horizontal ? glyph.width() : glyph.height();
    const int textLen = horizontal ? caption.width() : caption.height();

    int margin = FMargin;
    int spacing = (glyphLen == 0 || textLen == 0) ? 0 : FSpacing;
    if (margin == -1) {
        if (spacing == -1) {
            const int gap = (room - glyphLen - textLen) / 3;
            margin = gap;
            spacing = gap;
        } else {
            margin = (room - glyphLen - spacing - textLen) / 2;
        }
    } else if (spacing == -1) {
        spacing = (room - margin - glyphLen - textLen) / 2;
    }

    // Positions along the main axis, measured from the edge on the glyph's side.
    const int glyphPos = margin;
    const int textPos = margin + glyphLen + spacing;
    QRect g(QPoint(0, 0), glyph);
    QRect t(QPoint(0, 0), caption);
    switch (FLayout) {
    case blGlyphLeft:
        g.moveLeft(client.left() + glyphPos);
        t.moveLeft(client.left() + textPos);
        break;
    case blGlyphRight:
        g.moveRight(client.right() - glyphPos);
        t.moveRight(client.right() - textPos);
        break;
    case blGlyphTop:
        g.moveTop(client.top() + glyphPos);
        t.moveTop(client.top() + textPos);
        break;
    case blGlyphBottom:
        g.moveBottom(client.bottom() - glyphPos);
        t.moveBottom(client.bottom() - textPos);
        break;
    }
    if (horizontal) {
        g.moveTop(client.top() + (client.height() - glyph.height()) / 2);
        t.moveTop(client.top() + (client.height() - caption.height()) / 2);
    } else {
        g.moveLeft(client.left() + (client.width() - glyph.width()) / 2);
        t.moveLeft(client.left() + (client.width() - caption.width()) / 2);
    }
    if (glyphRect)
        *glyphRect = g;
    if (textRect)
        *textRect = t;
}

void TSpeedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    if (!FFlat || FDown)
        p.fillRect(r, palette().color(QPalette::Button));
    if (FrameShown()) {
        const bool sunk = IsSunk();
        const QColor light = palette().color(QPalette::Light);
        const QColor dark = palette().color(QPalette::Dark);
        p.setPen(sunk ? dark : light);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(sunk ? light : dark);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    QRect glyphRect, textRect;
    CalcLayout(&glyphRect, &textRect);
    const QPoint offset = IsSunk() ? QPoint(1, 1) : QPoint(0, 0);
    const QPixmap glyph = GlyphImage();
    if (!glyph.isNull())
        p.drawPixmap(glyphRect.topLeft() + offset, glyph);
    if (!text().isEmpty()) {
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::ButtonText));
        p.drawText(textRect.translated(offset), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
}

void TSpeedButton::mousePressEvent(QMouseEvent* event) {
    QAbstractButton::mousePressEvent(event);
    if (isEnabled() && OnMouseDown) {
        const QPoint pos = event->position().toPoint();
        OnMouseDown(this, MouseButtonOf(event->button()), MouseShiftStateOf(*event), pos.x(),
                    pos.y());
    }
    event->accept();
}

void TSpeedButton::mouseMoveEvent(QMouseEvent* event) {
    QAbstractButton::mouseMoveEvent(event);
    if (isEnabled() && OnMouseMove) {
        const QPoint pos = event->position().toPoint();
        OnMouseMove(this, MouseShiftStateOf(*event), pos.x(), pos.y());
    }
    event->accept();
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent* event) {
    QAbstractButton::mouseReleaseEvent(event);
    if (isEnabled() && OnMouseUp) {
        const QPoint pos = event->position().toPoint();
        OnMouseUp(this, MouseButtonOf(event->button()), MouseShiftStateOf(*event), pos.x(),
                  pos.y());
    }
    event->accept();
}

void TSpeedButton::mouseDoubleClickEvent(QMouseEvent* event) {
    QAbstractButton::mouseDoubleClickEvent(event);
    if (isEnabled() && event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
    event->accept();
}

void TSpeedButton::enterEvent(QEnterEvent* event) {
    FHover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TSpeedButton::leaveEvent(QEvent* event) {
    FHover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

QSize TSpeedButton::sizeHint() const {
    return QSize(23, 22);
}
