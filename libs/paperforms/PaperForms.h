#pragma once
// The banks' paper forms: the size of each form's picture and where each field's box stands
// on it, in pixels of the 640-pixel-wide picture. One source for the edit forms, the pictures'
// generator and the printing library.
#include <QImage>
#include <QRect>
#include <QString>
#include <span>

namespace paperforms {

// The order kinds, named after their tables; the one enumeration of them in the program.
enum class TOrderKind { PlNarData, KrPrevData, DirDebData };

struct TBox {
    const char* Field; // field name as the edit box addresses it (f0, f1, ...)
    int Left, Top, Width, Height;
    QRect Rect() const { return QRect(Left, Top, Width, Height); }
};

struct TPaperForm {
    TOrderKind Kind;
    int JobCode;                 // the kind's code in the print job file
    int Width, Height;           // size of the picture in pixels
    std::span<const TBox> Boxes; // in field order
    const char* PictureName;     // resource of the form's picture
    // The box of the amount in words ("Словом"), filled from the amount and the currency; it has
    // no field of its own. nullptr on a form without that box.
    const TBox* WordsBox = nullptr;
    const char* AmountField = nullptr; // as the boxes name it
    const char* CurrencyField = nullptr;
    // The boxes the current edition of the form no longer has (the budget order's document and
    // period since October 2023): an order that leaves them all empty is printed on the current
    // form, one that holds any of them on the previous one.
    std::span<const char* const> DroppedFields = {};
};

// Which edition of a form an order is printed on.
enum class TFormEdition { feCurrent, fePrevious };

// The paper form of an order kind.
const TPaperForm& PaperForm(TOrderKind kind);
// The form of a print job file's kind code; nullptr for a code of no kind.
const TPaperForm* PaperFormOfJobCode(int code);

// The edition for an order whose value of a field is given by ValueOf (name as the boxes spell
// it): the previous one when any dropped field holds something other than blanks.
template <class TValueOf> TFormEdition EditionOf(const TPaperForm& form, TValueOf valueOf) {
    for (const char* field : form.DroppedFields)
        if (!valueOf(field).trimmed().isEmpty())
            return TFormEdition::fePrevious;
    return TFormEdition::feCurrent;
}

// The form's box for a field, matched without regard to case; nullptr when the form has none.
const TBox* FindBox(TOrderKind kind, const QString& field);

// The picture of the form, decoded from its embedded JPEG; a null image when it cannot be read.
QImage PaperFormPicture(TOrderKind kind);

} // namespace paperforms
