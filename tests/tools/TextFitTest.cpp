#include <gtest/gtest.h>

#include "libs/paperforms/TextFit.h"

namespace paperforms {
namespace {

// A monospaced measure: each character 0.5 size wide, a line 1.2 size high.
const TTextMeasure kMono{[](const QString& text, double size) { return text.size() * 0.5 * size; },
                         [](double size) { return 1.2 * size; }};

TEST(TextFit, ShrinksOnOneLineToTheFloorThenWrapsWithoutCuttingWords) {
    const struct {
        const char* Text;
        double Width, Height;
        double Size;
        QStringList Lines;
        const char* Why;
    } cases[] = {
        {"сто лева", 100, 30, 19, {"сто лева"}, "fits at the nominal size"},
        {"хиляда и двеста", 120, 30, 16, {"хиляда и двеста"}, "15 characters shrink to 16"},
        {"две хиляди и двадесет евро",
         170,
         40,
         14,
         {"две хиляди и двадесет", "евро"},
         "26 characters need 13.1 on one line, below the floor: two lines at the floor"},
        {"две хиляди и двадесет евро",
         100,
         40,
         14,
         {"две хиляди и", "двадесет евро"},
         "as many words on the first line as fit"},
        {"две хиляди и двадесет евро",
         60,
         40,
         9,
         {"две хиляди и", "двадесет евро"},
         "two lines shrink further when needed"},
        {"сто", 100, 20, 16, {"сто"}, "a low box: the line height decides"},
        {"", 100, 30, 19, {}, "nothing to fit"},
    };
    for (const auto& c : cases) {
        const TTextFit fit =
            FitText(QString::fromUtf8(c.Text), QSizeF(c.Width, c.Height), 19, 14, 1, kMono);
        EXPECT_DOUBLE_EQ(fit.Size, c.Size) << c.Why;
        EXPECT_EQ(fit.Lines, c.Lines) << c.Why;
        EXPECT_EQ(fit.Lines.join(' '), QString::fromUtf8(c.Text)) << c.Why << ": every word kept";
    }
}

} // namespace
} // namespace paperforms
