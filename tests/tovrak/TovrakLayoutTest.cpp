// Where the forms stand on the sheet: output order, sheets, millimetres, type size.
#include <gtest/gtest.h>

#include "libs/tovrak/TovrakLayout.h"

namespace tovrak {
namespace {

TTovrakJob InitialSettings(int kind) {
    TTovrakJob job;
    job.Kind = kind;
    job.Left = 5;
    job.Top = 5;
    job.ScaleX = 85;
    job.ScaleY = 85;
    job.Copies = 2;
    job.PerSheet = 2;
    return job;
}

TEST(TovrakLayoutTest, CopiesOfAnOrderFollowEachOtherFillingSheets) {
    const std::vector<TPlacement> forms = PlaceForms(3, 2, 2);
    const std::vector<TPlacement> expected = {{0, 0, 0, 0}, {0, 1, 0, 1}, {1, 0, 1, 0},
                                              {1, 1, 1, 1}, {2, 0, 2, 0}, {2, 1, 2, 1}};
    ASSERT_EQ(forms.size(), expected.size());
    for (size_t i = 0; i < forms.size(); ++i) {
        EXPECT_EQ(forms[i].Order, expected[i].Order) << i;
        EXPECT_EQ(forms[i].Copy, expected[i].Copy) << i;
        EXPECT_EQ(forms[i].Sheet, expected[i].Sheet) << i;
        EXPECT_EQ(forms[i].Slot, expected[i].Slot) << i;
    }
}

TEST(TovrakLayoutTest, CountsSheets) {
    struct {
        int Orders, Copies, PerSheet, Sheets;
        const char* Reason;
    } const cases[] = {
        {3, 2, 2, 3, "each sheet holds the two copies of one order"},
        {3, 1, 2, 2, "the last sheet is half full"},
        {1, 1, 3, 1, "one form on a sheet for three"},
        {2, 3, 1, 6, "one form per sheet"},
        {5, 1, 2, 3, "odd number of forms"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SheetCount(c.Orders, c.Copies, c.PerSheet), c.Sheets) << c.Reason;
        EXPECT_EQ(int(PlaceForms(c.Orders, c.Copies, c.PerSheet).size()), c.Orders * c.Copies)
            << c.Reason;
    }
}

TEST(TovrakLayoutTest, TwoFormsOfEitherKindFitA4WithInitialSettings) {
    for (int kind : {1, 2, 3}) {
        const TTovrakJob job = InitialSettings(kind);
        const auto& form = paperforms::PaperForm(OrderKind(job));
        const QRectF first = FormRectMm(job, form, 0);
        const QRectF second = FormRectMm(job, form, 1);
        EXPECT_DOUBLE_EQ(first.left(), 5.0) << kind;
        EXPECT_DOUBLE_EQ(first.top(), 5.0) << kind;
        EXPECT_DOUBLE_EQ(first.width(), 136.0) << "640 px * 0.25 mm * 85 %";
        EXPECT_DOUBLE_EQ(second.top(), first.bottom()) << "the second form directly below";
        EXPECT_LE(second.bottom(), 297.0 - 5.0) << kind;
        EXPECT_LE(first.right(), 210.0 - 5.0) << kind;
    }
    const TTovrakJob budget = InitialSettings(2);
    EXPECT_NEAR(FormRectMm(budget, paperforms::PaperForm(OrderKind(budget)), 1).bottom(), 264.675,
                1e-9);
}

TEST(TovrakLayoutTest, ScalesStretchBoxesEachInItsDirection) {
    TTovrakJob job = InitialSettings(1);
    job.Left = 10;
    job.Top = 20;
    job.ScaleX = 200;
    job.ScaleY = 50;
    const auto& form = paperforms::PaperForm(OrderKind(job));
    const QRectF formMm = FormRectMm(job, form, 1);
    EXPECT_DOUBLE_EQ(formMm.top(), 20 + 421 * 0.25 * 0.5) << "slot 1 below one scaled form";
    const QRectF box = BoxRectMm(job, formMm, QRect(100, 40, 200, 20));
    EXPECT_DOUBLE_EQ(box.left(), 10 + 100 * 0.5);
    EXPECT_DOUBLE_EQ(box.top(), formMm.top() + 40 * 0.125);
    EXPECT_DOUBLE_EQ(box.width(), 100.0);
    EXPECT_DOUBLE_EQ(box.height(), 2.5);
}

TEST(TovrakLayoutTest, TypeSizeFitsPrintWidthAndBoxHeight) {
    // Liberation Mono: advance 0.6 em, line 1.133 em; 1 pt = 0.3528 mm.
    const double advance = 0.6 * 0.3528, height = 1.133 * 0.3528;
    struct {
        QRectF Box;
        int PrintWidth;
        const char* Reason;
    } const cases[] = {
        {QRectF(0, 0, 20, 10), 35, "narrow box for many characters: width decides"},
        {QRectF(0, 0, 130, 4.25), 26, "wide low box: height decides"},
        {QRectF(0, 0, 10, 4), 3, "short value"},
    };
    for (const auto& c : cases) {
        const double pt = FitPointSize(c.Box, c.PrintWidth, advance, height);
        EXPECT_LE(c.PrintWidth * advance * pt, c.Box.width()) << c.Reason;
        EXPECT_LE(height * pt, c.Box.height() + 1e-9) << c.Reason;
        EXPECT_GT(pt, 0.0) << c.Reason;
    }
    EXPECT_NEAR(FitPointSize(QRectF(0, 0, 130, 4.25), 26, advance, height), 4.25 / height, 1e-9);
}

TEST(TovrakLayoutTest, EveryFieldOfTheLayoutNeedsABox) {
    TTovrakJob job = InitialSettings(1);
    job.Fields = {{"F0", 1, 17}, {"f17", 19, 6}};
    EXPECT_TRUE(CheckJobFields(job, "ZOREL.txt").isEmpty()) << "names match without case";
    job.Fields.push_back({"F18", 26, 3});
    const QString message = CheckJobFields(job, "ZOREL.txt");
    EXPECT_TRUE(message.contains("F18") && message.contains("ZOREL.txt")) << message.toStdString();
    job.Kind = 2;
    job.Fields = {{"f27", 1, 6}};
    EXPECT_TRUE(CheckJobFields(job, "ZOREL.txt").isEmpty()) << "the budget form has f27";
}

} // namespace
} // namespace tovrak

namespace tovrak {
namespace {

// Every form of the fullest sheet is checked, not only the first; the refusal names the setting
// and the value that fits. Limits worked out by hand: a form is 640 px wide, a transfer 421 px
// and a budget order 611 px high, 0.25 mm per pixel at 100 %.
TEST(TovrakLayoutTest, EveryFormOfASheetMustLieOnIt) {
    struct {
        int Kind, Left, Top, ScaleX, ScaleY, PerSheet, Orders, Copies;
        const char* Refusal; // empty: printable
        const char* Reason;
    } const cases[] = {
        {1, 5, 5, 85, 85, 2, 5, 2, "", "initial settings, transfer"},
        {2, 5, 5, 85, 85, 2, 5, 2, "", "initial settings, budget"},
        {1, 5, 5, 85, 85, 3, 5, 1, "", "three transfers end at 273.4 mm"},
        {1, 5, 5, 85, 85, 4, 5, 1, "На стр.: най-много 3 бланки с тези мащаби",
         "the fourth transfer runs off at 363 mm"},
        {1, 5, 5, 85, 85, 50, 6, 1, "На стр.: най-много 3 бланки с тези мащаби",
         "fifty places, six forms"},
        {2, 5, 5, 85, 85, 3, 5, 1, "На стр.: най-много 2 бланки с тези мащаби",
         "the third budget order is cut"},
        {2, 5, 5, 85, 85, 3, 1, 2, "", "three places, two forms: the sheet holds two"},
        {1, 5, 5, 100, 150, 2, 2, 1, "На стр.: най-много 1 бланка с тези мащаби",
         "a transfer at 150 % is 157.9 mm high"},
        {2, 5, 5, 85, 85, 1, 1, 1, "", "one budget order"},
        {1, 80, 5, 85, 85, 1, 1, 1, "\"Отляво\" 80 mm", "136 mm wide from 80 mm"},
        {1, 80, 5, 85, 85, 1, 1, 1, "Отляво: най-много 74 mm с тези мащаби", "the left limit"},
        {1, -1, 5, 85, 85, 1, 1, 1, "Отляво: най-малко 0 mm", "left of the sheet"},
        {1, 5, -3, 85, 85, 1, 1, 1, "Отгоре: най-малко 0 mm", "above the sheet"},
        {1, 5, 5, 150, 100, 1, 1, 1, "Мащаб X: най-много 128 % с това отместване отляво",
         "240 mm wide"},
        {2, 5, 5, 85, 250, 1, 1, 1, "Мащаб Y: най-много 191 % с това отместване отгоре",
         "a budget order 381.9 mm high"},
        {2, 5, 400, 85, 85, 1, 1, 1, "Отгоре: най-много 167 mm с тези мащаби", "below the sheet"},
        {1, 300, 5, 100000, 85, 1, 1, 1, "Отляво: най-много 208 mm", "off at any scale"},
    };
    for (const auto& c : cases) {
        TTovrakJob job;
        job.Kind = c.Kind;
        job.Left = c.Left;
        job.Top = c.Top;
        job.ScaleX = c.ScaleX;
        job.ScaleY = c.ScaleY;
        job.PerSheet = c.PerSheet;
        job.Copies = c.Copies;
        job.Orders.assign(size_t(c.Orders), QStringList());
        const QString message = CheckJobPrintable(job, "ZOREL.txt");
        if (QString::fromUtf8(c.Refusal).isEmpty()) {
            EXPECT_EQ(message, QString()) << c.Reason;
            // Then every placed form lies on the sheet.
            const auto& form = paperforms::PaperForm(OrderKind(job));
            for (int slot = 0; slot < std::min(c.PerSheet, c.Orders * c.Copies); ++slot) {
                const QRectF rect = FormRectMm(job, form, slot);
                EXPECT_TRUE(QRectF(0, 0, 210, 297).contains(rect)) << c.Reason << " slot " << slot;
            }
        } else {
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.Refusal)))
                << c.Reason << ": " << message.toStdString();
            EXPECT_TRUE(message.contains("ZOREL.txt")) << c.Reason;
        }
    }
}

// The largest "На стр." named is the largest that prints: one more is refused.
TEST(TovrakLayoutTest, TheNamedLimitIsTheLargestThatFits) {
    for (int kind : {1, 2, 3})
        for (int top : {0, 5, 40})
            for (int scaleY = 50; scaleY <= 150; scaleY += 5) {
                const auto& form = *paperforms::PaperFormOfJobCode(kind);
                const int fit = paperforms::FormsThatFit(form, top, scaleY);
                ASSERT_GE(fit, 1) << kind << " " << top << " " << scaleY;
                const paperforms::TSheetSettings settings{5, top, 85, scaleY, fit};
                EXPECT_FALSE(paperforms::CheckSheet(form, settings, fit).has_value());
                const paperforms::TSheetSettings more{5, top, 85, scaleY, fit + 1};
                const auto fault = paperforms::CheckSheet(form, more, fit + 1);
                ASSERT_TRUE(fault.has_value());
                EXPECT_EQ(fault->Setting, paperforms::TSheetSetting::ssPerSheet);
                EXPECT_EQ(fault->Limit, fit);
                EXPECT_LE(top + fit * paperforms::FormHeightMm(form, scaleY), 297.0 + 1e-9);
                EXPECT_GT(top + (fit + 1) * paperforms::FormHeightMm(form, scaleY), 297.0);
            }
}

} // namespace
} // namespace tovrak
