// The search bar: its parts and layout, the match methods and the three searches.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PopupMenu.h"
#include "tests/search/SearchFixture.h"

using zorel::test::PaymentRows;
using zorel::test::TSearchFixture;

namespace {

TEST(FindFirstNextAdvDefaults, PropertiesStartAsDeclared) {
    TFindFirstNextAdv bar;
    EXPECT_EQ(bar.size(), QSize(200, 24));
    EXPECT_EQ(bar.DbGrid(), nullptr);
    EXPECT_TRUE(bar.FlatButtons());
    EXPECT_EQ(bar.KindFind(), kfInCol);
    EXPECT_EQ(bar.PopupMenuVisible(),
              KindFindBit(kfInCol) | KindFindBit(kfAll) | KindFindBit(kfField));
    EXPECT_EQ(bar.StringKindFind(), skfContain);
    EXPECT_FALSE(bar.CaseSensitive());
    EXPECT_FALSE(bar.ShowFindForm());
    EXPECT_EQ(bar.ProgressForm(), nullptr) << "no progress window until it is asked for";
    EXPECT_TRUE(bar.ShowOptionsForm());
    EXPECT_EQ(bar.SBFirstImg().size(), QSize(20, 20));
    EXPECT_EQ(bar.SBLastImg().size(), QSize(20, 20));
    EXPECT_EQ(bar.SearchEdit()->accessibleName(), QString("Низ за търсене"));
    EXPECT_EQ(bar.SearchEdit()->toolTip(), QString("Низ за търсене"));
    const char* hints[] = {"Първи отговарящ", "Предходен отговарящ", "Следващ отговарящ",
                           "Последен отговарящ"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bar.Button(i)->ButtonIndex, i);
        EXPECT_EQ(bar.Button(i)->toolTip(), QString::fromUtf8(hints[i]));
        EXPECT_EQ(bar.Button(i)->accessibleName(), QString::fromUtf8(hints[i]));
        EXPECT_TRUE(bar.Button(i)->Flat());
    }
    EXPECT_EQ(bar.Popup()->Count(), 3);
    EXPECT_EQ(bar.Popup()->Item(0)->Caption(), QString("Търсене в колона"));
    EXPECT_EQ(bar.Popup()->Item(1)->Caption(), QString("Глобално търсене"));
    EXPECT_EQ(bar.Popup()->Item(2)->Caption(), QString("Търсене на поле"));
}

TEST(FindFirstNextAdvDefaults, SettersKeepTheirValuesAndReachTheParts) {
    TFindFirstNextAdv bar;
    bar.SetFlatButtons(false);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(bar.Button(i)->Flat());
    QImage glyph(20, 20, QImage::Format_RGB32);
    glyph.fill(Qt::red);
    glyph.setPixelColor(0, 19, QColor(0x80, 0x80, 0x00)); // the transparent colour
    bar.SetSBNextImg(QPixmap::fromImage(glyph));
    EXPECT_EQ(bar.Button(fdNext)->Glyph().toImage().pixelColor(5, 5), QColor(Qt::red));
    bar.SetEditColor(Qt::yellow);
    EXPECT_EQ(bar.EditColor(), QColor(Qt::yellow));
    QFont font = bar.EditFont();
    font.setPointSize(17);
    bar.SetEditFont(font);
    EXPECT_EQ(bar.SearchEdit()->font().pointSize(), 17);
    bar.SetSearchText(QStringLiteral("  текст "));
    EXPECT_EQ(bar.SearchText(), QString("  текст ")) << "the text as typed, for the store";
    bar.SetShowFindForm(true);
    TFNAnimate* progress = bar.ProgressForm();
    ASSERT_NE(progress, nullptr);
    bar.SetShowFindForm(false);
    bar.SetShowFindForm(true);
    EXPECT_EQ(bar.ProgressForm(), progress) << "made once, kept when switched off";
}

struct TLayoutCase {
    QSize Size;
    const char* Reason;
};

TEST(FindFirstNextAdvLayout, ArrangesButtonsAroundTheEditAtEverySize) {
    const TLayoutCase cases[] = {
        {{200, 24}, "default size"}, {{400, 30}, "wide and tall"}, {{94, 20}, "no room for text"}};
    for (const TLayoutCase& c : cases) {
        SCOPED_TRACE(c.Reason);
        TFindFirstNextAdv bar;
        bar.show();
        bar.resize(c.Size);
        QApplication::processEvents();
        const int w = c.Size.width(), h = c.Size.height();
        EXPECT_EQ(bar.Button(fdFirst)->geometry(), QRect(0, 0, 23, h));
        EXPECT_EQ(bar.Button(fdPrev)->geometry(), QRect(23, 0, 23, h));
        EXPECT_EQ(bar.SearchEdit()->geometry(), QRect(47, 0, w - 94, h - 1));
        EXPECT_EQ(bar.Button(fdNext)->geometry(), QRect(w - 46, 0, 23, h));
        EXPECT_EQ(bar.Button(fdLast)->geometry(), QRect(w - 23, 0, 23, h));
    }
}

struct TMatchCase {
    TStringKindFind Method;
    bool CaseSensitive;
    const char* Search;
    const char* Candidate;
    bool Expected;
    const char* Reason;
};

const TMatchCase MatchCases[] = {
    {skfContain, false, "иван", "ИВАН ГЕОРГИЕВ", true, "Cyrillic lower finds capitals"},
    {skfContain, true, "иван", "ИВАН ГЕОРГИЕВ", false, "case counts"},
    {skfContain, true, "Иван", "Иван Петров", true, "same case"},
    {skfContain, false, "ЪЁЩ", "ъёщ", true, "the rarer Cyrillic letters"},
    {skfContain, false, "  мария ", "xx мария xx", true, "blanks around the search text go"},
    {skfWhole, false, "мария", "  Мария  ", true, "blanks around the candidate go"},
    {skfWhole, false, "мари", "мария", false, "a part is not the whole"},
    {skfWhole, true, "Мария", "мария", false, "whole, case counts"},
    {skfBegin, false, "12", "123", true, "begins"},
    {skfBegin, false, "12", "3123", false, "the first occurrence is not at the start"},
    {skfBegin, false, "ив", "  Иван", true, "leading blanks of the candidate go"},
    {skfFinish, false, "AB", "CDAB", true, "ends"},
    {skfFinish, false, "AB", "ABAB", false, "the first occurrence does not end at the end"},
    {skfFinish, false, "ab", "cdab  ", true, "trailing blanks of the candidate go"},
    {skfFinish, false, "AB", "ABC", false, "does not end with it"},
    {skfContain, false, "1234.50", "1234.50", true, "a float's candidate"},
};

TEST(FindFirstNextAdvMatches, FollowsMethodAndCase) {
    for (const TMatchCase& c : MatchCases) {
        SCOPED_TRACE(c.Reason);
        TFindFirstNextAdv bar;
        bar.SetStringKindFind(c.Method);
        bar.SetCaseSensitive(c.CaseSensitive);
        bar.SetSearchText(QString::fromUtf8(c.Search));
        bar.PrepareSearchText();
        EXPECT_EQ(bar.Matches(QString::fromUtf8(c.Candidate)), c.Expected);
    }
}

TEST(FindFirstNextAdvMatches, PreparedTextIsTrimmedAndUpperCasedWithoutCase) {
    TFindFirstNextAdv bar;
    bar.SetSearchText(QStringLiteral("  жълт ъгъл "));
    EXPECT_EQ(bar.PrepareSearchText(), QString("ЖЪЛТ ЪГЪЛ"));
    bar.SetCaseSensitive(true);
    EXPECT_EQ(bar.PrepareSearchText(), QString("жълт ъгъл"));
}

TEST(FindFirstNextAdvCellText, FloatsByDisplayFormatDatesShort) {
    TSearchFixture f(PaymentRows());
    f.Table.First();
    EXPECT_EQ(TFindFirstNextAdv::CellText(f.Table.FieldByName("Amount")), QString("1234.50"));
    EXPECT_EQ(TFindFirstNextAdv::CellText(f.Table.FieldByName("Paid")), QString("05.03.2024"))
        << "the short date, not the display format";
    EXPECT_EQ(f.Bar->CellText(QStringLiteral("Name")), QString("Иван Петров"));
    f.Table.FieldByName("Amount")->SetDisplayFormat(QString());
    EXPECT_EQ(TFindFirstNextAdv::CellText(f.Table.FieldByName("Amount")), QString("1234,5"))
        << "without a format: the general form";
    f.Table.FieldByName("Amount")->SetDisplayFormat(QStringLiteral("#,##0.000"));
    EXPECT_EQ(TFindFirstNextAdv::CellText(f.Table.FieldByName("Amount")), QString("1234.500"));
}

struct TDirectionCase {
    TKindFind Kind;
    TStringKindFind Method;
    const char* Search;
    int StartRec, StartCol;
    TFindDirection Direction;
    int ExpectedRec, ExpectedCol;
    const char* Message; // empty when found
    const char* Reason;
};

const TDirectionCase DirectionCases[] = {
    {kfInCol, skfContain, "иван", 3, 0, fdFirst, 1, 0, "", "first from a middle row"},
    {kfInCol, skfContain, "иван", 1, 0, fdFirst, 1, 0, "", "first finds the first row itself"},
    {kfInCol, skfContain, "иван", 1, 0, fdNext, 5, 0, "", "next skips the row it starts on"},
    {kfInCol, skfContain, "иван", 6, 0, fdPrev, 5, 0, "", "previous from the last row"},
    {kfInCol, skfContain, "иван", 1, 0, fdLast, 5, 0, "", "last from the first row"},
    {kfInCol, skfContain, "иван", 5, 0, fdNext, 5, 0,
     "Търсеният низ не бе открит в колоната [Име] от текущия запис напред.",
     "no wrap after the last match"},
    {kfInCol, skfContain, "а", 6, 0, fdNext, 6, 0,
     "Търсеният низ не бе открит в колоната [Име] от текущия запис напред.",
     "next on the last row"},
    {kfInCol, skfContain, "а", 1, 0, fdPrev, 1, 0,
     "Търсеният низ не бе открит в колоната [Име] от текущия запис назад.",
     "previous on the first row"},
    {kfInCol, skfContain, "нищо", 3, 0, fdFirst, 3, 0,
     "Търсеният низ не бе открит в колоната [Име].", "first, not found: the row stays"},
    {kfInCol, skfContain, "нищо", 3, 0, fdLast, 3, 0,
     "Търсеният низ не бе открит в колоната [Име].", "last, not found"},
    {kfInCol, skfWhole, "мария", 5, 0, fdPrev, 2, 0, "", "blanks around a cell do not count"},
    {kfInCol, skfContain, "1234.50", 4, 1, fdFirst, 1, 1, "", "a float in its display format"},
    {kfInCol, skfContain, "234.5", 1, 1, fdNext, 3, 1, "", "a part of a float"},
    {kfInCol, skfContain, "234.5", 4, 1, fdPrev, 3, 1, "", "previous finds 234.50 first"},
    {kfInCol, skfWhole, "06.03.2024", 6, 2, fdFirst, 2, 2, "", "a date in the short format"},
    {kfInCol, skfFinish, "AB", 1, 0, fdFirst, 4, 0, "", "ABAB does not end with its first AB"},
    {kfAll, skfContain, "1234", 1, 0, fdNext, 1, 1, "", "next looks right in the current row"},
    {kfAll, skfContain, "иван", 1, 1, fdNext, 5, 0, "", "then the following rows from the left"},
    {kfAll, skfContain, "10.00", 3, 0, fdPrev, 2, 1, "",
     "previous: the row before, from the right"},
    {kfAll, skfContain, "2024", 2, 0, fdPrev, 1, 2, "", "previous: rightmost column first"},
    {kfAll, skfContain, "2024", 1, 0, fdLast, 5, 2, "", "last: the last row's rightmost match"},
    {kfAll, skfContain, "ХЕЙ", 2, 1, fdFirst, 2, 1, "Търсеният низ не бе открит.",
     "an invisible column is not searched; row and column restored"},
    {kfAll, skfContain, "нищо", 2, 1, fdNext, 2, 1,
     "Търсеният низ не бе открит от текущия запис напред.", "next, not found"},
    {kfAll, skfContain, "нищо", 2, 1, fdPrev, 2, 1,
     "Търсеният низ не бе открит от текущия запис назад.", "previous, not found"},
    {kfField, skfContain, "сума", 4, 0, fdFirst, 4, 1, "", "titles: the row does not move"},
    {kfField, skfContain, "д", 4, 1, fdNext, 4, 2, "", "titles: next from the current column"},
    {kfField, skfContain, "м", 4, 2, fdPrev, 4, 1, "", "titles: previous"},
    {kfField, skfContain, "а", 4, 0, fdLast, 4, 2, "", "titles: last visible first"},
    {kfField, skfContain, "скрит", 4, 0, fdFirst, 4, 0,
     "Търсеният низ не бе открит в заглавията на колоните.", "an invisible column's title"},
    {kfField, skfContain, "име", 4, 0, fdNext, 4, 0,
     "Търсеният низ не бе открит в заглавията на колоните от текущата колона напред.",
     "titles, next, not found"},
    {kfField, skfContain, "дата", 4, 2, fdPrev, 4, 2,
     "Търсеният низ не бе открит в заглавията на колоните от текущата колона назад.",
     "titles, previous, not found"},
};

TEST(FindFirstNextAdvSearch, EachPlaceAndDirection) {
    TSearchFixture f(PaymentRows());
    for (const TDirectionCase& c : DirectionCases) {
        SCOPED_TRACE(c.Reason);
        TDialogSeam seam;
        f.Bar->SetKindFind(c.Kind);
        f.Bar->SetStringKindFind(c.Method);
        f.Place(c.StartRec, c.StartCol);
        f.Type(QString::fromUtf8(c.Search));
        f.Click(c.Direction);
        EXPECT_EQ(f.Table.RecNo(), c.ExpectedRec);
        EXPECT_EQ(f.Grid->SelectedIndex(), c.ExpectedCol);
        const QString message = QString::fromUtf8(c.Message);
        if (message.isEmpty()) {
            EXPECT_TRUE(seam.Messages().empty());
        } else {
            ASSERT_EQ(seam.Messages().size(), 1u);
            EXPECT_EQ(seam.Messages()[0].Text, message);
            EXPECT_EQ(seam.Messages()[0].Type, mtInformation);
            EXPECT_EQ(seam.Messages()[0].Buttons, TMsgDlgButtons(mbOK));
        }
        EXPECT_TRUE(f.Grid->hasFocus()) << "the grid takes the focus after a search";
        EXPECT_FALSE(f.Table.ControlsDisabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is gone";
    }
}

TEST(FindFirstNextAdvSearch, NothingHappensWithoutTextRowsOrGrid) {
    TSearchFixture f(PaymentRows());
    TDialogSeam seam;
    f.Place(3, 1);
    for (TKindFind kind : {kfInCol, kfAll, kfField}) {
        f.Bar->SetKindFind(kind);
        f.Type(QStringLiteral("   "));
        f.Click(fdFirst);
        EXPECT_EQ(f.Table.RecNo(), 3) << "blanks only count as empty";
        EXPECT_EQ(f.Grid->SelectedIndex(), 1);
    }
    f.Type(QStringLiteral("zzz"));
    f.Table.Close();
    f.Bar->SetKindFind(kfAll);
    f.Click(fdFirst);
    f.Bar->SetDbGrid(nullptr);
    f.Click(fdNext);
    EXPECT_TRUE(seam.Messages().empty()) << "no search and no message";
}

TEST(FindFirstNextAdvSearch, SetFocusGoesToTheEditBox) {
    TSearchFixture f(PaymentRows());
    f.Grid->setFocus();
    f.Bar->SetFocus();
    EXPECT_TRUE(f.Bar->SearchEdit()->hasFocus());
}

TEST(FindFirstNextAdvSearch, InColumnFiresItsEvents) {
    TSearchFixture f(PaymentRows());
    std::vector<QString> calls;
    f.Bar->BeforeStartSearch = [&](QObject*) {
        calls.push_back(QStringLiteral("before ") + QString::number(f.Table.RecNo()));
    };
    f.Bar->AfterEndSearch = [&](QObject*) {
        calls.push_back(QStringLiteral("after ") + QString::number(f.Table.RecNo()));
    };
    f.Place(1, 0);
    f.Type(QStringLiteral("иван"));
    f.Click(fdNext);
    f.Bar->SetKindFind(kfAll);
    f.Click(fdFirst); // the other searches fire nothing
    f.Bar->SetKindFind(kfInCol);
    f.Bar->SetDbGrid(nullptr);
    f.Click(fdFirst);
    const std::vector<QString> expected = {"before 1", "after 5", "before 1"};
    EXPECT_EQ(calls, expected);
}

TEST(FindFirstNextAdvPopup, ChecksThePlaceAndSetsIt) {
    TSearchFixture f(PaymentRows());
    f.Bar->SetKindFind(kfAll);
    emit f.Bar->Popup()->Menu()->aboutToShow();
    EXPECT_FALSE(f.Bar->Popup()->Item(0)->Checked());
    EXPECT_TRUE(f.Bar->Popup()->Item(1)->Checked());
    EXPECT_FALSE(f.Bar->Popup()->Item(2)->Checked());
    f.Bar->Popup()->Item(2)->Click();
    EXPECT_EQ(f.Bar->KindFind(), kfField);
    f.Bar->SetPopupMenuVisible(KindFindBit(kfInCol));
    EXPECT_TRUE(f.Bar->Popup()->Item(0)->Visible());
    EXPECT_FALSE(f.Bar->Popup()->Item(1)->Visible());
    EXPECT_FALSE(f.Bar->Popup()->Item(2)->Visible());
}

TEST(FindFirstNextAdvPopup, RightClickOnAButtonPopsUpTheMenu) {
    TSearchFixture f(PaymentRows());
    bool shown = false;
    QObject::connect(f.Bar->Popup()->Menu(), &QMenu::aboutToShow, [&] { shown = true; });
    QWidget* button = f.Bar->Button(fdPrev);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            button->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(button, &event);
    EXPECT_TRUE(shown);
    f.Bar->Popup()->Menu()->hide();
}

} // namespace
