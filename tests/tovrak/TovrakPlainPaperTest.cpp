// Printing on plain paper: the whole form drawn as vectors (captions, title band, tinted IBAN rows)
// with every value inside its box; onto pre-printed forms the values only. Read back from the PDF
// with pdftotext -bbox and from a page rendered with pdftoppm.
#include <QFile>
#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

#include "libs/paperforms/PaperFormLayout.h"
#include "tests/tovrak/JobFile.h"
#include "tests/tovrak/PdfReadBack.h"

namespace tovrak {
namespace {

namespace fs = std::filesystem;
using paperforms::TOrderKind;
using test::TFieldSpec;
using test::TTempFolder;
using test::TWord;

constexpr double MmPerPt = 25.4 / 72;

struct TSettings {
    int Left, Top, ScaleX, ScaleY;
};

// From picture pixels to paper millimetres: 0.25 mm a pixel at 100 %.
QRectF ToMm(const QRectF& px, const TSettings& s) {
    const double sx = 0.25 * s.ScaleX / 100, sy = 0.25 * s.ScaleY / 100;
    return QRectF(s.Left + px.left() * sx, s.Top + px.top() * sy, px.width() * sx,
                  px.height() * sy);
}

QRectF WordMm(const TWord& w) {
    return QRectF(QPointF(w.XMin, w.YMin) * MmPerPt, QPointF(w.XMax, w.YMax) * MmPerPt);
}

const std::vector<TFieldSpec>& FieldsOf(int kind) {
    return kind == 2 ? test::PlNarFields() : test::TransferFields();
}

// A value per field that names it ("Ж7" for the eighth field), one word within every width.
std::vector<std::string> Values(int kind) {
    std::vector<std::string> values;
    for (size_t i = 0; i < FieldsOf(kind).size(); ++i)
        values.push_back("Ж" + std::to_string(i));
    return values;
}

// Prints one order of the kind with the settings; returns the PDF's words.
std::vector<TWord> PrintOne(const TTempFolder& folder, int kind, const TSettings& s,
                            const std::map<std::string, std::string>& env,
                            std::string* errors = nullptr) {
    test::WriteBytes(
        folder.File("ZOREL.txt"),
        test::JobFileBytes(test::HeaderLine(kind, s.Left, s.Top, s.ScaleX, s.ScaleY, 1, 1),
                           test::LayoutLine(FieldsOf(kind)),
                           {test::DataLine(FieldsOf(kind), Values(kind))}));
    const std::string err =
        test::PrintThroughLibrary(folder.File("ZOREL.txt"), folder.File("out.pdf"), env);
    if (errors)
        *errors = err;
    if (!fs::exists(folder.File("out.pdf")))
        return {};
    return test::Words(folder.File("out.pdf"));
}

std::vector<std::string> Split(const QString& text) {
    std::vector<std::string> words;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
        words.push_back(word.toStdString());
    return words;
}

// The words of text stand one after another in the PDF, each within the rectangle.
bool FoundInside(const std::vector<TWord>& words, const QString& text, const QRectF& mm) {
    const std::vector<std::string> parts = Split(text);
    for (size_t i = 0; i + parts.size() <= words.size(); ++i) {
        bool all = true;
        for (size_t k = 0; k < parts.size() && all; ++k)
            all = words[i + k].Text == parts[k] && mm.contains(WordMm(words[i + k]).center());
        if (all)
            return true;
    }
    return false;
}

bool Contains(const std::vector<TWord>& words, const std::string& text) {
    for (const TWord& w : words)
        if (w.Text == text)
            return true;
    return false;
}

// Every value inside its box, the only words that are values.
void ExpectValuesInTheirBoxes(const std::vector<TWord>& words, int kind, const TSettings& s,
                              const std::string& reason) {
    const std::vector<std::string> values = Values(kind);
    for (size_t i = 0; i < values.size(); ++i) {
        const QString field = QString::fromStdString(FieldsOf(kind)[i].Name);
        const QRectF box =
            ToMm(paperforms::FindBox(paperforms::PaperFormOfJobCode(kind)->Kind, field)->Rect(), s)
                .adjusted(-0.3, -0.3, 0.3, 0.3);
        int found = 0;
        for (const TWord& w : words)
            if (w.Text == values[i]) {
                ++found;
                EXPECT_TRUE(box.contains(WordMm(w)))
                    << reason << ": " << values[i] << " outside " << field.toStdString();
            }
        EXPECT_EQ(found, 1) << reason << ": " << values[i];
    }
}

// The colour of the rendered page at a point of the form (picture pixels), at 100 dpi.
QColor ColourAt(const std::string& pdf, const QPointF& px, const TSettings& s) {
    const std::string prefix = pdf + "-page";
    test::RunCommand("pdftoppm -r 100 -png -singlefile '" + pdf + "' '" + prefix + "'");
    const QImage page(QString::fromStdString(prefix + ".png"));
    const QPointF mm = ToMm(QRectF(px, QSizeF(0, 0)), s).topLeft();
    return page.isNull() ? QColor() : page.pixelColor((mm * 100 / 25.4).toPoint());
}

struct TPlainCase {
    int Kind;
    TSettings Settings;
    const char* Title; // the title band's first line
    const char* Reason;
};

class TovrakPlainPaperTest : public ::testing::TestWithParam<TPlainCase> {};

TEST_P(TovrakPlainPaperTest, DrawsTheWholeFormWithEveryValueInItsBox) {
    const TPlainCase c = GetParam();
    TTempFolder folder;
    std::string errors;
    const std::vector<TWord> words =
        PrintOne(folder, c.Kind, c.Settings, {{"TOVRAK_FORM", "plain"}}, &errors);
    ASSERT_FALSE(words.empty()) << c.Reason << "\n" << errors;
    EXPECT_EQ(words.back().Page, 0) << c.Reason << ": one page";
    ExpectValuesInTheirBoxes(words, c.Kind, c.Settings, c.Reason);

    // Every text of the form (captions, the title's lines, the header's labels) where the
    // picture has it.
    const paperforms::TPaperFormLayout layout =
        paperforms::PaperFormLayout(paperforms::PaperFormOfJobCode(c.Kind)->Kind);
    std::vector<paperforms::TText> texts;
    for (const paperforms::TLayoutCell& cell : layout.Cells)
        texts.insert(texts.end(), cell.Texts.begin(), cell.Texts.end());
    for (const paperforms::THeaderLine& line : layout.Header)
        texts.push_back(line.Label);
    for (const paperforms::TText& text : texts) {
        const QRectF mm =
            ToMm(paperforms::TextRect(text), c.Settings).adjusted(-0.5, -0.5, 0.5, 0.5);
        EXPECT_TRUE(FoundInside(words, text.Text, mm))
            << c.Reason << ": \"" << text.Text.toStdString() << "\"";
    }
    EXPECT_TRUE(Contains(words, "Получател")) << c.Reason;
    EXPECT_TRUE(FoundInside(words, QString::fromUtf8(c.Title), QRectF(0, 0, 210, 297))) << c.Reason;

    // Vectors, not the picture; the IBAN row tinted.
    const std::string pdf = folder.File("out.pdf");
    EXPECT_EQ(test::RunCommand("pdfimages -list '" + pdf + "' | tail -n +3"), "") << c.Reason;
    for (const paperforms::TLayoutCell& cell : layout.Cells) {
        if (!cell.Box || cell.Box->Field != std::string("f5"))
            continue;
        const QColor tint =
            ColourAt(pdf, QPointF(cell.Frame.right() - 6, cell.Frame.top() + 4), c.Settings);
        EXPECT_GT(tint.blue() - tint.red(), 30) << c.Reason << ": " << tint.name().toStdString();
    }
    std::printf("%s: plain-paper PDF of one order %lld bytes\n", c.Reason,
                static_cast<long long>(fs::file_size(pdf)));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TovrakPlainPaperTest,
    ::testing::Values(
        TPlainCase{2, {5, 5, 85, 85}, "ПЛАТЕЖНО НАРЕЖДАНЕ / ВНОСНА БЕЛЕЖКА", "budget, initial"},
        TPlainCase{1, {5, 5, 85, 85}, "ПЛАТЕЖНО НАРЕЖДАНЕ", "credit transfer, initial"},
        TPlainCase{3, {12, 30, 100, 70}, "НАРЕЖДАНЕ", "direct debit, own offsets and scales"},
        TPlainCase{2,
                   {0, 0, 120, 110},
                   "ПЛАТЕЖНО НАРЕЖДАНЕ / ВНОСНА БЕЛЕЖКА",
                   "budget, stretched beyond 100 %"}),
    [](const auto& info) { return "Row" + std::to_string(info.index); });

// A budget order that leaves the document and the period empty is drawn on the current form,
// without those rows; one that holds any of them keeps the previous form with its values.
TEST(TovrakPlainEditionTest, TheDocumentAndPeriodRowsOnlyWhenTheOrderHoldsThem) {
    const struct {
        const char* Field; // the dropped field given a value, nullptr for none
        bool Previous;
        const char* Reason;
    } cases[] = {{nullptr, false, "a current order"},
                 {"f15", true, "an old order with its period"},
                 {"f13", true, "an old order with its document"}};
    const TSettings s{5, 5, 85, 85};
    for (const auto& c : cases) {
        std::vector<std::string> values = Values(2);
        for (size_t i = 0; i < values.size(); ++i) {
            const std::string& name = test::PlNarFields()[i].Name;
            if ((name == "f13" || name == "f14" || name == "f15" || name == "f16") &&
                (!c.Field || name != c.Field))
                values[i].clear();
        }
        TTempFolder folder;
        test::WriteBytes(
            folder.File("ZOREL.txt"),
            test::JobFileBytes(test::HeaderLine(2, s.Left, s.Top, s.ScaleX, s.ScaleY, 1, 1),
                               test::LayoutLine(test::PlNarFields()),
                               {test::DataLine(test::PlNarFields(), values)}));
        const std::string errors = test::PrintThroughLibrary(
            folder.File("ZOREL.txt"), folder.File("out.pdf"), {{"TOVRAK_FORM", "plain"}});
        ASSERT_TRUE(fs::exists(folder.File("out.pdf"))) << c.Reason << "\n" << errors;
        const std::vector<TWord> words = test::Words(folder.File("out.pdf"));
        EXPECT_EQ(Contains(words, "Период,"), c.Previous) << c.Reason;
        EXPECT_EQ(Contains(words, "документа,"), c.Previous) << c.Reason;
        EXPECT_TRUE(Contains(words, "Словом")) << c.Reason;
        EXPECT_TRUE(FoundInside(words, QStringLiteral("Задължено лице"), QRectF(0, 0, 210, 297)))
            << c.Reason;
        if (c.Field) {
            const QRectF box = ToMm(paperforms::FindBox(TOrderKind::PlNarData, c.Field)->Rect(), s)
                                   .adjusted(-0.3, -0.3, 0.3, 0.3);
            const std::string value = "Ж" + std::string(c.Field).substr(1); // Values(): Ж + index
            EXPECT_TRUE(FoundInside(words, QString::fromStdString(value), box)) << c.Reason;
        }
    }
}

// Onto pre-printed forms nothing of the form is printed: the default, the remembered way, or the
// environment's choice over a remembered plain paper.
TEST(TovrakFormChoiceTest, PreprintedFormsGetTheValuesAndNoCaption) {
    const std::string ini = test::ConfigFolder() + "/Tovrak.ini";
    const struct {
        const char* Remembered; // the settings file's Form, or nullptr for no file
        const char* Variable;   // TOVRAK_FORM, or nullptr
        bool Plain;
        const char* Reason;
    } cases[] = {
        {nullptr, nullptr, false, "no settings: onto pre-printed forms"},
        {"preprinted", nullptr, false, "remembered pre-printed"},
        {"plain", nullptr, true, "remembered plain paper"},
        {"plain", "preprinted", false, "the environment over the remembered way"},
        {"preprinted", "plain", true, "the environment over the remembered way"},
    };
    const TSettings s{5, 5, 85, 85};
    for (const auto& c : cases) {
        fs::remove(ini);
        if (c.Remembered) {
            fs::create_directories(test::ConfigFolder());
            test::WriteBytes(ini, std::string("[Tovrak]\nForm=") + c.Remembered + "\n");
        }
        std::map<std::string, std::string> env;
        if (c.Variable)
            env["TOVRAK_FORM"] = c.Variable;
        TTempFolder folder;
        const std::vector<TWord> words = PrintOne(folder, 1, s, env);
        ExpectValuesInTheirBoxes(words, 1, s, c.Reason);
        EXPECT_EQ(Contains(words, "Получател"), c.Plain) << c.Reason;
        EXPECT_EQ(Contains(words, "ПЛАТЕЖНО"), c.Plain) << c.Reason;
        if (!c.Plain) {
            EXPECT_EQ(words.size(), FieldsOf(1).size()) << c.Reason << ": nothing but values";
        }
    }
    fs::remove(ini);
}

TEST(TovrakFormChoiceTest, AnUnknownChoicePrintsNothing) {
    TTempFolder folder;
    std::string errors;
    PrintOne(folder, 2, {5, 5, 85, 85}, {{"TOVRAK_FORM", "blank"}}, &errors);
    EXPECT_FALSE(fs::exists(folder.File("out.pdf")));
    EXPECT_NE(errors.find("TOVRAK_FORM"), std::string::npos) << errors;
}

// The amount in words is printed on plain paper too, right of the caption "Словом".
TEST(TovrakFormChoiceTest, TheAmountInWordsStandsBesideItsCaption) {
    std::vector<std::string> values(test::PlNarFields().size());
    values[9] = "BGN";
    values[10] = "2,01";
    TTempFolder folder;
    test::WriteBytes(folder.File("ZOREL.txt"),
                     test::JobFileBytes(test::HeaderLine(2, 5, 5, 85, 85, 1, 1),
                                        test::LayoutLine(test::PlNarFields()),
                                        {test::DataLine(test::PlNarFields(), values)}));
    test::PrintThroughLibrary(folder.File("ZOREL.txt"), folder.File("out.pdf"),
                              {{"TOVRAK_FORM", "plain"}});
    const std::vector<TWord> words = test::Words(folder.File("out.pdf"));
    const TSettings s{5, 5, 85, 85};
    const QRectF box = ToMm(paperforms::PaperForm(TOrderKind::PlNarData).WordsBox->Rect(), s)
                           .adjusted(-0.3, -0.3, 0.3, 0.3);
    EXPECT_TRUE(FoundInside(words, "два лева и 01 стотинка", box));
    EXPECT_TRUE(FoundInside(words, "Словом", ToMm(QRectF(0, 229, 42, 36), s)));
}

} // namespace
} // namespace tovrak
