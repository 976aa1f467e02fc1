#pragma once
// Colours chosen for a light window that must stay readable on a dark desktop theme.
#include <QColor>
#include <QPalette>
#include <QPixmap>

// Whether the palette is a dark one: its window colour darker than its window text.
bool IsDarkPalette(const QPalette& palette);
// The colour itself on a light palette; on a dark one, a dark colour is lightened (same hue)
// until it reads on the window colour.
QColor ReadableColor(const QColor& color, const QPalette& palette);
// A glyph drawn for a light button: on a dark palette its dark pixels are lightened as
// ReadableColor does, except the colour of its bottom-left pixel, the glyph's transparent one.
QPixmap ReadableGlyph(const QPixmap& glyph, const QPalette& palette);
