// What the banks expect beyond the IBAN check, on the real edit forms: BIC and bank filled from
// the IBAN's bank code, the Bulgarian IBAN structure, the liable person's ЕИК, ЕГН and ЛНЧ, EUR
// on a new blank order, and the amount in words shown as it is typed.
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "app/PaperFormEdit.h"
#include "components/controls/FlatBtn.h"
#include "tests/app/MainFixture.h"

namespace {

QLineEdit* Box(TForm& form, const char* name) {
    auto* edit = form.findChild<QLineEdit*>(QString::fromLatin1(name));
    EXPECT_NE(edit, nullptr) << name;
    return edit;
}

// Types into a box of the shown form, as the operator would; the box left writes its text.
void TypeInto(TForm& form, const char* box, const QString& text) {
    QLineEdit* edit = Box(form, box);
    if (!edit)
        return;
    edit->setFocus();
    QApplication::processEvents();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        zorel::test::TypeText(edit, text);
}

void Save(TForm& form) {
    auto* button = form.findChild<TFlatBtn*>(QStringLiteral("FlatBtn1"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button->Button(), Qt::LeftButton);
}

QStringList Texts(const TDialogSeam& seam) {
    QStringList texts;
    for (const TShownMessage& m : seam.Messages())
        texts << m.Text;
    return texts;
}

} // namespace

class BankDetailsTest : public MainFixture {
protected:
    void SetUp() override {
        qputenv("XDG_CONFIG_HOME", Config.path().toUtf8());
        Start();
    }
    void TearDown() override {
        Stop();
        qunsetenv("XDG_CONFIG_HOME");
    }
    // A new blank order on a page, typed by `fill` and saved.
    void NewOrder(int page, const std::function<void(TForm&)>& fill) {
        Window->PageControl1->setCurrentIndex(page);
        Seam.AnswerForm([fill](TForm& form) {
            fill(form);
            Save(form);
            return mrNone;
        });
        Window->N4Click();
    }
    QTemporaryDir Config;
};

TEST_F(BankDetailsTest, FillsBlankBicAndBankFromTheIbanAndKeepsWhatWasTyped) {
    NewOrder(0, [](TForm& form) {
        TypeInto(form, "DBEdit24", "STSABGSF"); // the payer's BIC, typed first
        TypeInto(form, "DBEdit23", "BG80BNBG96611020345678");
        TypeInto(form, "DBEdit6", "BG91UNCR70001520123456");
        TypeInto(form, "DBEdit5", "Община Русе");
        EXPECT_EQ(Box(form, "DBEdit7")->text(), "UNCRBGSF") << "shown at once";
        EXPECT_EQ(Box(form, "DBEdit8")->text(), QStringLiteral("УниКредит Булбанк"));
    });
    EXPECT_EQ(Texts(Seam), QStringList());
    TQuery& list = Window->qryPlNarData;
    ASSERT_EQ(list.RecordCount(), 1);
    EXPECT_EQ(list.FieldByName("f6")->AsString(), "UNCRBGSF");
    EXPECT_EQ(list.FieldByName("f7")->AsString(), QStringLiteral("УниКредит Булбанк"));
    EXPECT_EQ(list.FieldByName("f23")->AsString(), "STSABGSF") << "typed, never overwritten";
}

TEST_F(BankDetailsTest, FillsOnlyWhatTheTableKnowsAndTheFieldHolds) {
    const struct {
        int Page;
        const char* Iban;
        const char* Bic;
        const char* Bank;
        const char* Why;
    } cases[] = {
        {0, "BG82ZZZZ12341012345678", "", "", "unknown bank code: nothing, silently"},
        {0, "BG29BGUS91601010123456", "BGUSBGSF", "", "a name longer than the 30 of f7"},
        {1, "BG29BGUS91601010123456", "BGUSBGSF", "Българо-американска кредитна банка",
         "the transfer's bank box holds 35"},
        {2, "BG21STSA93000012345678", "STSABGSF", "Банка ДСК", "the direct debit's payer"},
    };
    for (const auto& c : cases) {
        NewOrder(c.Page, [&](TForm& form) {
            TypeInto(form, "DBEdit6", QString::fromLatin1(c.Iban));
            TypeInto(form, "DBEdit5", "x");
        });
        TQuery& list = *Window->Page(c.Page).List;
        list.Last();
        EXPECT_EQ(list.FieldByName("f5")->AsString(), QString::fromLatin1(c.Iban)) << c.Why;
        EXPECT_EQ(list.FieldByName("f6")->AsString(), QString::fromLatin1(c.Bic)) << c.Why;
        EXPECT_EQ(list.FieldByName("f7")->AsString(), QString::fromUtf8(c.Bank)) << c.Why;
    }
    EXPECT_EQ(Texts(Seam), QStringList());
}

TEST_F(BankDetailsTest, TellsABulgarianIbanOfTheWrongStructureApart) {
    NewOrder(1, [](TForm& form) {
        TypeInto(form, "DBEdit6", "BG20UNCR7000152012345");   // passes MOD 97, 21 characters
        TypeInto(form, "DBEdit14", "BG80BNBG96611020345679"); // fails MOD 97
        TypeInto(form, "DBEdit5", "x");
    });
    ASSERT_EQ(Seam.Messages().size(), 2u) << Texts(Seam).join('\n').toStdString();
    EXPECT_EQ(Seam.Messages()[0].Type, mtWarning);
    EXPECT_EQ(Seam.Messages()[0].Text,
              QStringLiteral("IBAN в полето „IBAN получател“ не е с българската структура BGkk "
                             "BBBB SSSS DD AAAAAAAA: трябва да има 22 знака, а има 21."));
    EXPECT_EQ(Seam.Messages()[1].Text, QStringLiteral("Некоректен IBAN!"));
    EXPECT_EQ(Seam.Messages()[1].Type, mtError);
    TQuery& list = Window->qryKrPrevData;
    EXPECT_EQ(list.FieldByName("F5")->AsString(), "BG20UNCR7000152012345") << "kept as typed";
    EXPECT_EQ(list.FieldByName("F6")->AsString(), "") << "nothing filled from it";
}

TEST_F(BankDetailsTest, WarnsOfAWrongEikEgnOrLnchNamingTheField) {
    const struct {
        const char* Box;
        const char* Value;
        const char* Message; // empty: none
    } cases[] = {
        {"DBEdit20", "7501010011",
         "Некоректно ЕГН в полето „ЕГН задълж.лице“: грешна контролна "
         "цифра."},
        {"DBEdit20", "8102291238",
         "Некоректно ЕГН в полето „ЕГН задълж.лице“: първите шест "
         "цифри не са истинска дата на раждане."},
        {"DBEdit20", "7501010010", ""},
        {"DBEdit21", "123456789",
         "Некоректен ЛНЧ в полето „ЛНЧ задълж. лице“: трябва да има 10 "
         "цифри."},
        {"DBEdit21", "1234567893", ""},
        {"DBEdit19", "83105456X",
         "Некоректен ЕИК в полето „Булстат“: съдържа знаци, които не са "
         "цифри."},
        {"DBEdit19", "8310545661237", ""},
        {"DBEdit19", "", ""},
    };
    for (const auto& c : cases) {
        const size_t before = Seam.Messages().size();
        NewOrder(0, [&](TForm& form) {
            TypeInto(form, c.Box, QString::fromUtf8(c.Value));
            TypeInto(form, "DBEdit5", "x");
        });
        const QStringList shown = Texts(Seam).mid(qsizetype(before));
        if (*c.Message) {
            ASSERT_EQ(shown.size(), 1) << c.Value;
            EXPECT_EQ(shown[0], QString::fromUtf8(c.Message));
            EXPECT_EQ(Seam.Messages().back().Type, mtWarning);
        } else {
            EXPECT_EQ(shown, QStringList()) << c.Value;
        }
        Window->qryPlNarData.Last();
        EXPECT_EQ(Window->qryPlNarData
                      .FieldByName(c.Box == std::string("DBEdit19")   ? "f18"
                                   : c.Box == std::string("DBEdit20") ? "f19"
                                                                      : "f20")
                      ->AsString(),
                  QString::fromUtf8(c.Value))
            << "kept as typed";
    }
}

TEST_F(BankDetailsTest, ANewBlankOrderIsInEurosACopyKeepsItsCurrency) {
    // Before the euro's first day a copy of an order in leva is not offered the conversion.
    Window->Today = [] { return QDate(2025, 12, 31); };
    AddOrder(TOrderKind::PlNarData, {{"f9", "BGN"},
                                     {"f19", ""},
                                     {"f5", "BG80BNBG96611020345678"},
                                     {"f22", "BG80BNBG96611020345678"}});
    AddOrder(TOrderKind::KrPrevData, {{"F8", "USD"}});
    RefreshLists();
    const struct {
        int Page;
        const char* Box;
    } pages[] = {{0, "DBEdit10"}, {1, "DBEdit9"}, {2, "DBEdit9"}};
    for (const auto& p : pages) {
        Window->PageControl1->setCurrentIndex(p.Page);
        QString blank, copied;
        Seam.AnswerForm([&](TForm& form) {
            blank = Box(form, p.Box)->text();
            return mrCancel;
        });
        Window->N4Click();
        EXPECT_EQ(blank, "EUR") << p.Page;
        if (Window->Page(p.Page).List->RecordCount() == 0)
            continue;
        Seam.AnswerForm([&](TForm& form) {
            copied = Box(form, p.Box)->text();
            return mrCancel;
        });
        Window->N5Click();
        EXPECT_EQ(copied, p.Page == 0 ? "BGN" : "USD") << p.Page;
    }
    // The budget order's valid IBANs and empty numbers give nothing; the transfer's two empty
    // IBANs fail their check as before.
    EXPECT_EQ(Texts(Seam), QStringList({"Некоректен IBAN!", "Некоректен IBAN!"}));
}

TEST_F(BankDetailsTest, ShowsTheAmountInWordsAsItIsTypedAndFitsItsBox) {
    Window->PageControl1->setCurrentIndex(0);
    Seam.AnswerForm([](TForm& form) {
        auto& edit = static_cast<TPaperFormEdit&>(form);
        QLabel* words = edit.AmountWords;
        EXPECT_NE(words, nullptr);
        if (!words)
            return mrCancel;
        EXPECT_EQ(words->geometry(), paperforms::PaperForm(edit.Kind()).WordsBox->Rect());
        EXPECT_EQ(words->text(), "") << "no amount yet";
        TypeInto(form, "DBEdit11", "1234,5");
        EXPECT_EQ(words->text(),
                  QStringLiteral("хиляда двеста тридесет и четири евро и 50 евроцента"));
        EXPECT_EQ(words->font().pixelSize(), 19) << "fits at the boxes' size";
        TypeInto(form, "DBEdit10", "BGN");
        EXPECT_EQ(words->text(),
                  QStringLiteral("хиляда двеста тридесет и четири лева и 50 стотинки"));
        TypeInto(form, "DBEdit11", "777777777,77");
        const QString expected = QStringLiteral(
            "седемстотин седемдесет и седем милиона седемстотин седемдесет и седем хиляди "
            "седемстотин седемдесет и седем лева и 77 стотинки");
        const QStringList lines = words->text().split('\n');
        EXPECT_EQ(lines.size(), 2) << "wrapped below the floor";
        EXPECT_EQ(lines.join(' '), expected) << "no word cut";
        EXPECT_LE(words->font().pixelSize(), TPaperFormEdit::WordsFloorPixelSize);
        const QFontMetrics metrics(words->font());
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), words->width()) << line.toStdString();
        EXPECT_LE(2 * metrics.lineSpacing(), words->height());
        TypeInto(form, "DBEdit11", "сто");
        EXPECT_EQ(words->text(), "") << "not a number";
        return mrCancel;
    });
    Window->N4Click();
    Window->PageControl1->setCurrentIndex(1);
    Seam.AnswerForm([](TForm& form) {
        EXPECT_EQ(static_cast<TPaperFormEdit&>(form).AmountWords, nullptr);
        return mrCancel;
    });
    Window->N4Click();
}

TEST_F(BankDetailsTest, ABankFileInTheConfigurationFolderAddsBanksAndItsFaultsAreToldOnce) {
    QDir().mkpath(Config.filePath("zorel"));
    QFile file(Config.filePath("zorel/BankCodes.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ZZZZ;ZZZZBGSF;Моята банка\nбез точка и запетая\nUNCR;UNCRBGSF;Банка ✓\n");
    file.close();
    for (const char* iban :
         {"BG82ZZZZ12341012345678", "BG82ZZZZ12341012345678", "BG91UNCR70001520123456"})
        NewOrder(1, [iban](TForm& form) {
            TypeInto(form, "DBEdit6", QString::fromLatin1(iban));
            TypeInto(form, "DBEdit5", "x");
        });
    ASSERT_EQ(Seam.Messages().size(), 1u) << "told once";
    EXPECT_TRUE(Seam.Messages()[0].Text.contains("ред 2")) << Texts(Seam)[0].toStdString();
    TQuery& list = Window->qryKrPrevData;
    ASSERT_EQ(list.RecordCount(), 3);
    const char* const expected[][2] = {{"ZZZZBGSF", "Моята банка"},
                                       {"ZZZZBGSF", "Моята банка"},
                                       {"UNCRBGSF", ""}}; // ✓ has no Windows-1251 code
    int row = 0;
    for (list.First(); !list.Eof(); list.Next(), ++row) {
        EXPECT_EQ(list.FieldByName("F6")->AsString(), expected[row][0]) << row;
        EXPECT_EQ(list.FieldByName("F7")->AsString(), QString::fromUtf8(expected[row][1])) << row;
    }
}
