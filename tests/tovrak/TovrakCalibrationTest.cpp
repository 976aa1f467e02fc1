// The calibration page, rendered with pdftoppm: thin crosses at the corners of the boxes where
// "Отляво", "Отгоре", "Мащаб X" and "Мащаб Y" put them, the form's outer frame, and millimetre
// rulers along the top and left edges.
#include <QImage>
#include <QLineF>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include "libs/paperforms/PaperFormLayout.h"
#include "tests/tovrak/JobFile.h"
#include "tests/tovrak/PdfReadBack.h"

namespace tovrak {
namespace {

namespace fs = std::filesystem;
using paperforms::TOrderKind;
using test::TTempFolder;

constexpr double Dpi = 300;
constexpr double PxPerMm = Dpi / 25.4;

// A page rendered in grey at 300 dpi, read in millimetres.
class TRenderedPage {
public:
    TRenderedPage(const std::string& pdf, int page) {
        const std::string prefix = pdf + "-" + std::to_string(page);
        test::RunCommand("pdftoppm -r 300 -gray -singlefile -f " + std::to_string(page) + " -l " +
                         std::to_string(page) + " '" + pdf + "' '" + prefix + "'");
        FImage.load(QString::fromStdString(prefix + ".pgm"));
    }
    bool IsNull() const { return FImage.isNull(); }
    // Dark: ink of a thin line, also where it is antialiased.
    bool Dark(double xMm, double yMm) const {
        const QPoint p = (QPointF(xMm, yMm) * PxPerMm).toPoint();
        return FImage.valid(p) && qGray(FImage.pixel(p)) < 200;
    }
    // Dark at one of the pixels within one pixel of the point.
    bool DarkNear(double xMm, double yMm) const {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (Dark(xMm + dx / PxPerMm, yMm + dy / PxPerMm))
                    return true;
        return false;
    }
    // The share of dark points along a segment, sampled every pixel.
    double DarkShare(QPointF fromMm, QPointF toMm, bool nearOnly) const {
        const int steps = int(QLineF(fromMm, toMm).length() * PxPerMm) + 1;
        int dark = 0;
        for (int i = 0; i <= steps; ++i) {
            const QPointF at = fromMm + (toMm - fromMm) * i / steps;
            dark += nearOnly ? DarkNear(at.x(), at.y()) : Dark(at.x(), at.y());
        }
        return double(dark) / (steps + 1);
    }

private:
    QImage FImage;
};

// Where the page is to have ink: the crosses' arms and the frame's lines, as segments in mm.
class TExpectedInk {
public:
    void AddCross(QPointF at) {
        FLines.push_back({at - QPointF(Arm, 0), at + QPointF(Arm, 0)});
        FLines.push_back({at - QPointF(0, Arm), at + QPointF(0, Arm)});
    }
    void AddFrame(const QRectF& frame) {
        FLines.push_back({frame.topLeft(), frame.topRight()});
        FLines.push_back({frame.bottomLeft(), frame.bottomRight()});
        FLines.push_back({frame.topLeft(), frame.bottomLeft()});
        FLines.push_back({frame.topRight(), frame.bottomRight()});
    }
    // Within reach mm of an expected line.
    bool Near(QPointF p, double reach) const {
        for (const QLineF& line : FLines) {
            const QPointF d = line.p2() - line.p1();
            const double length2 = QPointF::dotProduct(d, d);
            const double t = std::clamp(QPointF::dotProduct(p - line.p1(), d) / length2, 0.0, 1.0);
            if (QLineF(p, line.p1() + d * t).length() <= reach)
                return true;
        }
        return false;
    }

    static constexpr double Arm = 1.2; // mm

private:
    std::vector<QLineF> FLines;
};

// A cross at the point, to within about a pixel: both arms dark on either side of the centre,
// and the paper light 0.35 mm beside them wherever no other expected line passes.
void ExpectCrossAt(const TRenderedPage& page, const TExpectedInk& ink, QPointF at,
                   const std::string& what) {
    const double near = 0.3, far = 0.9, beside = 0.35;
    for (int side : {-1, 1}) {
        const QPointF h1 = at + QPointF(side * near, 0), h2 = at + QPointF(side * far, 0);
        const QPointF v1 = at + QPointF(0, side * near), v2 = at + QPointF(0, side * far);
        EXPECT_GE(page.DarkShare(h1, h2, true), 0.9) << what << ": horizontal arm";
        EXPECT_GE(page.DarkShare(v1, v2, true), 0.9) << what << ": vertical arm";
        for (int off : {-1, 1})
            for (const QPointF shift : {QPointF(0, off * beside), QPointF(off * beside, 0)})
                for (const auto& [from, to] :
                     {std::pair{h1 + shift, h2 + shift}, std::pair{v1 + shift, v2 + shift}})
                    for (int i = 0; i <= 6; ++i) {
                        const QPointF p = from + (to - from) * i / 6;
                        if (!ink.Near(p, 0.3)) {
                            EXPECT_FALSE(page.DarkNear(p.x(), p.y()))
                                << what << ": ink at " << p.x() << "," << p.y() << " mm";
                        }
                    }
    }
}

struct TCalibrationCase {
    int Kind, Left, Top, ScaleX, ScaleY;
    const char* Reason;
};

class TovrakCalibrationTest : public ::testing::TestWithParam<TCalibrationCase> {};

std::string WriteJob(const TTempFolder& folder, const TCalibrationCase& c, int orders) {
    const auto& fields = c.Kind == 2 ? test::PlNarFields() : test::TransferFields();
    std::vector<std::string> lines;
    for (int o = 0; o < orders; ++o)
        lines.push_back(test::DataLine(fields, {"ОББ" + std::to_string(o)}));
    const std::string job = folder.File("ZOREL.txt");
    test::WriteBytes(
        job, test::JobFileBytes(test::HeaderLine(c.Kind, c.Left, c.Top, c.ScaleX, c.ScaleY, 1, 1),
                                test::LayoutLine(fields), lines));
    return job;
}

std::string Squeezed(std::string text) {
    return QString::fromStdString(text).simplified().toStdString();
}

TEST_P(TovrakCalibrationTest, CrossesStandWhereTheSettingsPutTheBoxes) {
    const TCalibrationCase c = GetParam();
    TTempFolder folder;
    const std::string pdf = folder.File("out.pdf");
    const std::string errors =
        test::PrintThroughLibrary(WriteJob(folder, c, 2), pdf, {{"TOVRAK_CALIBRATION", "alone"}});
    const std::vector<std::string> pages = test::Pages(pdf);
    ASSERT_EQ(pages.size(), 1u) << c.Reason << ": the calibration page alone\n" << errors;
    EXPECT_EQ(test::Count(pages[0], "ОББ"), 0) << "no order on it";
    const std::string text = Squeezed(pages[0]);
    for (const std::string& setting :
         {"Отляво " + std::to_string(c.Left) + " мм", "Отгоре " + std::to_string(c.Top) + " мм",
          "Мащаб X " + std::to_string(c.ScaleX) + " %",
          "Мащаб Y " + std::to_string(c.ScaleY) + " %"})
        EXPECT_NE(text.find(setting), std::string::npos) << c.Reason << ": " << setting;

    const TRenderedPage page(pdf, 1);
    ASSERT_FALSE(page.IsNull());
    // The boxes' corners, from the box table and the mapping (0.25 mm a pixel at 100 %).
    const paperforms::TPaperForm& form =
        paperforms::PaperForm(paperforms::PaperFormOfJobCode(c.Kind)->Kind);
    const double sx = 0.25 * c.ScaleX / 100, sy = 0.25 * c.ScaleY / 100;
    std::vector<paperforms::TBox> boxes(form.Boxes.begin(), form.Boxes.end());
    if (form.WordsBox)
        boxes.push_back(*form.WordsBox);
    std::vector<std::pair<QPointF, std::string>> crosses;
    for (const paperforms::TBox& box : boxes) {
        const double left = c.Left + box.Left * sx, right = c.Left + (box.Left + box.Width) * sx;
        const double top = c.Top + box.Top * sy, bottom = c.Top + (box.Top + box.Height) * sy;
        const std::string name = std::string(c.Reason) + " " + (box.Field ? box.Field : "words");
        crosses.push_back({{left, top}, name + " top left"});
        crosses.push_back({{right, top}, name + " top right"});
        crosses.push_back({{left, bottom}, name + " bottom left"});
        crosses.push_back({{right, bottom}, name + " bottom right"});
    }
    // The outer frame: around all the framed boxes of the picture.
    QRect framePx;
    for (const auto& cell :
         paperforms::PaperFormLayout(paperforms::PaperFormOfJobCode(c.Kind)->Kind).Cells)
        framePx = framePx.united(cell.Frame);
    const QRectF frame(c.Left + framePx.left() * sx, c.Top + framePx.top() * sy,
                       (framePx.width()) * sx, (framePx.height()) * sy);
    TExpectedInk ink;
    ink.AddFrame(frame);
    for (const auto& cross : crosses)
        ink.AddCross(cross.first);
    for (const auto& [at, name] : crosses)
        ExpectCrossAt(page, ink, at, name);
    for (const QLineF& edge :
         {QLineF(frame.topLeft(), frame.bottomLeft()), QLineF(frame.topLeft(), frame.topRight()),
          QLineF(frame.topRight(), frame.bottomRight())}) {
        const QPointF along = (edge.p2() - edge.p1()) / edge.length();
        const QPointF from = edge.p1() + along * 2, to = edge.p2() - along * 2;
        EXPECT_GE(page.DarkShare(from, to, true), 0.95) << c.Reason << ": a line of the frame";
    }
    EXPECT_LE(page.DarkShare(frame.topLeft() + QPointF(-0.4, 2),
                             frame.bottomLeft() + QPointF(-0.4, -2), false),
              0.05)
        << c.Reason << ": nothing just left of the frame";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, TovrakCalibrationTest,
    ::testing::Values(TCalibrationCase{2, 5, 5, 85, 85, "budget, initial settings"},
                      TCalibrationCase{2, 20, 30, 90, 110, "budget, own offsets and scales"},
                      TCalibrationCase{1, 15, 12, 100, 100, "credit transfer at 100 %"},
                      TCalibrationCase{3, 8, 40, 80, 95, "direct debit"}),
    [](const auto& info) { return "Row" + std::to_string(info.index); });

// Millimetre ticks from the paper's edges, longer every 5 and 10 mm, numbered every 10 mm.
TEST(TovrakCalibrationRulerTest, RulersMeasureFromThePapersEdges) {
    TTempFolder folder;
    const std::string pdf = folder.File("out.pdf");
    test::PrintThroughLibrary(WriteJob(folder, {1, 60, 60, 85, 85, ""}, 1), pdf,
                              {{"TOVRAK_CALIBRATION", "alone"}});
    const TRenderedPage page(pdf, 1);
    ASSERT_FALSE(page.IsNull());
    for (int mm = 1; mm < 210; ++mm) {
        EXPECT_TRUE(page.DarkNear(mm, 1.0)) << "top ruler tick " << mm;
        EXPECT_FALSE(page.Dark(mm + 0.5, 1.0)) << "between ticks " << mm;
        if (mm % 10 == 0) {
            EXPECT_TRUE(page.DarkNear(mm, 4.5)) << "long tick " << mm;
        }
        if (mm % 10 == 5) {
            EXPECT_TRUE(page.DarkNear(mm, 3.0)) << "5 mm tick " << mm;
            EXPECT_FALSE(page.DarkNear(mm, 4.5)) << "5 mm tick is shorter " << mm;
        }
    }
    for (int mm = 1; mm < 297; ++mm) {
        EXPECT_TRUE(page.DarkNear(1.0, mm)) << "left ruler tick " << mm;
        EXPECT_FALSE(page.Dark(1.0, mm + 0.5)) << "between ticks " << mm;
        if (mm % 10 == 0) {
            EXPECT_TRUE(page.DarkNear(4.5, mm)) << "long tick " << mm;
        }
    }
    // The numbers beside the 10 mm ticks.
    const double mmPerPt = 25.4 / 72;
    int top = 0, left = 0;
    for (const test::TWord& w : test::Words(pdf)) {
        bool ok = false;
        const int n = QString::fromStdString(w.Text).toInt(&ok);
        if (!ok || n % 10 != 0)
            continue;
        top += w.YMax * mmPerPt < 5 && std::abs(w.XMin * mmPerPt - n) < 1;
        left += w.XMax * mmPerPt < 6 && std::abs(w.YMin * mmPerPt - n) < 1;
    }
    EXPECT_EQ(top, 20) << "10 to 200 along the top";
    EXPECT_EQ(left, 29) << "10 to 290 along the left";
}

// "add": the calibration page first, then the orders' sheets as without it.
TEST(TovrakCalibrationRulerTest, AddedPageComesBeforeTheOrders) {
    TTempFolder folder;
    const std::string pdf = folder.File("out.pdf");
    const std::string errors =
        test::PrintThroughLibrary(WriteJob(folder, {2, 5, 5, 85, 85, ""}, 2), pdf,
                                  {{"TOVRAK_CALIBRATION", "add"}, {"TOVRAK_FORM", "plain"}});
    const std::vector<std::string> pages = test::Pages(pdf);
    ASSERT_EQ(pages.size(), 3u) << errors;
    EXPECT_NE(Squeezed(pages[0]).find("Калибриране: Отляво 5 мм"), std::string::npos);
    EXPECT_EQ(test::Count(pages[0], "ОББ"), 0);
    EXPECT_EQ(test::Count(pages[1], "ОББ0"), 1);
    EXPECT_EQ(test::Count(pages[2], "ОББ1"), 1);
    EXPECT_EQ(test::Count(pages[1], "Получател"), 1) << "plain paper after the calibration page";
}

} // namespace
} // namespace tovrak
