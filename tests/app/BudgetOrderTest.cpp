// Orders as the banks take them since October 2023 and since the euro, on the real edit forms:
// the recipient's account type and the liable person's identifier, the payment type codes, the
// currency box, the dropped document and period boxes, and the conversion of leva to euro.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <vector>

#include "app/PaperFormEdit.h"
#include "components/controls/FlatBtn.h"
#include "components/controls/UStatusBarSec.h"
#include "components/grid/KelDBGrid.h"
#include "libs/bgbank/EuroConversion.h"
#include "platform/db/Backup.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Formats.h"
#include "tests/app/MainFixture.h"

namespace {

QLineEdit* Box(TForm& form, const char* field) {
    for (TDBEdit* edit : static_cast<TPaperFormEdit&>(form).DBEdits())
        if (edit->DataField().compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
            return edit;
    ADD_FAILURE() << "no box for " << field;
    return nullptr;
}

void TypeInto(TForm& form, const char* field, const QString& text) {
    QLineEdit* edit = Box(form, field);
    if (!edit)
        return;
    if (!form.isActiveWindow())
        zorel::test::ShowActive(form);
    edit->setFocus();
    QApplication::processEvents();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    zorel::test::TypeText(edit, text);
}

void Save(TForm& form) {
    auto* button = form.findChild<TFlatBtn*>(QStringLiteral("FlatBtn1"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button->Button(), Qt::LeftButton);
}

QStringList Texts(const TDialogSeam& seam, std::size_t from = 0) {
    QStringList texts;
    for (std::size_t i = from; i < seam.Messages().size(); ++i)
        texts << seam.Messages()[i].Text;
    return texts;
}

} // namespace

class BudgetOrderTest : public MainFixture {
protected:
    void SetUp() override {
        FOldCurrent = QDir::currentPath();
        QDir::setCurrent(Home.Path());
        Start();
        Window->PageControl1->setCurrentIndex(0);
    }
    void TearDown() override {
        Stop();
        QDir::setCurrent(FOldCurrent);
    }
    int Count(const char* table) {
        TQuery q;
        q.Database = &Window->Database1;
        q.SQL = QStringList{QStringLiteral("select count(*) as N from %1").arg(table)};
        q.Open();
        return int(q.FieldByName("N")->AsInteger());
    }
    // The stored values of an order.
    QVariant Stored(const char* table, int id, const char* field) {
        TQuery q;
        q.Database = &Window->Database1;
        q.SQL = QStringList{QStringLiteral("select %1 as V from %2 where ID = %3")
                                .arg(QLatin1String(field), QLatin1String(table))
                                .arg(id)};
        q.Open();
        return q.FieldByName("V")->Value();
    }
    QString Note() const {
        TStatusPanel* panel = Window->UStatusBarSec1->Panel(2);
        return panel ? panel->Text() : QString();
    }
    QString FOldCurrent;
};

// A table of recipient accounts by type: 8x wants an identifier of the liable person, only 84
// takes a payment type code.
TEST_F(BudgetOrderTest, TheRecipientsAccountTypeDecidesIdentifierAndPaymentType) {
    const struct {
        const char* Iban;
        const char* Egn;  // the liable person's ЕГН, "" for none
        const char* Code; // the payment type code at the bottom, "" for none
        bool Asks;        // the question before saving
        bool Warns;       // the payment type warning
        const char* Why;
    } cases[] = {
        {"BG88BNBG96618000195001", "", "", true, false, "type 80 without an identifier"},
        {"BG88BNBG96618000195001", "7501010010", "", false, false, "type 80 with an ЕГН"},
        {"BG88BNBG96618000195001", "7501010010", "110000", false, true, "type 80 with a code"},
        {"BG79CECB97908447000000", "7501010010", "442100", false, false, "type 84 with a code"},
        {"BG79CECB97908447000000", "", "442100", true, false, "type 84 is 8x too"},
        {"BG51BNBG96613100174901", "", "110000", false, true, "type 31: no identifier, no code"},
    };
    for (const auto& c : cases) {
        const std::size_t before = Seam.Messages().size();
        const int orders = Count("PlNarData");
        // The question is answered No first: the form stays open with everything typed; then
        // "Запис" again and Yes saves.
        Seam.AnswerForm([&](TForm& form) {
            TypeInto(form, "f5", QString::fromLatin1(c.Iban));
            TypeInto(form, "f19", QString::fromUtf8(c.Egn));
            TypeInto(form, "f27", QString::fromLatin1(c.Code));
            Seam.Answer(mrNo);
            Save(form);
            if (c.Asks) {
                EXPECT_EQ(form.ModalResult(), mrNone) << c.Why << ": No keeps the form open";
                EXPECT_EQ(Box(form, "f5")->text(), QString::fromLatin1(c.Iban)) << c.Why;
                Seam.Answer(mrYes);
                Save(form);
            }
            return mrNone;
        });
        Window->N4Click();
        EXPECT_EQ(Count("PlNarData"), orders + 1) << c.Why;
        const QStringList shown = Texts(Seam, before);
        const QString question = QStringLiteral("администратор на публични вземания");
        EXPECT_EQ(shown.filter(question).size(), c.Asks ? 2 : 0) << c.Why;
        if (c.Asks) {
            EXPECT_TRUE(shown.filter(question).front().contains(QStringLiteral("„Булстат“")))
                << c.Why << ": names the missing identifiers";
        }
        EXPECT_EQ(shown.filter(QStringLiteral("Код за вид плащане")).size(), c.Warns ? 1 : 0)
            << c.Why << "\n"
            << shown.join('\n').toStdString();
        while (Seam.PendingAnswers() > 0)
            MessageDlg("-", mtInformation, mbOK);
    }
    // The codes were kept as typed.
    TQuery q;
    q.Database = &Window->Database1;
    q.SQL = QStringList{"select F27 from PlNarData order by ID"};
    q.Open();
    QStringList codes;
    for (q.First(); !q.Eof(); q.Next())
        codes << q.FieldByName("F27")->AsString();
    EXPECT_EQ(codes, QStringList({"", "", "110000", "442100", "442100", "110000"}));
}

TEST_F(BudgetOrderTest, APaymentTypeCodeIsSixDigitsOrNothing) {
    Seam.AnswerForm([&](TForm& form) {
        for (const char* code : {"11000", "1100000", "11000A"}) {
            TypeInto(form, "f8", QString::fromLatin1(code));
            Box(form, "f4")->setFocus();
            QApplication::processEvents();
            EXPECT_EQ(Box(form, "f8")->text(), QString::fromLatin1(code)) << "the typing stays";
        }
        return mrCancel;
    });
    Window->N4Click();
    const QStringList shown = Texts(Seam);
    EXPECT_EQ(shown.filter(QStringLiteral("трябва да е от шест цифри")).size(), 3)
        << shown.join('\n').toStdString();
}

TEST_F(BudgetOrderTest, TheCurrencyBoxTakesIso4217CodesAsTyped) {
    const struct {
        int Page;
        const char* Field;
        const char* Typed;
        const char* Shown;  // in the box after leaving it
        const char* Stored; // nullptr: refused, the order not saved
        const char* Told;   // in a message or the status bar
        const char* Why;
    } cases[] = {
        {0, "f9", "eur", "EUR", "EUR", "", "capitals as typed"},
        {1, "F8", "usd", "USD", "USD", "", "the credit transfer's box too"},
        {0, "f9", "лв", "BGN", "BGN", "„ЛВ“ е записано като BGN", "the lev's sign"},
        {2, "F8", "лв.", "BGN", "BGN", "„ЛВ.“ е записано като BGN", "with the point"},
        {0, "f9", "ЕUR", "ЕUR", nullptr, "буквата „Е“", "a Cyrillic look-alike"},
        {1, "F8", "XYZ", "XYZ", nullptr, "не е код на валута по ISO 4217", "no currency"},
    };
    const char* tables[] = {"PlNarData", "KrPrevData", "DirDebData"};
    for (const auto& c : cases) {
        Window->PageControl1->setCurrentIndex(c.Page);
        const std::size_t before = Seam.Messages().size();
        const int orders = Count(tables[c.Page]);
        QString shown;
        Seam.AnswerForm([&](TForm& form) {
            TypeInto(form, c.Field, QString::fromUtf8(c.Typed));
            Box(form, "f4")->setFocus();
            QApplication::processEvents();
            shown = Box(form, c.Field)->text();
            Save(form);
            return mrNone; // a refused box keeps the form open: closed by its title bar
        });
        Window->N4Click();
        EXPECT_EQ(shown, QString::fromUtf8(c.Shown)) << c.Why;
        EXPECT_EQ(Count(tables[c.Page]), orders + (c.Stored ? 1 : 0)) << c.Why;
        const QString told = Texts(Seam, before).join('\n') + '\n' + Note();
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.Told)))
            << c.Why << ": " << told.toStdString();
        if (c.Stored) {
            TQuery q;
            q.Database = &Window->Database1;
            q.SQL = QStringList{QStringLiteral("select F%1 as C from %2 order by ID desc")
                                    .arg(c.Page == 0 ? 9 : 8)
                                    .arg(tables[c.Page])};
            q.Open();
            EXPECT_EQ(q.FieldByName("C")->AsString(), QString::fromLatin1(c.Stored)) << c.Why;
        }
    }
}

// An order of the old form keeps its document and period through editing and printing; a new
// one has those boxes disabled and empty.
TEST_F(BudgetOrderTest, AnOldOrderKeepsItsPeriodThroughEditAndPrint) {
    const int old = AddOrder(TOrderKind::PlNarData, {{"f4", "Старо"},
                                                     {"f9", "EUR"},
                                                     {"f13", "Декларация 6"},
                                                     {"f14", QDate(2023, 8, 14)},
                                                     {"f15", QDate(2023, 7, 1)},
                                                     {"f16", QDate(2023, 7, 31)}});
    RefreshLists();
    bool enabled = false;
    Seam.AnswerForm([&](TForm& form) {
        enabled = Box(form, "f13")->isEnabled() && Box(form, "f16")->isEnabled();
        EXPECT_EQ(Box(form, "f15")->text(), "01.07.2023");
        TypeInto(form, "f12", QStringLiteral("поправено"));
        Save(form);
        return mrNone;
    });
    Window->N2Click();
    EXPECT_TRUE(enabled) << "an old order's boxes stay editable";
    EXPECT_EQ(Stored("PlNarData", old, "F12").toString(), "поправено");
    EXPECT_EQ(Stored("PlNarData", old, "F15").toDate(), QDate(2023, 7, 1));
    EXPECT_EQ(Stored("PlNarData", old, "F13").toString(), "Декларация 6");

    ASSERT_TRUE(Window->WriteJobFile());
    QFile job(Home.File("ZOREL.txt"));
    ASSERT_TRUE(job.open(QIODevice::ReadOnly));
    const QString text = dbformat::FromWindows1251(job.readAll());
    EXPECT_TRUE(text.contains("01072023")) << "the period from";
    EXPECT_TRUE(text.contains("31072023")) << "the period to";
    EXPECT_TRUE(text.contains("Декларация 6"));

    // A new blank order and one filled from the old order.
    for (bool initialised : {false, true}) {
        QStringList texts;
        bool anyEnabled = true;
        Seam.AnswerForm([&](TForm& form) {
            anyEnabled = false;
            for (const char* field : {"f13", "f14", "f15", "f16"}) {
                anyEnabled = anyEnabled || Box(form, field)->isEnabled();
                texts << Box(form, field)->text();
            }
            EXPECT_TRUE(Box(form, "f12")->isEnabled());
            return mrCancel;
        });
        initialised ? Window->N5Click() : Window->N4Click();
        EXPECT_EQ(anyEnabled, initialised) << "filled from the old order: editable";
        if (!initialised) {
            EXPECT_EQ(texts.join(""), "") << "a new order's dropped boxes are empty";
        }
    }
}

// The conversion of a table of amounts in leva against the decimal computation, in one
// transaction, after a question with the count and the totals.
TEST_F(BudgetOrderTest, MarkedOrdersInLevaAreConvertedToEuro) {
    const struct {
        const char* Currency;
        QVariant Amount;
        QVariant Euro; // after the conversion
    } orders[] = {
        {"BGN", 100.0, 51.13},
        {"BGN", 2.675, 1.37},
        {"BGN", 1.95583, 1.0},
        {"BGN", 97791.5, 50000.0},
        {"EUR", 10.0, 10.0},
        {"BGN", QVariant(), QVariant()},
        {"BGN", 999999999.99, 511291881.19},
    };
    std::vector<int> ids;
    for (const auto& o : orders)
        ids.push_back(AddOrder(TOrderKind::PlNarData, {{"f9", o.Currency}, {"f10", o.Amount}}));
    RefreshLists();
    TQuery& list = Window->qryPlNarData;
    for (list.First(); !list.Eof(); list.Next())
        Window->KelDBGrid1->SelectedRows().Insert(list.GetBookmark());

    Seam.Answer(mrNo);
    Window->N9Click();
    ASSERT_FALSE(Seam.Messages().empty());
    const QString question = Seam.Messages().back().Text;
    EXPECT_TRUE(question.contains("на 6 от 7 нареждания")) << question.toStdString();
    EXPECT_TRUE(question.contains("Обща сума преди: 1000097896,13 BGN")) << question.toStdString();
    EXPECT_TRUE(question.contains("Обща сума след: 511341934,69 EUR")) << question.toStdString();
    EXPECT_EQ(Stored("PlNarData", ids[0], "F9").toString(), "BGN") << "No changes nothing";

    const auto euroCopies = [&] {
        int n = 0;
        for (const backup::TCopy& copy : backup::List(backup::Folder(DataFolder())))
            n += copy.Operation == QStringLiteral("euro");
        return n;
    };
    EXPECT_EQ(euroCopies(), 0) << "No copies nothing";
    Seam.Answer(mrYes);
    Window->N9Click();
    if (!Window->Database1.IsServer()) { // a server is copied with pg_dump
        EXPECT_EQ(euroCopies(), 1) << "a copy of the order file before the conversion";
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const QVariant amount = Stored("PlNarData", ids[i], "F10");
        EXPECT_EQ(Stored("PlNarData", ids[i], "F9").toString(), "EUR") << i;
        if (orders[i].Euro.isNull()) {
            EXPECT_TRUE(amount.isNull()) << i;
            continue;
        }
        EXPECT_EQ(amount.toDouble(), orders[i].Euro.toDouble()) << i;
        if (QString::fromLatin1(orders[i].Currency) == "BGN") {
            EXPECT_EQ(qRound64(amount.toDouble() * 100),
                      bgbank::EuroCentsOfLev(orders[i].Amount.toDouble()))
                << i;
        }
    }
    EXPECT_TRUE(Note().contains("Преизчислени в евро: 6")) << Note().toStdString() << "\n"
                                                           << Texts(Seam).join('\n').toStdString();
    // Nothing is left in leva: a third run says so.
    Window->N9Click();
    EXPECT_TRUE(Seam.Messages().back().Text.contains("няма какво да се преизчисли"));
}

TEST_F(BudgetOrderTest, AnOrderFilledFromOneInLevaOnTheEurosDayAsksToConvert) {
    AddOrder(TOrderKind::PlNarData, {{"f5", "BG80BNBG96611020345678"},
                                     {"f22", "BG80BNBG96611020345678"},
                                     {"f9", "BGN"},
                                     {"f10", 1234.56}});
    RefreshLists();
    const struct {
        QDate Today;
        TModalResult Answer;
        const char* Currency;
        const char* Amount;
        bool Asked;
    } cases[] = {{QDate(2025, 12, 31), mrYes, "BGN", "1234,56", false},
                 {QDate(2026, 1, 1), mrNo, "BGN", "1234,56", true},
                 {QDate(2027, 1, 3), mrYes, "EUR", "631,22", true}};
    for (const auto& c : cases) {
        Window->Today = [&] { return c.Today; };
        const std::size_t before = Seam.Messages().size();
        Seam.Answer(c.Answer);
        QString currency, amount;
        Seam.AnswerForm([&](TForm& form) {
            currency = Box(form, "f9")->text();
            amount = Box(form, "f10")->text();
            return mrCancel;
        });
        Window->N5Click();
        EXPECT_EQ(currency, c.Currency) << c.Today.toString().toStdString();
        EXPECT_EQ(amount, c.Amount) << c.Today.toString().toStdString();
        const QStringList shown = Texts(Seam, before);
        EXPECT_EQ(shown.filter("Да се преизчисли ли сумата в евро").size(), c.Asked ? 1 : 0);
        if (c.Asked) {
            EXPECT_TRUE(shown.join("").contains("1234,56 BGN = 631,22 EUR"));
        }
        while (Seam.PendingAnswers() > 0)
            MessageDlg("-", mtInformation, mbOK);
    }
}

// A failure on one order leaves every order as it was.
TEST_F(BudgetOrderTest, TheConversionIsAllOrNothing) {
    ZOREL_FILE_ONLY("a refusal made with an SQLite trigger");
    std::vector<int> ids;
    for (double lev : {10.0, 20.0, 30.0})
        ids.push_back(AddOrder(TOrderKind::PlNarData, {{"f9", "BGN"}, {"f10", lev}}));
    Window->Database1.Execute(
        QStringLiteral(
            "CREATE TRIGGER Refuse BEFORE UPDATE ON PlNarData WHEN OLD.ID = %1 BEGIN SELECT "
            "RAISE(ABORT, 'refused by the test'); END")
            .arg(ids[2]));
    RefreshLists();
    TQuery& list = Window->qryPlNarData;
    for (list.First(); !list.Eof(); list.Next())
        Window->KelDBGrid1->SelectedRows().Insert(list.GetBookmark());
    Seam.Answer(mrYes);
    EXPECT_THROW(Window->N9Click(), EDatabaseError);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(Stored("PlNarData", ids[i], "F9").toString(), "BGN") << i;
        EXPECT_EQ(Stored("PlNarData", ids[i], "F10").toDouble(), 10.0 * double(i + 1)) << i;
    }
}

// An order stored by an older version with a currency the box refuses is still copied; the
// refused value is left out and told.
TEST_F(BudgetOrderTest, ACopyLeavesOutWhatTheFieldsRefuse) {
    AddOrder(TOrderKind::PlNarData, {{"f4", "Старо"},
                                     {"f5", "BG80BNBG96611020345678"},
                                     {"f22", "BG80BNBG96611020345678"},
                                     {"f9", "ЕUR"},
                                     {"f27", "1100"}});
    RefreshLists();
    QString recipient, currency, code;
    Seam.AnswerForm([&](TForm& form) {
        recipient = Box(form, "f4")->text();
        currency = Box(form, "f9")->text();
        code = Box(form, "f27")->text();
        return mrCancel;
    });
    Window->N5Click();
    EXPECT_EQ(recipient, "Старо");
    EXPECT_EQ(currency, "");
    EXPECT_EQ(code, "");
    const QStringList shown = Texts(Seam).filter("не са пренесени");
    ASSERT_EQ(shown.size(), 1) << Texts(Seam).join('\n').toStdString();
    EXPECT_TRUE(shown[0].contains("буквата „Е“")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("„1100“")) << shown[0].toStdString();
}

// Without marked rows the current order is converted; the transfer pages have the command too.
TEST_F(BudgetOrderTest, TheCurrentTransferInLevaIsConverted) {
    const int first = AddOrder(TOrderKind::KrPrevData, {{"F8", "BGN"}, {"F9", 195.583}});
    const int second = AddOrder(TOrderKind::KrPrevData, {{"F8", "BGN"}, {"F9", 1.0}});
    RefreshLists();
    Window->PageControl1->setCurrentIndex(1);
    Window->qryKrPrevData.Locate("ID", second);
    Seam.Answer(mrYes);
    Window->N9Click();
    EXPECT_TRUE(Seam.Messages().back().Text.contains("на 1 от 1 нареждания"));
    EXPECT_EQ(Stored("KrPrevData", second, "F8").toString(), "EUR");
    EXPECT_EQ(Stored("KrPrevData", second, "F9").toDouble(), 0.51);
    EXPECT_EQ(Stored("KrPrevData", first, "F8").toString(), "BGN") << "not marked, not current";
    EXPECT_EQ(Window->qryKrPrevData.FieldByName("ID")->AsInteger(), second) << "stays on its row";
}
