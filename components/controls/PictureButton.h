#pragma once
// A push button shaped as the silhouette of its glyph: the glyph's top-left pixel's colour is
// transparent, the window is cut to the glyph's shape grown by one pixel, and the edge around the
// shape is drawn in one of four styles.
#include <QColor>
#include <QImage>
#include <QRegion>

#include "components/controls/ShapedButton.h"

enum TdxfButtonStyle { dxfFlat, dxfHighlight, dxfNormal, dxfRaised };
enum TdxfDitherStyle { dxfFill, dxfDither, dxfDitherBlend };

// How the pressed face is filled when a dither colour is set. An invalid colour is "none".
struct TdxfDither {
    TdxfDitherStyle Style = dxfFill;
    QColor Color;
};

// One background pixel of a glyph, classified by where it lies against the shape.
struct TdxfPoint {
    enum TKind : quint8 { Plain = 1, Shadow = 2, Light = 3 };
    qint16 X;
    qint16 Y;
    TKind Kind;
};

class TdxfPictureButton : public TdxfShapedButton {
    Q_OBJECT
public:
    // 40 x 40, style dxfHighlight, dither dxfFill with no colour.
    explicit TdxfPictureButton(QWidget* parent = nullptr);

    // The glyph is the picture and the shape; the button becomes glyph width + 2 by height + 2.
    QImage Glyph() const { return FGlyph; }
    void SetGlyph(const QImage& glyph);
    TdxfButtonStyle Style() const { return FStyle; }
    void SetStyle(TdxfButtonStyle style);
    const TdxfDither& Dither() const { return FDither; }
    // Copies style and colour; the faces are built again when the shape was built.
    void SetDither(const TdxfDither& dither);
    // The button's colour C of the edge table: the parent's background.
    QColor Color() const;
    void SetVisible(bool visible) override;
    // The drawn-pressed state.
    bool Down() const { return DrawnPressed(); }

    // Builds shape and faces, as after loading from a form.
    void Loaded();

    // The shape of a glyph: its runs of non-transparent pixels, each grown by one pixel, and the
    // small triangles over the top row. Rows whose run reaches the right edge give nothing there.
    // At most MaxPolygons parts are used.
    static constexpr int MaxPolygons = 2500;
    static QRegion GlyphRegion(const QImage& glyph);
    // The background pixels of a glyph with their kinds.
    static std::vector<TdxfPoint> ClassifyPoints(const QImage& glyph);
    enum TFace { fcNormal, fcPressed, fcHot };
    static QImage BuildFace(const QImage& glyph, TdxfButtonStyle style, const TdxfDither& dither,
                            const QColor& color, TFace face);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildRegionAndFaces();
    void BuildFaces();

    QImage FGlyph;
    TdxfButtonStyle FStyle = dxfHighlight;
    TdxfDither FDither;
    QImage FFaces[3];
    bool FRegionBuilt = false;
};
