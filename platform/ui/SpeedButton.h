#pragma once
// A speed button: caption and glyph, optionally flat (its frame shows only under the mouse),
// sunk while pressed or while Down. It never takes the keyboard focus.
#include "platform/ui/Controls.h"

#include <QAbstractButton>
#include <QPixmap>

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TSpeedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption); // also the accessible name
    bool Flat() const { return FFlat; }
    void SetFlat(bool flat);

    // The glyph holds NumGlyphs images side by side: up, disabled, pressed, down. Its bottom-left
    // pixel's colour is transparent. With fewer than two images a disabled glyph is drawn greyed.
    QPixmap Glyph() const { return FGlyph; }
    void SetGlyph(const QPixmap& glyph);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int count); // 1..4, other values are clamped

    // Layout of glyph and caption. Margin: pixels between the edge on the glyph's side and the
    // glyph, -1 centres glyph and caption together. Spacing: pixels between glyph and caption,
    // -1 centres the caption in the room left.
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout layout);
    int Margin() const { return FMargin; }
    void SetMargin(int margin);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int spacing);

    bool Down() const { return FDown; }
    void SetDown(bool down);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }

    // Where glyph and caption go for the current size (exposed for painting and tests).
    void CalcLayout(QRect* glyphRect, QRect* textRect) const;
    // Whether the face is drawn sunk, and whether its frame shows.
    bool IsSunk() const;
    bool FrameShown() const;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap GlyphImage() const;

    bool FFlat = false;
    QPixmap FGlyph;
    int FNumGlyphs = 1;
    TButtonLayout FLayout = blGlyphLeft;
    int FMargin = -1;
    int FSpacing = 4;
    bool FDown = false;
    bool FHover = false;
};
