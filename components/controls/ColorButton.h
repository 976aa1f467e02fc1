#pragma once
// An oval push button painted as a shaded ball in its colour, with a caption of one or more lines
// and an optional glyph beside, above or below it. Its window is cut to the oval.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QStringList>

#include "components/controls/ShapedButton.h"

enum TdxfButtonLayout { dxfGlyphLeft, dxfGlyphRight, dxfGlyphTop, dxfGlyphBottom };

class TdxfColorButton : public TdxfShapedButton {
    Q_OBJECT
public:
    // 100 x 40, white.
    explicit TdxfColorButton(QWidget* parent = nullptr);

    // The ball's colour; a change rebuilds both faces.
    QColor Color() const { return FColor; }
    void SetColor(const QColor& color);
    // Caption lines; the accessible name is the lines joined by spaces.
    QStringList Caption() const { return FCaption; }
    void SetCaption(const QStringList& lines);
    QFont Font() const { return font(); }
    void SetFont(const QFont& font);
    // Drawn transparently: its bottom-left pixel's colour does not show.
    QPixmap Glyph() const { return FGlyph; }
    void SetGlyph(const QPixmap& glyph);
    TdxfButtonLayout Layout() const { return FLayout; }
    void SetLayout(TdxfButtonLayout layout);
    void SetVisible(bool visible) override;
    // The latched state.
    bool Down() const { return Latched(); }

    // The faces of the current size and colour, for painting and tests.
    const QImage& NormalFace() const { return FNormalFace; }
    const QImage& PressedFace() const { return FPressedFace; }
    // Where glyph and text go (in face coordinates, before the pressed shift).
    void CalcLayout(QPoint* glyphPos, QPoint* textPos, int* textWidth) const;

    // The shaded ball of size w x h in colour c; pressed shows an inner ball lit from the bottom
    // right.
    static QImage BuildFace(int w, int h, const QColor& c, bool pressed);

protected:
    bool RepaintsOnlyOnChange() const override { return true; }
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateRegion();
    void BuildFaces();

    QColor FColor = Qt::white;
    QStringList FCaption;
    QPixmap FGlyph;
    TdxfButtonLayout FLayout = dxfGlyphLeft;
    QImage FNormalFace;
    QImage FPressedFace;
};
