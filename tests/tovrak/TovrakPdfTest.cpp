// The library as the program uses it: loaded with dlopen, called with a job file, unloaded.
// With TOVRAK_PDF set it writes the sheets to a PDF file, read back here with poppler's
// pdftotext: every value of every order on the right page, inside its box on the paper form.
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

#include <QCoreApplication>

#include "libs/paperforms/PaperForms.h"
#include "tests/tovrak/JobFile.h"
#include "tests/tovrak/PdfReadBack.h"

namespace tovrak {
namespace {

namespace fs = std::filesystem;
using test::Count;
using test::Pages;
using test::PrintThroughLibrary;
using test::TFieldSpec;
using test::TTempFolder;
using test::TWord;
using test::Words;

// A value that fills its whole print width and names its order and field: two code letters,
// then "Ш" (never a code letter) up to the width, so no value is part of another.
const char* const CodeLetters[] = {"А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "К",
                                   "Л", "М", "Н", "П", "Р", "С", "Т", "У", "Ф", "Я"};

std::string Token(int order, int field, int width) {
    std::string value =
        std::string(CodeLetters[order % 20]) + CodeLetters[field % 20] + std::to_string(field / 20);
    for (int n = 3; n < width; ++n)
        value += "Ш";
    return value;
}

std::vector<std::vector<std::string>> TokenOrders(const std::vector<TFieldSpec>& fields,
                                                  int orders) {
    std::vector<std::vector<std::string>> values(static_cast<size_t>(orders));
    for (int o = 0; o < orders; ++o)
        for (size_t i = 0; i < fields.size(); ++i)
            values[size_t(o)].push_back(Token(o, int(i), fields[i].Width));
    return values;
}

struct TPdfCase {
    int Kind, Orders, Copies, PerSheet, Pages;
    int Left, Top, ScaleX, ScaleY;
    const char* Reason;
};

class TovrakPdfTest : public ::testing::TestWithParam<TPdfCase> {};

TEST_P(TovrakPdfTest, EveryValueOnItsPageInsideItsBox) {
    const TPdfCase c = GetParam();
    const std::vector<TFieldSpec>& fields =
        c.Kind == 2 ? test::PlNarFields() : test::TransferFields();
    const auto orders = TokenOrders(fields, c.Orders);
    std::vector<std::string> dataLines;
    for (const auto& values : orders)
        dataLines.push_back(test::DataLine(fields, values));
    ASSERT_EQ(dataLines[0].size(), c.Kind == 2 ? 462u : 362u);
    TTempFolder folder;
    test::WriteBytes(folder.File("ZOREL.txt"),
                     test::JobFileBytes(test::HeaderLine(c.Kind, c.Left, c.Top, c.ScaleX, c.ScaleY,
                                                         c.Copies, c.PerSheet),
                                        test::LayoutLine(fields), dataLines));
    const std::string pdf = folder.File("out.pdf");
    const std::string errors = PrintThroughLibrary(folder.File("ZOREL.txt"), pdf);
    ASSERT_TRUE(fs::exists(pdf)) << c.Reason << "\n" << errors;

    // The form's picture belongs to the preview only.
    const std::string images = test::RunCommand("pdfimages -list '" + pdf + "' | tail -n +3");
    EXPECT_EQ(images, "") << c.Reason << ": the PDF holds images";

    // Text: each order's values on the pages of its copies, once per copy.
    const std::vector<std::string> pages = Pages(pdf);
    ASSERT_EQ(int(pages.size()), c.Pages) << c.Reason;
    std::map<std::pair<int, int>, int> copiesOnPage; // (page, order) -> copies
    std::map<std::pair<int, int>, std::vector<int>> slotsOnPage;
    for (int f = 0; f < c.Orders * c.Copies; ++f) {
        ++copiesOnPage[{f / c.PerSheet, f / c.Copies}];
        slotsOnPage[{f / c.PerSheet, f / c.Copies}].push_back(f % c.PerSheet);
    }
    for (int p = 0; p < c.Pages; ++p) {
        for (int o = 0; o < c.Orders; ++o) {
            const int copies = copiesOnPage[std::make_pair(p, o)];
            for (const std::string& value : orders[size_t(o)])
                EXPECT_EQ(Count(pages[size_t(p)], value), copies)
                    << c.Reason << ": page " << p << " order " << o << " value " << value;
        }
    }

    // Geometry: every value lies inside its box, computed here from the mapping of the header
    // (0.25 mm per picture pixel at 100 %, forms stacked at their scaled height).
    const auto kind = paperforms::PaperFormOfJobCode(c.Kind)->Kind;
    const double mmPerPt = 25.4 / 72, tolerance = 0.3;
    const double sx = 0.25 * c.ScaleX / 100, sy = 0.25 * c.ScaleY / 100;
    const double formHeight = paperforms::PaperForm(kind).Height * sy;
    std::map<std::string, std::pair<int, int>> byToken; // value -> (order, field)
    for (int o = 0; o < c.Orders; ++o)
        for (size_t i = 0; i < fields.size(); ++i)
            byToken[orders[size_t(o)][i]] = {o, int(i)};
    int placed = 0;
    for (const TWord& word : Words(pdf)) {
        const auto found = byToken.find(word.Text);
        ASSERT_NE(found, byToken.end()) << "unexpected text " << word.Text;
        const auto [order, field] = found->second;
        const QRect box =
            paperforms::FindBox(kind, QString::fromStdString(fields[size_t(field)].Name))->Rect();
        bool inside = false;
        for (int slot : slotsOnPage[{word.Page, order}]) {
            const double left = c.Left + box.left() * sx,
                         right = c.Left + (box.left() + box.width()) * sx;
            const double top = c.Top + slot * formHeight + box.top() * sy;
            const double bottom = top + box.height() * sy;
            inside |= word.XMin * mmPerPt >= left - tolerance &&
                      word.XMax * mmPerPt <= right + tolerance &&
                      word.YMin * mmPerPt >= top - tolerance &&
                      word.YMax * mmPerPt <= bottom + tolerance;
        }
        EXPECT_TRUE(inside) << c.Reason << ": " << word.Text << " on page " << word.Page << " at "
                            << word.XMin * mmPerPt << "," << word.YMin * mmPerPt << " - "
                            << word.XMax * mmPerPt << "," << word.YMax * mmPerPt << " mm";
        ++placed;
    }
    EXPECT_EQ(placed, c.Orders * c.Copies * int(fields.size())) << c.Reason;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TovrakPdfTest,
    ::testing::Values(
        TPdfCase{2, 3, 2, 2, 3, 5, 5, 85, 85, "budget, initial settings: one order per sheet"},
        TPdfCase{1, 3, 2, 2, 3, 5, 5, 85, 85, "credit transfer, initial settings"},
        TPdfCase{3, 3, 1, 2, 2, 5, 5, 85, 85, "direct debit, one copy: last sheet half full"},
        TPdfCase{1, 2, 3, 1, 6, 12, 30, 100, 70, "one form per sheet, own offsets and scales"},
        TPdfCase{3, 1, 1, 3, 1, 0, 0, 90, 100, "three places, one form"}),
    [](const auto& info) { return "Row" + std::to_string(info.index); });

// No order is ever left out: for a table of settings (N = 1 to 6 forms to a sheet, scales from
// 50 to 150 %, each kind) the PDF holds orders x copies forms, each whole on an A4 page. Settings
// that would put a form off the sheet are refused, naming the setting and the value that fits
// (worked out here from the forms' sizes); printed with that value, every form is there again.
TEST(TovrakPdfOrderTest, EveryOrderIsPrintedOrTheSettingsAreRefused) {
    const int scales[] = {50, 75, 100, 125, 150};
    const int orders = 4, copies = 2, forms = orders * copies, top = 5, left = 5;
    const char* const names[] = {"ПЪРВИ", "ВТОРИ", "ТРЕТИ", "ЧЕТВЪРТИ"};
    for (int kind : {1, 2, 3}) {
        const std::vector<TFieldSpec>& fields =
            kind == 2 ? test::PlNarFields() : test::TransferFields();
        std::vector<std::string> dataLines;
        for (const char* name : names) {
            std::vector<std::string> values(fields.size());
            values[4] = std::string("ПОЛУЧАТЕЛ") + name; // f4 / F4
            values[kind == 2 ? 10 : 9] = "100";
            values[kind == 2 ? 9 : 8] = "EUR";
            dataLines.push_back(test::DataLine(fields, values));
        }
        const double heightPx = kind == 2 ? 611 : 421;
        for (int perSheet = 1; perSheet <= 6; ++perSheet) {
            int scaleX = scales[(perSheet + kind) % 5], scaleY = scales[(perSheet + 2 * kind) % 5];
            int n = perSheet;
            const std::string reason = "kind " + std::to_string(kind) +
                                       ", N = " + std::to_string(n) + ", scales " +
                                       std::to_string(scaleX) + " / " + std::to_string(scaleY);
            TTempFolder folder;
            const std::string pdf = folder.File("out.pdf");
            const auto print = [&] {
                fs::remove(pdf);
                test::WriteBytes(
                    folder.File("ZOREL.txt"),
                    test::JobFileBytes(test::HeaderLine(kind, left, top, scaleX, scaleY, copies, n),
                                       test::LayoutLine(fields), dataLines));
                return PrintThroughLibrary(folder.File("ZOREL.txt"), pdf);
            };
            std::string errors = print();
            // Worked out by hand: 160 mm wide and heightPx / 4 mm high at 100 %.
            const int widestX = int((210.0 - left) * 100 / 160 + 1e-9);
            if (scaleX > widestX) {
                ASSERT_FALSE(fs::exists(pdf)) << reason;
                EXPECT_NE(errors.find("Мащаб X: най-много " + std::to_string(widestX) + " %"),
                          std::string::npos)
                    << reason << ": " << errors;
                scaleX = widestX;
                errors = print();
            }
            const int fit = int((297.0 - top) / (heightPx * 0.25 * scaleY / 100) + 1e-9);
            ASSERT_GE(fit, 1) << reason;
            if (n > fit) {
                ASSERT_FALSE(fs::exists(pdf)) << reason;
                EXPECT_NE(errors.find("На стр.: най-много " + std::to_string(fit) +
                                      (fit == 1 ? " бланка" : " бланки") + " с тези мащаби"),
                          std::string::npos)
                    << reason << ": " << errors;
                n = fit;
                errors = print();
            }
            ASSERT_TRUE(fs::exists(pdf)) << reason << ": " << errors;
            const std::vector<std::string> pages = Pages(pdf);
            EXPECT_EQ(int(pages.size()), (forms + n - 1) / n) << reason;
            int printed = 0;
            for (const TWord& word : Words(pdf)) {
                if (word.Text.rfind("ПОЛУЧАТЕЛ", 0) != 0)
                    continue;
                ++printed;
                EXPECT_GE(word.XMin, 0) << reason;
                EXPECT_GE(word.YMin, 0) << reason;
                EXPECT_LE(word.XMax, 595.3) << reason << ": " << word.Text << " off the page";
                EXPECT_LE(word.YMax, 841.9) << reason << ": " << word.Text << " off the page";
            }
            EXPECT_EQ(printed, forms) << reason << ": forms printed = orders x copies";
            for (int o = 0; o < orders; ++o) {
                int copiesFound = 0;
                for (const std::string& page : pages)
                    copiesFound += Count(page, std::string("ПОЛУЧАТЕЛ") + names[o]);
                EXPECT_EQ(copiesFound, copies) << reason << ": order " << o;
            }
        }
    }
}

TEST(TovrakPdfOrderTest, RealisticBudgetOrderReadsBackWordForWord) {
    std::vector<std::string> values(test::PlNarFields().size());
    values[0] = "ОББ АД";
    values[1] = "клон Център";
    values[2] = "ул. Борисова 5";
    values[3] = "15 септември 2024";
    values[4] = "Община Русе";
    values[5] = "BG80BNBG96611020345678";
    values[10] = "1234,5";
    values[11] = "Данък върху недвижимите имоти";
    values[26] = "150924";
    TTempFolder folder;
    test::WriteBytes(folder.File("ZOREL.txt"),
                     test::JobFileBytes(test::HeaderLine(2, 5, 5, 85, 85, 1, 2),
                                        test::LayoutLine(test::PlNarFields()),
                                        {test::DataLine(test::PlNarFields(), values)}));
    const fs::path oldFolder = fs::current_path();
    fs::current_path(folder.File(""));
    const std::string errors = PrintThroughLibrary("ZOREL.txt", folder.File("out.pdf"));
    fs::current_path(oldFolder);
    const std::vector<std::string> pages = Pages(folder.File("out.pdf"));
    ASSERT_EQ(pages.size(), 1u) << errors;
    for (const std::string& value : values) {
        if (!value.empty()) {
            EXPECT_EQ(Count(pages[0], value), 1) << value << "\n" << pages[0];
        }
    }
}

// The amount in words stands in the box under the currency and amount, whole: shrunk on one
// line, or wrapped to a second line when that is not enough, no word cut.
TEST(TovrakPdfOrderTest, TheAmountInWordsFillsItsBox) {
    const struct {
        const char* Amount;
        const char* Digits; // as printed
        const char* Currency;
        const char* Words;
        int Lines;
    } cases[] = {
        {"1234,5", "1234,50", "EUR", "хиляда двеста тридесет и четири евро и 50 евроцента", 1},
        {"2,01", "2,01", "BGN", "два лева и 01 стотинка", 1},
        {"777777777,77", "777777777,77", "BGN",
         "седемстотин седемдесет и седем милиона седемстотин седемдесет и седем хиляди "
         "седемстотин седемдесет и седем лева и 77 стотинки",
         2},
    };
    const paperforms::TPaperForm& form = paperforms::PaperForm(paperforms::TOrderKind::PlNarData);
    ASSERT_NE(form.WordsBox, nullptr);
    const double mmPerPt = 25.4 / 72, tolerance = 0.3, s = 0.25 * 85 / 100;
    const QRect box = form.WordsBox->Rect();
    for (const auto& c : cases) {
        std::vector<std::string> values(test::PlNarFields().size());
        values[9] = c.Currency;
        values[10] = c.Amount;
        TTempFolder folder;
        test::WriteBytes(folder.File("ZOREL.txt"),
                         test::JobFileBytes(test::HeaderLine(2, 5, 5, 85, 85, 1, 1),
                                            test::LayoutLine(test::PlNarFields()),
                                            {test::DataLine(test::PlNarFields(), values)}));
        const std::string pdf = folder.File("out.pdf");
        const std::string errors = PrintThroughLibrary(folder.File("ZOREL.txt"), pdf);
        ASSERT_TRUE(fs::exists(pdf)) << errors;
        std::string text;
        std::vector<double> lineTops;
        for (const TWord& word : Words(pdf)) {
            if (word.Text == c.Digits || word.Text == c.Currency)
                continue;
            EXPECT_GE(word.XMin * mmPerPt, 5 + box.left() * s - tolerance) << word.Text;
            EXPECT_LE(word.XMax * mmPerPt, 5 + (box.left() + box.width()) * s + tolerance)
                << word.Text;
            EXPECT_GE(word.YMin * mmPerPt, 5 + box.top() * s - tolerance) << word.Text;
            EXPECT_LE(word.YMax * mmPerPt, 5 + (box.top() + box.height()) * s + tolerance)
                << word.Text;
            if (lineTops.empty() || word.YMin > lineTops.back() + 1)
                lineTops.push_back(word.YMin);
            text += (text.empty() ? "" : " ") + word.Text;
        }
        EXPECT_EQ(text, c.Words);
        EXPECT_EQ(int(lineTops.size()), c.Lines) << c.Words;
    }
}

TEST(TovrakPdfFaultTest, FaultyJobGoesToStderrAndWritesNoPdf) {
    struct {
        std::string Bytes;
        const char* MessagePart;
        const char* Reason;
    } const cases[] = {
        {test::JobFileBytes("9;5;5;85;85;2;2;", "F0(1,17);", {std::string(18, ' ')}),
         "непознат вид", "unknown kind"},
        {test::JobFileBytes("1;5;5;85;85;2;2;", "F0(1,17);F99(19,3);", {std::string(22, ' ')}),
         "F99", "field without a box on the form"},
        {"", "първи ред", "empty file"},
        {test::JobFileBytes("1;5;5;85;85;1000000000;1;", "F0(1,17);", {std::string(18, ' ')}),
         "най-много са 100000", "a billion copies"},
        {test::JobFileBytes("1;300;5;85;85;1;1;", "F0(1,17);", {std::string(18, ' ')}),
         "\"Отляво\" 300", "left of the sheet's width"},
        {test::JobFileBytes("1;5;400;85;85;1;1;", "F0(1,17);", {std::string(18, ' ')}),
         "\"Отгоре\" 400", "below the sheet"},
        {test::JobFileBytes("1;-500;5;85;85;1;1;", "F0(1,17);", {std::string(18, ' ')}),
         "\"Отляво\" -500", "left of the sheet"},
        {test::JobFileBytes("1;5;5;100000;85;1;1;", "F0(1,17);", {std::string(18, ' ')}),
         "\"Мащаб X\" 100000", "stretched off the sheet"},
    };
    for (const auto& c : cases) {
        TTempFolder folder;
        test::WriteBytes(folder.File("ZOREL.txt"), c.Bytes);
        const std::string errors =
            PrintThroughLibrary(folder.File("ZOREL.txt"), folder.File("out.pdf"));
        EXPECT_FALSE(fs::exists(folder.File("out.pdf"))) << c.Reason;
        EXPECT_NE(errors.find(c.MessagePart), std::string::npos) << c.Reason << ": " << errors;
        EXPECT_NE(errors.find("ZOREL.txt"), std::string::npos) << c.Reason << ": " << errors;
    }
    TTempFolder folder;
    const std::string errors =
        PrintThroughLibrary(folder.File("ZOREL.txt"), folder.File("out.pdf"));
    EXPECT_NE(errors.find("не съществува"), std::string::npos) << "missing file: " << errors;
}

// The job file and the library's settings file are read only when they are regular files: a
// named pipe (which no one writes), a device or a folder is refused at once with its name.
TEST(TovrakPdfFaultTest, OnlyRegularFilesAreRead) {
    TTempFolder folder;
    const std::string fifo = folder.File("ZOREL.txt");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder.File("folder.txt"));
    const struct {
        std::string Job;
        const char* MessagePart;
    } jobs[] = {
        {fifo, "именуван канал (FIFO)"},
        {folder.File("folder.txt"), "папка"},
        {"/dev/zero", "устройство"},
    };
    for (const auto& job : jobs) {
        const std::string errors = PrintThroughLibrary(job.Job, folder.File("out.pdf"));
        EXPECT_FALSE(fs::exists(folder.File("out.pdf"))) << job.Job;
        EXPECT_NE(errors.find(job.MessagePart), std::string::npos) << job.Job << ": " << errors;
        EXPECT_NE(errors.find(job.Job), std::string::npos) << job.Job << ": " << errors;
    }

    const std::string settings = test::ConfigFolder() + "/Tovrak.ini";
    fs::create_directories(test::ConfigFolder());
    fs::remove(settings);
    ASSERT_EQ(mkfifo(settings.c_str(), 0600), 0);
    const std::string good = folder.File("good.txt");
    test::WriteBytes(good, test::JobFileBytes("1;5;5;85;85;1;1;", "F0(1,17);",
                                              {test::DataLine({{"F0", 17}}, {"ОББ АД"})}));
    std::string errors = PrintThroughLibrary(good, folder.File("out.pdf"));
    EXPECT_FALSE(fs::exists(folder.File("out.pdf")));
    EXPECT_NE(errors.find("Tovrak.ini"), std::string::npos) << errors;
    EXPECT_NE(errors.find("именуван канал (FIFO)"), std::string::npos) << errors;
    // The way of printing chosen in the environment needs no settings file.
    errors = PrintThroughLibrary(good, folder.File("out.pdf"), {{"TOVRAK_FORM", "preprinted"}});
    EXPECT_TRUE(fs::exists(folder.File("out.pdf"))) << errors;
    fs::remove(settings);
}

TEST(TovrakHostTest, HostWithoutGuiApplicationGetsAMessageAndNoPdf) {
    TTempFolder folder;
    test::WriteBytes(folder.File("ZOREL.txt"),
                     test::JobFileBytes("1;5;5;85;85;1;1;", "F0(1,17);",
                                        {test::DataLine({{"F0", 17}}, {"ОББ АД"})}));
    std::string errors;
    {
        static int argc = 1;
        static char name[] = "host";
        static char* argv[] = {name, nullptr};
        QCoreApplication host(argc, argv);
        errors = PrintThroughLibrary(folder.File("ZOREL.txt"), folder.File("out.pdf"));
    }
    EXPECT_FALSE(fs::exists(folder.File("out.pdf")));
    EXPECT_NE(errors.find("графично приложение"), std::string::npos) << errors;
}

TEST(TovrakLibraryTest, ExportsOnlyTheEntryPoint) {
    const std::string symbols = test::RunCommand(std::string("nm -D --defined-only '") +
                                                 TOVRAK_LIBRARY + "' | awk '{print $3}'");
    EXPECT_EQ(symbols, "PrintStandartTovrak\n");
}

} // namespace
} // namespace tovrak
