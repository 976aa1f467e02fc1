// The layout of the paper-form pictures: every field in a framed box of its own, every caption
// readable beside the edit boxes, never under one.
#include "libs/paperforms/PaperFormLayout.h"

#include <QFontInfo>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace paperforms;

const TOrderKind Kinds[] = {TOrderKind::PlNarData, TOrderKind::KrPrevData, TOrderKind::DirDebData};

QRect Inside(const QRect& frame) {
    return frame.adjusted(1, 1, -1, -1);
}

std::string Name(TOrderKind kind) {
    return QString::fromLatin1(PaperForm(kind).PictureName).toStdString();
}

TEST(PaperFormLayout, PutsEveryEditBoxInsideOneFramedBox) {
    for (TOrderKind kind : Kinds) {
        const TPaperFormLayout layout = PaperFormLayout(kind);
        for (const TBox& box : PaperForm(kind).Boxes) {
            int cells = 0, lines = 0;
            for (const TLayoutCell& cell : layout.Cells)
                if (cell.Box == &box) {
                    ++cells;
                    EXPECT_EQ(cell.Kind, TCellKind::ckField);
                    EXPECT_TRUE(Inside(cell.Frame).contains(box.Rect()))
                        << Name(kind) << " " << box.Field;
                }
            for (const THeaderLine& line : layout.Header)
                if (line.Box == &box) {
                    ++lines;
                    EXPECT_EQ(line.Line.y1(), box.Top + box.Height)
                        << "the line runs under the box";
                    EXPECT_LE(line.Line.x1(), box.Left);
                    EXPECT_GE(line.Line.x2(), box.Left + box.Width - 1);
                }
            EXPECT_EQ(cells + lines, 1)
                << Name(kind) << " " << box.Field << ": in exactly one box or on one header line";
        }
    }
}

TEST(PaperFormLayout, KeepsFramedBoxesApartAndInsideTheForm) {
    for (TOrderKind kind : Kinds) {
        const TPaperFormLayout layout = PaperFormLayout(kind);
        const QRect area(QPoint(0, 0), layout.Size);
        for (size_t i = 0; i < layout.Cells.size(); ++i) {
            EXPECT_TRUE(area.contains(layout.Cells[i].Frame)) << Name(kind) << " cell " << i;
            for (size_t j = i + 1; j < layout.Cells.size(); ++j)
                EXPECT_FALSE(
                    Inside(layout.Cells[i].Frame).intersects(Inside(layout.Cells[j].Frame)))
                    << Name(kind) << " cells " << i << " and " << j
                    << " share at most a frame line";
        }
    }
}

TEST(PaperFormLayout, LeavesEveryCaptionUncoveredByTheEditBoxes) {
    for (TOrderKind kind : Kinds) {
        const TPaperFormLayout layout = PaperFormLayout(kind);
        std::vector<std::pair<TText, QRect>> texts; // each text with the area it must stay in
        for (const TLayoutCell& cell : layout.Cells)
            for (const TText& text : cell.Texts)
                texts.push_back({text, Inside(cell.Frame)});
        for (const THeaderLine& line : layout.Header)
            texts.push_back({line.Label, QRect(QPoint(0, 0), layout.Size)});
        for (const auto& [text, area] : texts) {
            const QRect r = TextRect(text);
            const std::string what = Name(kind) + " \"" + text.Text.toStdString() + "\"";
            EXPECT_FALSE(text.Text.isEmpty()) << what;
            EXPECT_TRUE(area.contains(r)) << what << " stays in its box";
            for (const TBox& box : PaperForm(kind).Boxes)
                EXPECT_FALSE(r.intersects(box.Rect()))
                    << what << " under the edit box " << box.Field;
        }
    }
}

TEST(PaperFormLayout, PutsTheAmountInWordsInTheBoxCaptionedSlovom) {
    const TPaperFormLayout layout = PaperFormLayout(TOrderKind::PlNarData);
    const TBox* words = PaperForm(TOrderKind::PlNarData).WordsBox;
    ASSERT_NE(words, nullptr);
    int cells = 0;
    for (const TLayoutCell& cell : layout.Cells) {
        if (cell.Kind != TCellKind::ckText || cell.Texts.empty() ||
            cell.Texts[0].Text != QStringLiteral("Словом"))
            continue;
        ++cells;
        EXPECT_TRUE(Inside(cell.Frame).contains(words->Rect()));
        EXPECT_FALSE(TextRect(cell.Texts[0]).intersects(words->Rect())) << "caption uncovered";
    }
    EXPECT_EQ(cells, 1);
    for (TOrderKind kind : {TOrderKind::KrPrevData, TOrderKind::DirDebData})
        EXPECT_EQ(PaperForm(kind).WordsBox, nullptr) << "the transfer forms have no such box";
}

TEST(PaperFormLayout, WritesInTheFreeFonts) {
    const TPaperFormLayout layout = PaperFormLayout(TOrderKind::PlNarData);
    for (const TLayoutCell& cell : layout.Cells)
        for (const TText& text : cell.Texts) {
            const QString family = QFontInfo(text.Font).family();
            EXPECT_TRUE(family == "Liberation Sans" || family == "DejaVu Sans")
                << family.toStdString();
        }
}

// The current budget form has no document and no period; every other box stays where it was, so
// that one picture and one boxes table serve both editions.
TEST(PaperFormLayout, TheCurrentEditionLeavesOutOnlyTheDroppedRows) {
    const auto captions = [](const TPaperFormLayout& layout) {
        QStringList all;
        for (const TLayoutCell& cell : layout.Cells)
            for (const TText& text : cell.Texts)
                all << text.Text;
        return all;
    };
    for (TOrderKind kind : Kinds) {
        const TPaperFormLayout previous = PaperFormLayout(kind, TFormEdition::fePrevious);
        const TPaperFormLayout current = PaperFormLayout(kind, TFormEdition::feCurrent);
        const bool budget = kind == TOrderKind::PlNarData;
        EXPECT_EQ(PaperForm(kind).DroppedFields.size(), budget ? 4u : 0u) << Name(kind);
        for (const TLayoutCell& cell : previous.Cells) {
            // The period's heading goes with its two boxes.
            bool dropped = !cell.Texts.empty() &&
                           cell.Texts[0].Text == QStringLiteral("Период, за който се плаща");
            for (const char* field : PaperForm(kind).DroppedFields)
                dropped = dropped || (cell.Box && qstrcmp(cell.Box->Field, field) == 0);
            const auto kept =
                std::find_if(current.Cells.begin(), current.Cells.end(), [&](const TLayoutCell& c) {
                    return c.Frame == cell.Frame && c.Box == cell.Box;
                });
            EXPECT_EQ(kept != current.Cells.end(), !dropped)
                << Name(kind) << ": " << (cell.Box ? cell.Box->Field : "text cell");
        }
        const QStringList texts = captions(current);
        EXPECT_FALSE(texts.contains(QStringLiteral("Период, за който се плаща")));
        EXPECT_FALSE(texts.contains(QStringLiteral("Вид и номер на документа, по който се плаща")));
        EXPECT_EQ(captions(previous).contains(QStringLiteral("Период, за който се плаща")), budget);
        EXPECT_EQ(current.Cells.size() + (budget ? 5 : 0), previous.Cells.size()) << Name(kind);
    }
}

TEST(PaperFormLayout, AnOrderHoldingADroppedFieldTakesThePreviousEdition) {
    const TPaperForm& form = PaperForm(TOrderKind::PlNarData);
    const struct {
        const char* Field; // the one dropped field that holds a value; nullptr for none
        const char* Value;
        TFormEdition Edition;
    } cases[] = {{nullptr, "", TFormEdition::feCurrent},
                 {"f13", "   ", TFormEdition::feCurrent},
                 {"f13", "Декл. 1", TFormEdition::fePrevious},
                 {"f16", "31122023", TFormEdition::fePrevious},
                 {"f12", "не е отпаднало", TFormEdition::feCurrent}};
    for (const auto& c : cases) {
        const auto valueOf = [&](const char* field) {
            return c.Field && qstrcmp(field, c.Field) == 0 ? QString::fromUtf8(c.Value) : QString();
        };
        EXPECT_EQ(EditionOf(form, valueOf), c.Edition) << (c.Field ? c.Field : "none");
    }
}

} // namespace
