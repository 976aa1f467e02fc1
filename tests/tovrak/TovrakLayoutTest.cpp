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
