#include "libs/paperforms/TextFit.h"

namespace paperforms {

namespace {

// The words on a first line as long as the box allows, the rest on the second; false when the
// first word alone or the second line is too wide.
bool SplitInTwo(const QStringList& words, double size, double width, const TTextMeasure& measure,
                QStringList& lines) {
    QString first;
    qsizetype taken = 0;
    for (; taken < words.size(); ++taken) {
        const QString longer = taken == 0 ? words[taken] : first + ' ' + words[taken];
        if (measure.Width(longer, size) > width)
            break;
        first = longer;
    }
    if (taken == 0)
        return false;
    const QString second = words.mid(taken).join(' ');
    if (measure.Width(second, size) > width)
        return false;
    lines = second.isEmpty() ? QStringList{first} : QStringList{first, second};
    return true;
}

} // namespace

TTextFit FitText(const QString& text, const QSizeF& box, double nominal, double floor, double step,
                 const TTextMeasure& measure) {
    const QStringList words = text.split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {nominal, {}};
    const QString line = words.join(' ');
    // One line, from the nominal size down to the floor.
    for (double size = nominal; size >= floor - 1e-9; size -= step)
        if (measure.Width(line, size) <= box.width() && measure.LineHeight(size) <= box.height())
            return {size, {line}};
    // Two lines, from the floor down.
    double size = floor;
    for (; size > step + 1e-9; size -= step) {
        QStringList lines;
        if (2 * measure.LineHeight(size) <= box.height() &&
            SplitInTwo(words, size, box.width(), measure, lines))
            return {size, lines};
    }
    QStringList lines;
    if (!SplitInTwo(words, step, box.width(), measure, lines))
        lines = QStringList{line};
    return {step, lines};
}

} // namespace paperforms
