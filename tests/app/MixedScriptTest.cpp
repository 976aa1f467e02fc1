// Look-alike letters: a word that mixes Cyrillic and Latin letters is warned about, the value kept.
#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "app/MixedScript.h"
#include "components/controls/FlatBtn.h"
#include "tests/app/MainFixture.h"

TEST(MixedScript, TheLettersOfTheOtherScriptInsideAWordAreNamed) {
    const struct {
        const char* Text;
        const char* Letters; // "letter:position" of each, in order
        const char* Why;
    } cases[] = {
        {"Oбщина Варна", "O:1", "a Latin O that looks Cyrillic"},
        {"Община Bарна", "B:8", "in the second word"},
        {"AСМЕ Trading", "A:1", "a Latin letter in a Cyrillic word, the fewer script"},
        {"Общинско предприятие Чистота Варна1", "", "all Cyrillic, a digit ends the word"},
        {"ACME Trading ЕООД", "", "a Latin and a Cyrillic word side by side"},
        {"ДДС по ф-ра INV001", "", "signs and digits end words"},
        {"BG80BNBG96611020345678", "", "an IBAN"},
        {"ТоmТоm", "m:3,m:6", "the fewer script's letters, each named"},
        {"Tо", "T:1", "as many of each: the Latin one"},
        {"", "", "empty"},
    };
    for (const auto& c : cases) {
        QStringList found;
        for (const TMixedLetter& letter : MixedScriptLetters(QString::fromUtf8(c.Text)))
            found << QString(letter.Letter) + ':' + QString::number(letter.Position);
        EXPECT_EQ(found.join(','), QString::fromUtf8(c.Letters)) << c.Why;
    }
    EXPECT_EQ(MixedScriptWarning("Получател", "Община Варна"), QString());
    EXPECT_EQ(MixedScriptWarning("Получател", "Oбщина"),
              QStringLiteral("„Получател“ смесва кирилица и латиница в една дума: „O“ на позиция "
                             "1 в „Oбщина“ е латинска буква. Такова име изглежда като друго, но е "
                             "различно: проверете клавиатурната подредба."));
}

class MixedScriptForm : public MainFixture {};

TEST_F(MixedScriptForm, TheEditFormWarnsAndKeepsTheValue) {
    Start();
    Window->PageControl1->setCurrentIndex(1);
    QString kept;
    Seam.AnswerForm([&](TForm& form) {
        auto* name = form.findChild<QLineEdit*>("DBEdit5");
        name->setFocus();
        QApplication::processEvents();
        zorel::test::TypeText(name, QStringLiteral("Oбщина Варна"));
        zorel::test::ClickCentre(form.findChild<TFlatBtn*>("FlatBtn1")->Button());
        kept = name->text();
        return mrNone;
    });
    Window->N4Click();
    ASSERT_EQ(Seam.Messages().size(), 1u);
    EXPECT_EQ(Seam.Messages()[0].Type, mtWarning);
    EXPECT_TRUE(Seam.Messages()[0].Text.contains("„O“ на позиция 1"))
        << Seam.Messages()[0].Text.toStdString();
    EXPECT_EQ(kept, QStringLiteral("Oбщина Варна"));
    ASSERT_EQ(Window->qryKrPrevData.RecordCount(), 1) << "stored as typed";
    EXPECT_EQ(Window->qryKrPrevData.FieldByName("F4")->AsString(), QStringLiteral("Oбщина Варна"));
}
