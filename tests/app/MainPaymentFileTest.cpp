// „Файл за банката“ in the window: the marked orders in one file, the questions, the refusals and
// the status bar's „Изпратено във файл …“.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/Main.h"
#include "app/PaymentFileOrders.h"
#include "components/controls/FlatBtn.h"
#include "components/controls/UStatusBarSec.h"
#include "components/grid/KelDBGrid.h"
#include "libs/payments/PainSchema.h"
#include "platform/base/IniFile.h"
#include "platform/ui/PopupMenu.h"
#include "tests/app/MainFixture.h"
#include "tests/support/EnvGuard.h"

namespace {

const QDate Later = QDate::currentDate().addDays(5);

class MainPaymentFileTest : public MainFixture {
protected:
    void SetUp() override {
        Start();
        Window->PageControl1->setCurrentIndex(1);
    }
    int AddTransfer(const QString& name, QVariant amount = 1234.5, QVariant currency = "EUR",
                    QVariant date = Later) {
        return AddOrder(TOrderKind::KrPrevData, {{"F4", name},
                                                 {"F5", "BG18RZBB91550123456789"},
                                                 {"F6", "RZBBBGSF"},
                                                 {"F8", currency},
                                                 {"F9", amount},
                                                 {"F10", "Фактура 12"},
                                                 {"F12", "Зорница ООД"},
                                                 {"F13", "BG80BNBG96611020345678"},
                                                 {"F14", "BNBGBGSD"},
                                                 {"F17", date}});
    }
    void MarkAll() {
        TQuery& list = Window->qryKrPrevData;
        for (list.First(); !list.Eof(); list.Next())
            Window->KelDBGrid2->SelectedRows().Insert(list.GetBookmark());
        list.First();
    }
    // „Файл за банката“ clicked as the operator clicks it.
    void ClickFileButton() { zorel::test::ClickCentre(Window->FlatBtn3->Button()); }
    QString Marker() const { return Window->UStatusBarSec1->Panel(3)->Text(); }
    QString Out() const { return Home.File("out.xml"); }
    QString Xml() const {
        QFile file(Out());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    const TShownMessage& LastMessage() const { return Seam.Messages().back(); }
};

TEST_F(MainPaymentFileTest, MarkedOrdersGoIntoOneFileAndAreMarkedSent) {
    AddTransfer("Иван Петров");
    AddTransfer("Щерю Янков", 0.01);
    AddTransfer("Не е маркиран", 5);
    RefreshLists();
    TQuery& list = Window->qryKrPrevData;
    for (int recNo : {1, 2}) {
        list.MoveBy(recNo - list.RecNo());
        Window->KelDBGrid2->SelectedRows().Insert(list.GetBookmark());
    }
    list.First();
    EXPECT_TRUE(Marker().isEmpty());
    zorel::test::TEnvGuard out("ZOREL_PAYMENT_FILE", Out());
    ClickFileButton();
    ASSERT_TRUE(QFileInfo::exists(Out()));
    const QByteArray bytes = Xml().toUtf8();
    EXPECT_TRUE(payments::PainFaults(bytes, payments::TPainVersion::pv03).isEmpty());
    EXPECT_TRUE(Xml().contains("<NbOfTxs>2</NbOfTxs>"));
    EXPECT_TRUE(Xml().contains("<CtrlSum>1234.51</CtrlSum>"));
    EXPECT_TRUE(Xml().contains("<Nm>Щерю Янков</Nm>"));
    EXPECT_FALSE(Xml().contains("Не е маркиран"));
    EXPECT_EQ(LastMessage().Type, mtInformation);
    EXPECT_TRUE(LastMessage().Text.contains("2 нареждания за 1234,51 EUR"));
    EXPECT_TRUE(Marker().startsWith("Изпратено във файл out.xml от ")) << Marker().toStdString();
    list.Last();
    EXPECT_TRUE(Marker().isEmpty()) << "the third order was not sent";
    // The other page shows its own orders' marker.
    Window->PageControl1->setCurrentIndex(0);
    EXPECT_TRUE(Marker().isEmpty());
}

// A second file of the same orders is asked about; a changed order is a new one.
TEST_F(MainPaymentFileTest, SecondFileIsAskedFirst) {
    const int id = AddTransfer("Иван Петров");
    RefreshLists();
    zorel::test::TEnvGuard out("ZOREL_PAYMENT_FILE", Out());
    ClickFileButton();
    ASSERT_TRUE(QFile::remove(Out()));

    const struct {
        TModalResult Answer;
        bool Written;
    } answers[] = {{mrNo, false}, {mrYes, true}};
    for (const auto& a : answers) {
        const std::size_t before = Seam.Messages().size();
        Seam.Answer(a.Answer);
        ClickFileButton();
        ASSERT_GT(Seam.Messages().size(), before);
        const TShownMessage& question = Seam.Messages()[before];
        EXPECT_EQ(question.Type, mtConfirmation);
        EXPECT_EQ(question.Buttons, unsigned(mbYes | mbNo));
        EXPECT_TRUE(question.Text.contains("вече са изпратени във файл за банката"));
        EXPECT_TRUE(
            question.Text.contains(QStringLiteral("№ %1 (кредитен превод) – out.xml от ").arg(id)))
            << question.Text.toStdString();
        EXPECT_EQ(QFileInfo::exists(Out()), a.Written);
    }

    // Changed after it was sent: the marker goes and no question is asked.
    QFile::remove(Out());
    {
        TTable table;
        DefineEditTable(table, TOrderKind::KrPrevData, &Window->Database1);
        table.Open();
        ASSERT_TRUE(table.Locate("ID", id));
        table.Edit();
        table.FieldByName("F9")->SetValue(99.0);
        table.Post();
    }
    RefreshLists();
    EXPECT_TRUE(Marker().isEmpty());
    const std::size_t before = Seam.Messages().size();
    ClickFileButton();
    EXPECT_TRUE(QFileInfo::exists(Out()));
    ASSERT_EQ(Seam.Messages().size(), before + 1);
    EXPECT_EQ(LastMessage().Type, mtInformation);
}

TEST_F(MainPaymentFileTest, FaultsAreListedAndNothingIsWritten) {
    AddTransfer("Иван Петров", 10.0, "BGN");
    AddTransfer("", 0.0);
    AddTransfer("Петър", 1.5);
    RefreshLists();
    MarkAll();
    zorel::test::TEnvGuard out("ZOREL_PAYMENT_FILE", Out());
    Seam.Answer(mrNo); // no conversion now
    ClickFileButton();
    EXPECT_FALSE(QFileInfo::exists(Out()));
    const QString text = LastMessage().Text;
    EXPECT_EQ(LastMessage().Type, mtConfirmation);
    EXPECT_TRUE(text.contains("№ 1 (кредитен превод), „Вид валута“: сумата е в лева"));
    EXPECT_TRUE(text.contains("№ 2 (кредитен превод), „Получател“: липсва име"));
    EXPECT_TRUE(text.contains("№ 2 (кредитен превод), „Сума“"));
    EXPECT_FALSE(text.contains("№ 3"));
    EXPECT_TRUE(text.contains("преизчислени в евро сега („Преизчисляване в евро“)?"));
    EXPECT_TRUE(Marker().isEmpty());

    // Yes runs the conversion on the same orders; the order in leva is then in euro.
    const std::size_t before = Seam.Messages().size();
    Seam.Answer(mrYes);
    Seam.Answer(mrYes);
    ClickFileButton();
    ASSERT_EQ(Seam.Messages().size(), before + 2);
    EXPECT_TRUE(Seam.Messages()[before + 1].Text.startsWith("Преизчисляване в евро"));
    EXPECT_FALSE(QFileInfo::exists(Out()));
    Window->qryKrPrevData.First();
    EXPECT_EQ(Window->qryKrPrevData.FieldByName("F8")->AsString(), "EUR");

    // Faults of other kinds are told with OK alone.
    Window->KelDBGrid2->SelectedRows().Clear();
    Window->qryKrPrevData.Last();
    Window->qryKrPrevData.Prior(); // the order without a recipient
    ClickFileButton();
    EXPECT_EQ(LastMessage().Type, mtError);
    EXPECT_EQ(LastMessage().Buttons, unsigned(mbOK));
    EXPECT_FALSE(LastMessage().Text.contains("Преизчисляване"));
}

// Empty or past dates: asked, then the next business day, or nothing.
TEST_F(MainPaymentFileTest, PastDatesAreAskedAbout) {
    AddTransfer("Иван Петров", 1.0, "EUR", QDate::currentDate().addDays(-3));
    AddTransfer("Петър", 2.0, "EUR", QVariant());
    RefreshLists();
    MarkAll();
    zorel::test::TEnvGuard out("ZOREL_PAYMENT_FILE", Out());
    const QString next = payments::NextBusinessDay(QDate::currentDate()).toString(Qt::ISODate);
    Seam.Answer(mrNo);
    ClickFileButton();
    EXPECT_FALSE(QFileInfo::exists(Out()));
    EXPECT_TRUE(LastMessage().Text.contains("2 нареждания (№ 1, 2) е празна или минала"));
    Seam.Answer(mrYes);
    ClickFileButton();
    ASSERT_TRUE(QFileInfo::exists(Out()));
    EXPECT_TRUE(Xml().contains("<ReqdExctnDt>" + next + "</ReqdExctnDt>"));
    EXPECT_FALSE(
        Xml().contains("<ReqdExctnDt>" + QDate::currentDate().addDays(-3).toString(Qt::ISODate)));
}

// Without ZOREL_PAYMENT_FILE the files go to the folder chosen once, one name a file.
TEST_F(MainPaymentFileTest, FilesGoToTheRememberedFolder) {
    AddTransfer("Иван Петров");
    RefreshLists();
    const QString folder = Home.File("bank");
    ASSERT_TRUE(QDir().mkpath(folder));
    TIniFile(TPaymentFileOptions::IniPath()).WriteString("PaymentFile", "Folder", folder);
    zorel::test::TEnvGuard noPath("ZOREL_PAYMENT_FILE", nullptr);
    ClickFileButton();
    Seam.Answer(mrYes); // the second file of the same order
    ClickFileButton();
    const QString day = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_EQ(
        QDir(folder).entryList(QDir::Files),
        QStringList({"ZOREL-плащания-" + day + "-001.xml", "ZOREL-плащания-" + day + "-002.xml"}));
}

// The settings choose version 09 and Latin letters.
TEST_F(MainPaymentFileTest, SettingsChooseVersionAndLetters) {
    AddTransfer("Щерю Янков");
    RefreshLists();
    TIniFile ini(TPaymentFileOptions::IniPath());
    ini.WriteString("PaymentFile", "Version", "09");
    ini.WriteInteger("PaymentFile", "Latin", 1);
    zorel::test::TEnvGuard out("ZOREL_PAYMENT_FILE", Out());
    ClickFileButton();
    EXPECT_TRUE(payments::PainFaults(Xml().toUtf8(), payments::TPainVersion::pv09).isEmpty());
    EXPECT_TRUE(Xml().contains("<Nm>Shteryu Yankov</Nm>"));
    EXPECT_TRUE(Xml().contains("<Nm>Zornitsa OOD</Nm>"));
}

// A folder that is missing or cannot be written keeps nothing; a link of the file's name is
// replaced, not followed.
TEST_F(MainPaymentFileTest, UnwritablePlacesLeaveNothing) {
    AddTransfer("Иван Петров");
    RefreshLists();
    const QString locked = Home.File("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QStringList places = {Home.File("missing/out.xml")};
    if (!QFileInfo(locked).isWritable()) // root writes everywhere
        places << locked + "/out.xml";
    for (const QString& place : places) {
        zorel::test::TEnvGuard out("ZOREL_PAYMENT_FILE", place);
        ClickFileButton();
        EXPECT_EQ(LastMessage().Type, mtError) << place.toStdString();
        EXPECT_TRUE(LastMessage().Text.contains("не може да бъде записан"));
        EXPECT_TRUE(QDir(QFileInfo(place).path()).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(Marker().isEmpty());
    }
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QString target = Home.File("target.txt");
    QFile keep(target);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("kept");
    keep.close();
    ASSERT_TRUE(QFile::link(target, Out()));
    zorel::test::TEnvGuard out("ZOREL_PAYMENT_FILE", Out());
    ClickFileButton();
    EXPECT_FALSE(QFileInfo(Out()).isSymLink());
    EXPECT_TRUE(Xml().contains("<Nm>Иван Петров</Nm>"));
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "kept");
}

TEST_F(MainPaymentFileTest, DirectDebitsAndThePopupMenu) {
    AddTransfer("Иван Петров");
    AddOrder(TOrderKind::DirDebData, {{"F4", "Платец"}});
    RefreshLists();
    Window->PopupMenu1Popup(nullptr);
    EXPECT_TRUE(Window->N20->Enabled());
    EXPECT_EQ(Window->N20->Caption(), "Файл за банката");
    Window->PageControl1->setCurrentIndex(2);
    Window->PopupMenu1Popup(nullptr);
    EXPECT_FALSE(Window->N20->Enabled());
    zorel::test::TEnvGuard out("ZOREL_PAYMENT_FILE", Out());
    EXPECT_FALSE(Window->WritePaymentFile());
    EXPECT_TRUE(LastMessage().Text.startsWith("Директните дебити не се изпращат"));
    EXPECT_FALSE(QFileInfo::exists(Out()));
}

} // namespace
