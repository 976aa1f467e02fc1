#pragma once
// The arrow pictures of the field chooser's buttons: red arrows outlined in black on silver, the
// silver being the transparent colour of a picture button.
#include <QImage>

enum TArrowDirection { adRight, adLeft, adUp, adDown };

// A single or double arrow pointing in direction, drawn into an image of size.
QImage ArrowGlyph(TArrowDirection direction, bool doubled, QSize size);

constexpr QRgb ArrowSilver = 0xFFC0C0C0;
