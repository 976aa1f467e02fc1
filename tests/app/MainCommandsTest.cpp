// The commands of the lists' menu: new blank and initialised orders, editing, deleting.
#include <QLineEdit>
#include <QTest>

#include "app/Main.h"
#include "components/controls/FlatBtn.h"
#include "tests/app/MainFixture.h"

namespace {

const QString GoodIban = QStringLiteral("BG80BNBG96611020345678");

// Clicks a flat button of the form on its inner button.
void ClickButton(TForm& form, const char* name) {
    auto* button = form.findChild<TFlatBtn*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    zorel::test::ClickCentre(button->Button());
}

} // namespace

class MainCommandsTest : public MainFixture {
protected:
    void SetUp() override {
        Start();
        Window->PageControl1->setCurrentIndex(1);
    }
    TQuery& List() { return Window->qryKrPrevData; }
};

TEST_F(MainCommandsTest, BlankOrderOnAnEmptyListIsStoredAndTheListStandsOnIt) {
    Seam.AnswerForm([](TForm& form) {
        EXPECT_EQ(form.Caption(), QStringLiteral("Добавяне на Кредитен превод"));
        zorel::test::TypeIntoBox(form, "DBEdit5", "Мария Георгиева");
        zorel::test::TypeIntoBox(form, "DBEdit10", "250,75");
        zorel::test::TypeIntoBox(form, "DBEdit11",
                                 "Наем за м. септември"); // still focused when Запис is clicked
        ClickButton(form, "FlatBtn1");
        return mrNone;
    });
    Window->N4Click();
    ASSERT_EQ(List().RecordCount(), 1);
    EXPECT_EQ(List().RecNo(), 1);
    EXPECT_EQ(List().FieldByName("F4")->AsString(), QStringLiteral("Мария Георгиева"));
    EXPECT_DOUBLE_EQ(List().FieldByName("F9")->AsFloat(), 250.75);
    EXPECT_EQ(List().FieldByName("F10")->AsString(), QStringLiteral("Наем за м. септември"));
    EXPECT_FALSE(Window->tblKrPrevDataEdit.Active());
}

TEST_F(MainCommandsTest, NewOrderOnAFilledListReturnsToTheRowThatWasCurrent) {
    AddOrder(TOrderKind::KrPrevData, {{"F4", "Първи"}});
    const int second = AddOrder(TOrderKind::KrPrevData, {{"F4", "Втори"}});
    AddOrder(TOrderKind::KrPrevData, {{"F4", "Трети"}});
    RefreshLists();
    List().Locate("ID", second);
    Seam.AnswerForm([](TForm& form) {
        zorel::test::TypeIntoBox(form, "DBEdit5", "Нов");
        ClickButton(form, "FlatBtn1");
        return mrNone;
    });
    Window->N4Click();
    EXPECT_EQ(List().RecordCount(), 4);
    EXPECT_EQ(TMain::CurrentID(List()), second);
}

TEST_F(MainCommandsTest, CancelAfterTypingInSeveralBoxesLeavesTheTableUnchanged) {
    const int id = AddOrder(TOrderKind::KrPrevData, {{"F4", "Стар"}, {"F10", "Основание"}});
    RefreshLists();
    for (auto command : {&TMain::N4Click, &TMain::N2Click}) {
        Seam.AnswerForm([](TForm& form) {
            zorel::test::TypeIntoBox(form, "DBEdit5", "Променен");
            zorel::test::TypeIntoBox(form, "DBEdit11", "Друго");
            zorel::test::TypeIntoBox(form, "DBEdit12", "Още");
            ClickButton(form, "FlatBtn2");
            return mrNone;
        });
        (Window.get()->*command)();
    }
    EXPECT_EQ(List().RecordCount(), 1);
    EXPECT_EQ(TMain::CurrentID(List()), id);
    EXPECT_EQ(List().FieldByName("F4")->AsString(), QStringLiteral("Стар"));
    EXPECT_EQ(List().FieldByName("F10")->AsString(), QStringLiteral("Основание"));
}

TEST_F(MainCommandsTest, EditStoresTheChangeAndStaysOnTheEditedRow) {
    AddOrder(TOrderKind::KrPrevData, {{"F4", "Първи"}});
    const int id = AddOrder(TOrderKind::KrPrevData, {{"F4", "Втори"}});
    RefreshLists();
    List().Locate("ID", id);
    Seam.AnswerForm([](TForm& form) {
        EXPECT_EQ(form.Caption(), QStringLiteral("Редакция на Кредитен превод"));
        zorel::test::TypeIntoBox(form, "DBEdit5", "Втори поправен");
        ClickButton(form, "FlatBtn1");
        return mrNone;
    });
    Window->N2Click();
    EXPECT_EQ(TMain::CurrentID(List()), id);
    EXPECT_EQ(List().FieldByName("F4")->AsString(), QStringLiteral("Втори поправен"));
}

TEST_F(MainCommandsTest, InitialisedOrderWarnsOncePerWrongIbanBeforeTheFormOpens) {
    AddOrder(TOrderKind::KrPrevData, {{"F4", "Образец"}, {"F5", GoodIban}, {"F9", 10.0}});
    AddOrder(TOrderKind::KrPrevData, {{"F4", "Грешен"}, {"F5", "BG80BNBG96611020345679"}});
    RefreshLists();
    const struct {
        int RecNo;
        std::size_t Messages;
        const char* Reason;
    } cases[] = {
        {1, 1, "a good recipient IBAN and an empty payer IBAN"},
        {2, 2, "a wrong recipient IBAN and an empty payer IBAN"},
    };
    for (const auto& c : cases) {
        List().SetRecNo(c.RecNo);
        const std::size_t before = Seam.Messages().size();
        std::size_t seenWhenShown = 0;
        QString copied;
        Seam.AnswerForm([&](TForm& form) {
            seenWhenShown = Seam.Messages().size() - before;
            copied = form.findChild<QLineEdit*>("DBEdit5")->text();
            return mrCancel;
        });
        Window->N5Click();
        EXPECT_EQ(seenWhenShown, c.Messages) << c.Reason;
        for (std::size_t i = before; i < Seam.Messages().size(); ++i)
            EXPECT_EQ(Seam.Messages()[i].Text, QStringLiteral("Некоректен IBAN!"));
        EXPECT_EQ(copied, List().FieldByName("F4")->AsString()) << c.Reason;
    }
    EXPECT_EQ(List().RecordCount(), 2);
}

TEST_F(MainCommandsTest, DeleteLeavesTheListOnTheNeighbour) {
    const struct {
        int Rows;
        int Delete; // record number
        QStringList Left;
        QString CurrentAfter;
        const char* Reason;
    } cases[] = {
        {3, 3, {"1", "2"}, "2", "the last row: the new last row"},
        {3, 2, {"1", "3"}, "3", "a middle row: the row that followed"},
        {1, 1, {}, "", "the only row: an empty list"},
    };
    for (const auto& c : cases) {
        Window->Database1.Execute("DELETE FROM KrPrevData");
        for (int i = 1; i <= c.Rows; ++i)
            AddOrder(TOrderKind::KrPrevData, {{"F4", QString::number(i)}});
        RefreshLists();
        List().SetRecNo(c.Delete);
        Seam.Answer(mrYes);
        Window->N3Click();
        EXPECT_EQ(zorel::test::ColumnValues(List(), "F4"), c.Left) << c.Reason;
        EXPECT_EQ(List().IsEmpty() ? QString() : List().FieldByName("F4")->AsString(),
                  c.CurrentAfter)
            << c.Reason;
    }
}

TEST_F(MainCommandsTest, DeleteAnsweredNoAndRowsDeletedBehindTheListChangeNothing) {
    AddOrder(TOrderKind::KrPrevData, {{"F4", "Остава"}});
    RefreshLists();
    Seam.Answer(mrNo);
    Window->N3Click();
    EXPECT_EQ(List().RecordCount(), 1);

    // Gone behind the list: edit and delete report the error and refresh nothing.
    Window->Database1.Execute("DELETE FROM KrPrevData");
    for (auto command : {&TMain::N2Click, &TMain::N3Click}) {
        Seam.Answer(mrYes);
        const std::size_t before = Seam.Messages().size();
        (Window.get()->*command)();
        ASSERT_GT(Seam.Messages().size(), before);
        EXPECT_EQ(Seam.Messages().back().Text, QStringLiteral("Възникнала е грешка!"));
        EXPECT_EQ(List().RecordCount(), 1);
    }
}

TEST_F(MainCommandsTest, FailedSaveKeepsTheFormOpenWithTheTyping) {
    ZOREL_FILE_ONLY("a save refused by SQLite's query_only");
    bool openAfterFailure = false;
    QString kept;
    std::size_t messages = 0;
    Seam.AnswerForm([&](TForm& form) {
        zorel::test::TypeIntoBox(form, "DBEdit5", "Мария Георгиева");
        zorel::test::TypeIntoBox(form, "DBEdit11", "Наем");
        Window->Database1.Execute("PRAGMA query_only = 1"); // the database refuses writes
        ClickButton(form, "FlatBtn1");
        openAfterFailure = form.isVisible() && form.ModalResult() == mrNone;
        kept = form.findChild<QLineEdit*>("DBEdit5")->text();
        messages = Seam.Messages().size();
        Window->Database1.Execute("PRAGMA query_only = 0");
        ClickButton(form, "FlatBtn1");
        return mrNone;
    });
    Window->N4Click();
    EXPECT_TRUE(openAfterFailure);
    EXPECT_EQ(kept, QStringLiteral("Мария Георгиева"));
    ASSERT_EQ(messages, 1u);
    EXPECT_EQ(Seam.Messages()[0].Type, mtError);
    ASSERT_EQ(List().RecordCount(), 1) << "the second Запис stored the order";
    EXPECT_EQ(List().FieldByName("F10")->AsString(), QStringLiteral("Наем"));
}

TEST_F(MainCommandsTest, AmountThatCannotBePrintedIsRefusedAndKeptInItsBox) {
    const struct {
        const char* Typed;
        const char* Named;
    } cases[] = {{"1234567890,12", "12"}, {"-5", "отрицателна"}};
    for (const auto& c : cases) {
        QString kept;
        std::size_t before = Seam.Messages().size(), refusals = 0;
        QString message;
        Seam.AnswerForm([&](TForm& form) {
            zorel::test::TypeIntoBox(form, "DBEdit5", "Получател");
            zorel::test::TypeIntoBox(form, "DBEdit10", QString::fromUtf8(c.Typed));
            ClickButton(form, "FlatBtn1");
            refusals = Seam.Messages().size() - before;
            if (refusals > 0)
                message = Seam.Messages().back().Text;
            kept = form.findChild<QLineEdit*>("DBEdit10")->text();
            return mrCancel;
        });
        Window->N4Click();
        EXPECT_EQ(refusals, 1u) << c.Typed;
        EXPECT_TRUE(message.contains("F9") && message.contains(QStringLiteral("Сума")) &&
                    message.contains(QString::fromUtf8(c.Named)))
            << message.toStdString();
        EXPECT_EQ(kept, QString::fromUtf8(c.Typed));
        EXPECT_EQ(List().RecordCount(), 0);
    }
}
