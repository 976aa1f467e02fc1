#pragma once
// Fitting a text of words into a box: the font shrinks from its nominal size down to a floor on
// one line; below the floor the text wraps to a second line, and shrinks further only when two
// lines still do not fit. Words are never cut. Sizes and the box are in any one unit (pixels on
// the edit form, millimetres or points on paper), measured through the caller's functions.
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>

namespace paperforms {

struct TTextMeasure {
    std::function<double(const QString& text, double size)> Width;
    std::function<double(double size)> LineHeight;
};

struct TTextFit {
    double Size = 0;
    QStringList Lines; // one or two lines; empty for an empty text
};

// Tries sizes nominal, nominal - step, ... down to floor on one line; then from floor down, two
// lines with as many words on the first as fit; the smallest size tried is step.
TTextFit FitText(const QString& text, const QSizeF& box, double nominal, double floor, double step,
                 const TTextMeasure& measure);

} // namespace paperforms
