#pragma once
// What the picture of a paper form shows and where: the header lines at the top, then rows of
// framed boxes, each with a small caption in its top-left corner and, for a field, the field's
// edit box inside it. Built from the box table of the form, in pixels of the picture.
#include "libs/paperforms/PaperForms.h"

#include <QColor>
#include <QFont>
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

namespace paperforms {

enum class TCellKind {
    ckField, // a box of the record: its edit box stands inside
    ckText,  // a box of the form with no field (amount in words, the period's heading)
    ckTitle  // the form's title, in the title band beside currency and amount
};

// A text of the picture, drawn in its font from its baseline start.
struct TText {
    QString Text;
    QFont Font;
    QPoint At;
};

struct TLayoutCell {
    TCellKind Kind;
    QRect Frame;              // the frame's outer pixels: Frame.left() is the left frame line
    QColor Tint;              // inside the frame
    std::vector<TText> Texts; // the caption; for the title cell, the title's lines
    const TBox* Box;          // the field's edit box; nullptr unless Kind is ckField
};

// A line of the header: a label and the line on which a value is written.
struct THeaderLine {
    TText Label;
    QLine Line;
    const TBox* Box; // the field written on the line; nullptr for lines filled in by hand
};

struct TPaperFormLayout {
    TOrderKind Kind;
    TFormEdition Edition = TFormEdition::fePrevious;
    QSize Size;
    std::vector<THeaderLine> Header;
    std::vector<TLayoutCell> Cells;
};

// The form as its picture shows it: the previous edition, with every box of the record. The
// current edition leaves out the rows of the dropped fields (TPaperForm::DroppedFields), their
// place on the sheet left blank, so that every other box stays where the boxes table puts it.
TPaperFormLayout PaperFormLayout(TOrderKind kind, TFormEdition edition = TFormEdition::fePrevious);

// The pixels a text covers when drawn.
QRect TextRect(const TText& text);

} // namespace paperforms
