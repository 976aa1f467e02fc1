// The embedded pictures of the paper forms: their sizes, the tinted IBAN rows, the framed box
// around every field, and the edit boxes on the forms.
#include "libs/paperforms/PaperFormLayout.h"
#include "libs/paperforms/PaperForms.h"

#include <gtest/gtest.h>

namespace {

using paperforms::TOrderKind;

struct TFormCase {
    TOrderKind Kind;
    QSize Size;
    int Boxes;
    const char* Name;
};

const TFormCase Forms[] = {
    {TOrderKind::PlNarData, QSize(640, 611), 28, "budget payment order"},
    {TOrderKind::KrPrevData, QSize(640, 421), 18, "credit transfer"},
    {TOrderKind::DirDebData, QSize(640, 421), 18, "direct debit"},
};

TEST(PaperFormPicture, DecodesToTheSizeOfItsForm) {
    for (const TFormCase& c : Forms) {
        const QImage picture = paperforms::PaperFormPicture(c.Kind);
        ASSERT_FALSE(picture.isNull()) << c.Name;
        EXPECT_EQ(picture.size(), c.Size) << c.Name;
        EXPECT_EQ(paperforms::PaperForm(c.Kind).Width, c.Size.width()) << c.Name;
        EXPECT_EQ(paperforms::PaperForm(c.Kind).Height, c.Size.height()) << c.Name;
    }
}

TEST(PaperForm, EveryEditBoxLiesInsideItsForm) {
    for (const TFormCase& c : Forms) {
        const paperforms::TPaperForm& form = paperforms::PaperForm(c.Kind);
        EXPECT_EQ(int(form.Boxes.size()), c.Boxes) << c.Name;
        const QRect area(0, 0, form.Width, form.Height);
        for (const paperforms::TBox& box : form.Boxes)
            EXPECT_TRUE(area.contains(box.Rect())) << c.Name << " " << box.Field;
    }
}

enum class TTint { White, Blue, Pink };

struct TTintCase {
    TOrderKind Kind;
    const char* Field;
    TTint Tint;
    const char* Reason;
};

// A colour as JPEG keeps it: near enough, and clearly of its hue.
bool HasTint(QColor c, TTint tint) {
    switch (tint) {
    case TTint::Blue:
        return c.blue() - c.red() >= 25 && c.blue() > c.green();
    case TTint::Pink:
        return c.red() - c.blue() >= 15 && c.red() - c.green() >= 25;
    case TTint::White:
        break;
    }
    return c.red() > 240 && c.green() > 240 && c.blue() > 240;
}

TEST(PaperFormPicture, TintsTheIbanRows) {
    const TTintCase cases[] = {
        {TOrderKind::PlNarData, "f5", TTint::Blue, "recipient's IBAN"},
        {TOrderKind::PlNarData, "f6", TTint::Blue, "recipient's BIC, same row"},
        {TOrderKind::PlNarData, "f22", TTint::Pink, "payer's IBAN on the budget form"},
        {TOrderKind::PlNarData, "f23", TTint::Pink, "payer's BIC, same row"},
        {TOrderKind::PlNarData, "f4", TTint::White, "recipient: no IBAN row"},
        {TOrderKind::PlNarData, "f21", TTint::White, "payer: no IBAN row"},
        {TOrderKind::KrPrevData, "f5", TTint::Blue, "recipient's IBAN"},
        {TOrderKind::KrPrevData, "f14", TTint::Blue, "payer's BIC"},
        {TOrderKind::KrPrevData, "f13", TTint::Blue, "payer's IBAN"},
        {TOrderKind::KrPrevData, "f12", TTint::White, "payer: no IBAN row"},
        {TOrderKind::DirDebData, "f5", TTint::Blue, "payer's IBAN"},
        {TOrderKind::DirDebData, "f13", TTint::Blue, "recipient's IBAN"},
        {TOrderKind::DirDebData, "f11", TTint::White, "further details"},
    };
    for (const TTintCase& c : cases) {
        const QImage picture = paperforms::PaperFormPicture(c.Kind);
        ASSERT_FALSE(picture.isNull());
        const paperforms::TBox* box = paperforms::FindBox(c.Kind, QString::fromLatin1(c.Field));
        ASSERT_NE(box, nullptr) << c.Field;
        // Inside the edit box nothing is written on the picture: only the row's tint.
        const QRect r = box->Rect();
        for (QPoint p :
             {QPoint(r.right() - 4, r.center().y()), QPoint(r.left() + 4, r.bottom() - 3)})
            EXPECT_TRUE(HasTint(picture.pixelColor(p), c.Tint))
                << c.Reason << " at " << p.x() << "," << p.y() << ": "
                << picture.pixelColor(p).name().toStdString();
    }
}

TEST(PaperFormPicture, FramesEveryFieldsBox) {
    for (const TFormCase& c : Forms) {
        const QImage picture = paperforms::PaperFormPicture(c.Kind);
        ASSERT_FALSE(picture.isNull());
        for (const paperforms::TLayoutCell& cell : paperforms::PaperFormLayout(c.Kind).Cells) {
            const int y = cell.Frame.center().y();
            for (QPoint p : {QPoint(cell.Frame.left(), y), QPoint(cell.Frame.right(), y)})
                EXPECT_LT(qGray(picture.pixel(p)), 120)
                    << c.Name << ": frame line at " << p.x() << "," << p.y();
        }
    }
}

} // namespace
