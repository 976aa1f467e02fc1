#include <QApplication>
#include <QFontInfo>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "app/OrderTables.h"
#include "app/PanelEdit.h"
#include "app/PanelEditDirDeb.h"
#include "app/PanelEditKrPrev.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/TestSupport.h"

namespace {

using zorel::test::TypeText;

// One order kind: its edit table, the form made for it and the picture's layout.
struct TFormKind {
    const char* Name;
    TOrderKind Table;
    paperforms::TOrderKind Paper;
    int Height;
    int Boxes;
    std::function<std::unique_ptr<TPaperFormEdit>(TDataSource*)> Make;
};

const TFormKind kFormKinds[] = {
    {"TPanelEdit", TOrderKind::PlNarData, paperforms::TOrderKind::PlNarData, 611, 28,
     [](TDataSource* s) { return std::make_unique<TPanelEdit>(s); }},
    {"TPanelEditKrPrev", TOrderKind::KrPrevData, paperforms::TOrderKind::KrPrevData, 421, 18,
     [](TDataSource* s) { return std::make_unique<TPanelEditKrPrev>(s); }},
    {"TPanelEditDirDeb", TOrderKind::DirDebData, paperforms::TOrderKind::DirDebData, 421, 18,
     [](TDataSource* s) { return std::make_unique<TPanelEditDirDeb>(s); }},
};

// An order table in a temporary folder, opened, with its data source.
class TOrderTable {
public:
    explicit TOrderTable(TOrderKind kind) {
        Database.SetPath(Folder.Path());
        DefineEditTable(Table, kind, &Database);
        Table.CreateTable();
        Table.Open();
        Source.SetDataSet(&Table);
    }
    ~TOrderTable() {
        if (Table.Active())
            Table.Close();
    }
    zorel::test::TTempAppFolder Folder;
    TDatabase Database{"ZOREL"};
    TTable Table;
    TDataSource Source;
};

using zorel::test::ShowActive;

// A click on the flat button's inner button, as the operator makes it.
void Click(TFlatBtn* button) {
    zorel::test::ClickCentre(button->Button());
}

void Focus(TDBEdit* edit) {
    edit->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(edit->hasFocus()) << edit->objectName().toStdString();
}

class PanelEditForms : public ::testing::TestWithParam<TFormKind> {};

TEST_P(PanelEditForms, HaveTheFixedDialogLayout) {
    const TFormKind& k = GetParam();
    TOrderTable order(k.Table);
    auto form = k.Make(&order.Source);
    EXPECT_EQ(form->ClassName(), k.Name);
    EXPECT_EQ(form->size(), QSize(640, k.Height));
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "fixed client size";
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::Dialog));
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(form->Position(), poScreenCenter);
    EXPECT_EQ(form->Image1->geometry(), QRect(0, 0, 640, k.Height));
    ASSERT_FALSE(form->Image1->pixmap().isNull());
    EXPECT_EQ(form->Image1->pixmap().size(), QSize(640, k.Height));

    const struct {
        TFlatBtn* Button;
        int Top;
        const char* Caption;
    } buttons[] = {{form->FlatBtn1, 8, "Запис"}, {form->FlatBtn2, 36, "Отказ"}};
    for (const auto& b : buttons) {
        EXPECT_EQ(b.Button->geometry(), QRect(316, b.Top, 75, 25)) << b.Caption;
        EXPECT_EQ(b.Button->BtnCaption(), QString::fromUtf8(b.Caption));
        EXPECT_EQ(b.Button->Color(), form->palette().color(QPalette::Midlight)) << b.Caption;
        EXPECT_FALSE(b.Button->TabStop()) << b.Caption;
    }
}

TEST_P(PanelEditForms, BoxesSitOnTheirRectanglesBoundToTheirFields) {
    const TFormKind& k = GetParam();
    TOrderTable order(k.Table);
    auto form = k.Make(&order.Source);
    const auto boxes = paperforms::PaperForm(k.Paper).Boxes;
    ASSERT_EQ(int(form->DBEdits().size()), k.Boxes);
    ASSERT_EQ(int(boxes.size()), k.Boxes);
    for (int i = 0; i < k.Boxes; ++i) {
        TDBEdit* edit = form->DBEdit(i + 1);
        const TField* field = order.Table.FieldByIndex(i + 1); // ID comes first
        const QString where = QStringLiteral("%1 DBEdit%2").arg(k.Name).arg(i + 1);
        ASSERT_NE(edit, nullptr) << where.toStdString();
        EXPECT_EQ(edit->objectName(), QStringLiteral("DBEdit%1").arg(i + 1));
        EXPECT_EQ(edit->geometry(), boxes[i].Rect()) << where.toStdString();
        EXPECT_EQ(edit->DataSource(), &order.Source);
        EXPECT_EQ(edit->Field(), field) << where.toStdString() << " is bound to " << boxes[i].Field;
        EXPECT_EQ(edit->accessibleName(), field->DisplayLabel());
        EXPECT_FALSE(edit->hasFrame());
        EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(192, 220, 192));
        EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(255, 0, 0));
        EXPECT_TRUE(edit->font().bold());
        EXPECT_EQ(QFontInfo(edit->font()).family(), "Liberation Mono") << "Courier New mapped";
        if (field->DataType() == TFieldType::ftString) {
            EXPECT_EQ(edit->maxLength(), field->Size()) << where.toStdString();
        }
    }
    EXPECT_EQ(form->DBEdit(0), nullptr);
    EXPECT_EQ(form->DBEdit(k.Boxes + 1), nullptr);
}

TEST_P(PanelEditForms, FontIsTheNominalSizeWhereverTheWidestValueFits) {
    const TFormKind& k = GetParam();
    TOrderTable order(k.Table);
    auto form = k.Make(&order.Source);
    for (int i = 0; i < k.Boxes; ++i) {
        TDBEdit* edit = form->DBEdit(i + 1);
        const int nominal = i < 4 ? 16 : 19;
        const QString widest = TPaperFormEdit::WidestText(*edit->Field());
        const int room = edit->width() - 2 * TPaperFormEdit::TextMargin;
        const QString where = QStringLiteral("%1 DBEdit%2 (%3)")
                                  .arg(k.Name)
                                  .arg(i + 1)
                                  .arg(edit->Field()->DisplayLabel());
        const int size = edit->font().pixelSize();
        EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(widest), room)
            << where.toStdString();
        if (size < nominal) {
            QFont larger = edit->font();
            larger.setPixelSize(size + 1);
            EXPECT_GT(QFontMetrics(larger).horizontalAdvance(widest), room)
                << where.toStdString() << ": only as small as it must be";
        } else {
            EXPECT_EQ(size, nominal) << where.toStdString();
        }
    }
}

// Every box filled to its limit shows its whole value without scrolling.
TEST_P(PanelEditForms, FullWidthValuesShowWhole) {
    const TFormKind& k = GetParam();
    TOrderTable order(k.Table);
    order.Table.Append();
    for (int i = 1; i <= k.Boxes; ++i) {
        TField* field = order.Table.FieldByIndex(i);
        switch (field->DataType()) {
        case TFieldType::ftString:
            field->SetAsString(QString(field->Size(), i % 2 ? QChar(0x0429) : QChar('W'))); // Щ
            break;
        case TFieldType::ftDate:
            field->SetAsDate(QDate(2024, 9, 30));
            break;
        default:
            field->SetAsFloat(999999999.99);
            break;
        }
    }
    auto form = k.Make(&order.Source);
    ShowActive(*form);
    for (TDBEdit* edit : form->DBEdits()) {
        const std::string where = (edit->objectName() + " " + edit->text()).toStdString();
        ASSERT_FALSE(edit->text().isEmpty()) << where;
        edit->end(false);
        EXPECT_EQ(
            edit->cursorPositionAt(QPoint(TPaperFormEdit::TextMargin + 1, edit->height() / 2)), 0)
            << where << ": scrolled, the value is wider than its box";
    }
}

TEST_P(PanelEditForms, TabVisitsTheBoxesInFieldOrder) {
    const TFormKind& k = GetParam();
    TOrderTable order(k.Table);
    order.Table.Append();
    auto form = k.Make(&order.Source);
    ShowActive(*form);
    Focus(form->DBEdit(1));
    for (int i = 2; i <= k.Boxes + 1; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const int expected = i <= k.Boxes ? i : 1; // round to the first; the buttons take no Tab
        EXPECT_EQ(QApplication::focusWidget(), form->DBEdit(expected)) << "after Tab " << i - 1;
    }
}

// An amount with more than two decimals is refused where it is typed, with the one message, the
// typing kept; trailing zeros and two decimals are accepted.
TEST_P(PanelEditForms, AmountWithMoreThanTwoDecimalsIsRefusedAsTyped) {
    const TFormKind& kind = GetParam();
    TOrderTable order(kind.Table);
    order.Table.Append();
    std::unique_ptr<TPaperFormEdit> form = kind.Make(&order.Source);
    TDBEdit* amount = nullptr;
    for (TDBEdit* edit : form->DBEdits())
        if (edit->DataField().compare(QLatin1String(paperforms::PaperForm(kind.Paper).AmountField),
                                      Qt::CaseInsensitive) == 0)
            amount = edit;
    ASSERT_NE(amount, nullptr);
    TField* field = amount->Field();
    ASSERT_NE(field, nullptr);
    ShowActive(*form);
    for (const char* typed : {"1234,565", "0,001", "2.675", "0,0000001"}) {
        TDialogSeam seam;
        Focus(amount);
        amount->selectAll();
        TypeText(amount, QString::fromUtf8(typed));
        Click(form->FlatBtn1);
        QTest::qWait(0);
        ASSERT_EQ(seam.Messages().size(), 1u) << typed;
        EXPECT_EQ(
            seam.Messages()[0].Text,
            QString::fromUtf8("Сумата може да има най-много два знака след десетичната запетая."))
            << typed;
        EXPECT_EQ(seam.Messages()[0].Type, mtError);
        EXPECT_EQ(amount->text(), QString::fromUtf8(typed)) << "the typing stays";
        EXPECT_TRUE(field->IsNull()) << typed << ": nothing stored";
        EXPECT_EQ(form->ModalResult(), mrNone) << typed << ": the form stays open";
    }
    const struct {
        const char* Typed;
        double Stored;
    } accepted[] = {{"1234,57", 1234.57}, {"1,500", 1.5}, {"12", 12}};
    for (const auto& c : accepted) {
        TDialogSeam seam;
        Focus(amount);
        amount->selectAll();
        TypeText(amount, QString::fromUtf8(c.Typed));
        Focus(form->DBEdits().front());
        EXPECT_TRUE(seam.Messages().empty()) << c.Typed;
        EXPECT_DOUBLE_EQ(field->AsFloat(), c.Stored) << c.Typed;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PanelEditForms, ::testing::ValuesIn(kFormKinds),
                         [](const auto& info) { return std::string(info.param.Name); });

// The budget form in a new order, as the blank-order command shows it.
class PanelEditTyping : public ::testing::Test {
protected:
    PanelEditTyping() : Order(TOrderKind::PlNarData) {}
    void SetUp() override {
        Order.Table.Append();
        Form = std::make_unique<TPanelEdit>(&Order.Source);
    }
    TField* Field(const char* name) { return Order.Table.FieldByName(name); }
    void Type(int box, const QString& text) {
        Focus(Form->DBEdit(box));
        TypeText(Form->DBEdit(box), text);
    }

    TOrderTable Order;
    std::unique_ptr<TPanelEdit> Form;
};

TEST_F(PanelEditTyping, SaveWhileABoxHasTheFocusStoresThatBoxToo) {
    TDialogSeam seam;
    seam.AnswerForm([this](TForm& form) {
        ShowActive(form);
        Type(5, "ЕТ Зора");
        Type(6, "BG80BNBG96611020345678");
        Type(11, "125.50"); // still focused when "Запис" is clicked
        EXPECT_TRUE(Form->DBEdit(11)->hasFocus());
        Click(Form->FlatBtn1);
        return mrNone;
    });
    EXPECT_EQ(Form->ShowModal(), mrOk);
    EXPECT_EQ(seam.Forms(), std::vector<QString>{"TPanelEdit"});
    EXPECT_TRUE(seam.Messages().empty());
    EXPECT_DOUBLE_EQ(Field("f10")->AsFloat(), 125.5) << "the focused box wrote its text";

    Order.Table.Post();
    Order.Table.Close();
    Order.Table.Open();
    ASSERT_EQ(Order.Table.RecordCount(), 1);
    EXPECT_EQ(Field("f4")->AsString(), "ЕТ Зора");
    EXPECT_EQ(Field("f5")->AsString(), "BG80BNBG96611020345678");
    EXPECT_DOUBLE_EQ(Field("f10")->AsFloat(), 125.5);
}

TEST_F(PanelEditTyping, CancelAndTheTitleBarGiveCancel) {
    const struct {
        const char* Name;
        std::function<void(TPanelEdit&)> Close;
    } ways[] = {
        {"Отказ", [](TPanelEdit& f) { Click(f.FlatBtn2); }},
        {"title bar", [](TPanelEdit& f) { f.close(); }},
    };
    for (const auto& way : ways) {
        TDialogSeam seam;
        seam.AnswerForm([&](TForm& form) {
            ShowActive(form);
            Type(5, "Никой");
            Type(12, "Няма");
            way.Close(*Form);
            return mrNone;
        });
        EXPECT_EQ(Form->ShowModal(), mrCancel) << way.Name;
        EXPECT_FALSE(Form->isVisible()) << way.Name;
    }
    Order.Table.Cancel();
    EXPECT_EQ(Order.Table.RecordCount(), 0) << "the table is unchanged";
}

struct TBadInput {
    int Box;
    const char* Text;
    const char* Reason;
};

const TBadInput kBadInputs[] = {
    {4, "утре", "a date that is not a date"},
    {15, "31.02.2024", "a day the month does not have"},
    {11, "12,3лв", "an amount that is not a number"},
    {5, "Zoë 中", "a character Windows-1251 lacks"},
};

TEST_F(PanelEditTyping, RefusedValueNamesTheBoxAndKeepsAllTyping) {
    for (const TBadInput& bad : kBadInputs) {
        Order.Table.Cancel(); // a fresh form over a fresh new row
        Order.Table.Append();
        Form = std::make_unique<TPanelEdit>(&Order.Source);
        TDialogSeam seam;
        ShowActive(*Form);
        TDBEdit* box = Form->DBEdit(bad.Box);
        const int other = bad.Box == 13 ? 12 : 13;
        Type(other, "по фактура 12");
        Type(bad.Box, QString::fromUtf8(bad.Text));
        Type(other == 12 ? 14 : 12, "още"); // typing in another box after the bad one
        QTest::qWait(0);                    // the refused box takes the focus back
        ASSERT_EQ(seam.Messages().size(), 1u) << bad.Reason;
        const TShownMessage& shown = seam.Messages()[0];
        EXPECT_EQ(shown.Type, mtError) << bad.Reason;
        EXPECT_TRUE(shown.Text.contains(box->Field()->DisplayLabel()))
            << bad.Reason << ": " << shown.Text.toStdString();
        EXPECT_EQ(box->text(), QString::fromUtf8(bad.Text)) << bad.Reason;
        EXPECT_EQ(Form->DBEdit(other)->text(), "по фактура 12") << bad.Reason;
        EXPECT_EQ(Order.Table.FieldByName(QStringLiteral("f%1").arg(other - 1))->AsString(),
                  "по фактура 12");

        // "Запис" with the refused text still there: the form stays open on that box.
        Focus(box);
        Click(Form->FlatBtn1);
        QTest::qWait(0);
        EXPECT_EQ(Form->ModalResult(), mrNone) << bad.Reason;
        EXPECT_TRUE(box->hasFocus()) << bad.Reason;
        EXPECT_EQ(box->text(), QString::fromUtf8(bad.Text)) << bad.Reason;

        // Cleared, the box is accepted and the form closes with OK.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        Click(Form->FlatBtn1);
        EXPECT_EQ(Form->ModalResult(), mrOk) << bad.Reason;
        EXPECT_EQ(Order.Table.FieldByName(QStringLiteral("f%1").arg(other - 1))->AsString(),
                  "по фактура 12");
        Form.reset();
    }
}

} // namespace
