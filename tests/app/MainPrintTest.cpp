// The print job file "ZOREL.txt" and the hand-off to the printing library.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "app/Main.h"
#include "components/controls/UStatusBarSec.h"
#include "components/grid/KelDBGrid.h"
#include "platform/db/Formats.h"
#include "platform/ui/SpinEdit.h"
#include "tests/app/MainFixture.h"

class MainPrintTest : public MainFixture {
protected:
    void SetUp() override {
        FOldCurrent = QDir::currentPath();
        QDir::setCurrent(Home.Path());
        Start();
    }
    void TearDown() override { QDir::setCurrent(FOldCurrent); }

    // The job file's lines, decoded; fails when a line does not end in CR LF.
    QStringList JobLines() {
        QFile file(Home.File("ZOREL.txt"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QStringList lines;
        for (const QByteArray& line : bytes.split('\n')) {
            if (line.isEmpty())
                continue;
            EXPECT_TRUE(line.endsWith('\r'));
            lines << dbformat::FromWindows1251(line.chopped(1));
        }
        return lines;
    }
    // The value of a field cut out of a data line by the layout line.
    static QString Slot(const QStringList& lines, int dataLine, const QString& field) {
        const QString layout = lines.value(1);
        const int at = layout.indexOf(field + "(");
        const QString entry = layout.mid(at + field.size() + 1).section(')', 0, 0);
        const int start = entry.section(',', 0, 0).toInt();
        const int width = entry.section(',', 1, 1).toInt();
        return lines.value(2 + dataLine).mid(start - 1, width + 1);
    }

    QString FOldCurrent;
};

TEST_F(MainPrintTest, BudgetOrderLineHoldsEveryValueInItsSlot) {
    AddOrder(TOrderKind::PlNarData, {{"f0", "Банка ДСК ЕАД"},
                                     {"f3", QDate(2024, 9, 15)},
                                     {"f4", "Иван Петров Иванов"},
                                     {"f5", "BG80BNBG96611020345678"},
                                     {"f10", 1234.5},
                                     {"f11", QString(35, QChar(u'Ж'))},
                                     {"f14", QDate(2024, 9, 1)},
                                     {"f26", QDate(2024, 9, 16)}});
    RefreshLists();
    ASSERT_TRUE(Window->WriteJobFile());
    const QStringList lines = JobLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "2;5;5;85;85;2;2;");
    EXPECT_TRUE(
        lines[1].startsWith("f0(1,17);f1(19,17);f2(37,17);f3(55,17);f4(73,26);f5(100,22);"));
    EXPECT_TRUE(lines[1].endsWith("f26(449,6);f27(456,6);"));
    EXPECT_EQ(lines[2].size(), 462);
    const struct {
        const char* Field;
        QString Slot;
        const char* Reason;
    } cases[] = {
        {"f0", "Банка ДСК ЕАД     ", "a string padded to its width + 1"},
        {"f1", QString(18, ' '), "a blank string takes its whole slot"},
        {"f3", "15 септември 2024 ", "the long date with the Bulgarian month name"},
        {"f10", "1234,50      ", "two decimals after the decimal comma"},
        {"f11", QString(35, QChar(u'Ж')) + ' ', "a full-width string is followed by one blank"},
        {"f14", "01092024 ", "ddmmyyyy"},
        {"f26", "160924 ", "ddmmyy"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Slot(lines, 0, c.Field), c.Slot) << c.Reason;
}

TEST_F(MainPrintTest, MarkedRowsArePrintedInDatasetOrderAndTheListStaysOnItsRow) {
    for (const char* name : {"Първи", "Втори", "Трети", "Четвърти"})
        AddOrder(TOrderKind::KrPrevData, {{"F4", QString::fromUtf8(name)}});
    RefreshLists();
    Window->PageControl1->setCurrentIndex(1);
    TQuery& list = Window->qryKrPrevData;
    std::vector<TBookmark> marks;
    for (int recNo : {4, 1, 2}) { // marked out of order
        list.SetRecNo(recNo);
        marks.push_back(list.GetBookmark());
    }
    for (const TBookmark& mark : marks)
        Window->KelDBGrid2->SelectedRows().Insert(mark);
    list.SetRecNo(3);
    ASSERT_TRUE(Window->WriteJobFile());
    const QStringList lines = JobLines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "1;5;5;85;85;2;2;");
    EXPECT_TRUE(
        lines[1].startsWith("F0(1,17);F1(19,17);F2(37,17);F3(55,17);F4(73,35);F5(109,22);"));
    EXPECT_TRUE(lines[1].endsWith("F16(352,3);F17(356,6);"));
    const QStringList expected = {"Първи", "Втори", "Четвърти"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[2 + i].size(), 362);
        EXPECT_EQ(Slot(lines, i, "F4").trimmed(), expected[i]);
    }
    EXPECT_EQ(list.RecNo(), 3);
    EXPECT_EQ(Window->KelDBGrid2->SelectedRows().Count(), 3);
}

TEST_F(MainPrintTest, EmptyListGivesOneBlankLineAndSettingsAreWrittenAsTyped) {
    Window->PageControl1->setCurrentIndex(2);
    Window->SpinEdit3->SetText("9x");
    ASSERT_TRUE(Window->WriteJobFile());
    const QStringList lines = JobLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "3;5;5;9x;85;2;2;");
    EXPECT_EQ(lines[2], QString(362, ' '));
}

TEST_F(MainPrintTest, MissingLibraryOrEntryPointIsReportedAndNothingPrinted) {
    const struct {
        const char* Library;
        const char* Named;
    } cases[] = {
        {"libNoSuchTovrak.so", "libNoSuchTovrak.so"},
        {"libm.so.6", "PrintStandartTovrak"},
    };
    for (const auto& c : cases) {
        Window->PrintLibraryName = QString::fromLatin1(c.Library);
        const std::size_t before = Seam.Messages().size();
        Window->FlatBtn2Click(nullptr);
        ASSERT_EQ(Seam.Messages().size(), before + 1) << c.Library;
        EXPECT_EQ(Seam.Messages().back().Type, mtError);
        EXPECT_TRUE(Seam.Messages().back().Text.contains(QString::fromLatin1(c.Named)))
            << Seam.Messages().back().Text.toStdString();
    }
    EXPECT_TRUE(QFile::exists(Home.File("ZOREL.txt")));
}

TEST_F(MainPrintTest, PrintButtonHandsTheMarkedOrdersToThePrintingLibrary) {
    AddOrder(TOrderKind::KrPrevData, {{"F4", "Мария Георгиева"}, {"F9", 250.75}});
    AddOrder(TOrderKind::KrPrevData, {{"F4", "Петър Стоянов"}, {"F9", 10.0}});
    RefreshLists();
    Window->PageControl1->setCurrentIndex(1);
    Window->SpinEdit5->SetText("1"); // one copy
    Window->KelDBGrid2->SelectedRows().Clear();
    const QString pdf = Home.File("orders.pdf");
    qputenv("TOVRAK_PDF", pdf.toLocal8Bit());
    Window->PrintLibraryName = QStringLiteral(TOVRAK_LIBRARY);
    Window->FlatBtn2Click(nullptr);
    qunsetenv("TOVRAK_PDF");
    EXPECT_TRUE(Seam.Messages().empty());
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains("Мария Георгиева")) << printed.toStdString();
    EXPECT_FALSE(printed.contains("Петър Стоянов")); // only the current order was printed
}

TEST_F(MainPrintTest, ValuesLongerThanTheirPrintWidthStopThePrintWithOneMessage) {
    ZOREL_FILE_ONLY("over-long values stored by other ways (a server refuses them)");
    const int good = AddOrder(TOrderKind::KrPrevData, {{"F4", "Редовен"}, {"F9", 10.0}});
    const int bad = AddOrder(TOrderKind::KrPrevData, {{"F4", "Дълъг"}});
    // Values that came in past the edit form.
    Window->Database1.Execute("UPDATE KrPrevData SET F9 = 1234567890.12, F8 = 'EURO' WHERE ID = ?",
                              {bad});
    RefreshLists();
    Window->PageControl1->setCurrentIndex(1);
    for (int recNo : {1, 2}) {
        Window->qryKrPrevData.SetRecNo(recNo);
        Window->KelDBGrid2->SelectedRows().Insert(Window->qryKrPrevData.GetBookmark());
    }
    Window->PrintLibraryName = QStringLiteral("libNoSuchTovrak.so"); // never reached
    Window->FlatBtn2Click(nullptr);
    ASSERT_EQ(Seam.Messages().size(), 1u);
    const QString message = Seam.Messages()[0].Text;
    EXPECT_EQ(Seam.Messages()[0].Type, mtError);
    for (const QString& part : {QStringLiteral("№ %1 (Дълъг)").arg(bad), QStringLiteral("F9"),
                                QStringLiteral("F8"), QStringLiteral("„Сума“")})
        EXPECT_TRUE(message.contains(part)) << part.toStdString() << "\n" << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("№ %1 ").arg(good)));
    EXPECT_FALSE(message.contains(QStringLiteral("libNoSuchTovrak")));
    EXPECT_FALSE(QFile::exists(Home.File("ZOREL.txt"))) << "nothing written";
}

TEST_F(MainPrintTest, EveryDataLineHasTheLayoutsLength) {
    AddOrder(TOrderKind::PlNarData, {{"f4", QString(26, QChar(u'Ж'))}, {"f10", 999999999.99}});
    RefreshLists();
    ASSERT_TRUE(Window->WriteJobFile());
    const QStringList lines = JobLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2].size(), 462);
    EXPECT_EQ(Slot(lines, 0, "f10"), "999999999,99 ");
}

TEST_F(MainPrintTest, JobFileReplacesASymbolicLinkInsteadOfWritingThroughIt) {
    const QString target = Home.File("precious.txt");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    ASSERT_TRUE(QFile::link(target, Home.File("ZOREL.txt")));
    ASSERT_TRUE(Window->WriteJobFile());
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "keep me");
    EXPECT_FALSE(QFileInfo(Home.File("ZOREL.txt")).isSymLink());
    EXPECT_TRUE(QFileInfo(Home.File("ZOREL.txt")).permissions() & QFileDevice::ReadOther);
    EXPECT_EQ(JobLines().size(), 3);
    EXPECT_EQ(QDir(Home.Path()).entryList({"ZOREL.txt.*"}, QDir::Files), QStringList())
        << "no temporary file left behind";
}

// Stored amounts with more decimals (came in past the edit form) are printed with the digits of
// the cents their words name: two decimals, rounded half up, never an exponent. Read back from
// the PDF the printing library writes.
TEST_F(MainPrintTest, PrintedDigitsAndWordsOfAStoredAmountAgree) {
    const struct {
        double Stored;
        const char* Digits;
        const char* Words;
    } cases[] = {
        {0.005, "0,01", "нула евро и 01 евроцент"},
        {1.005, "1,01", "едно евро и 01 евроцент"},
        {2.675, "2,68", "две евро и 68 евроцента"},
        {1234.565, "1234,57", "хиляда двеста тридесет и четири евро и 57 евроцента"},
        {1e-7, "0,00", "нула евро"},
        {999999999.99, "999999999,99",
         "деветстотин деветдесет и девет милиона деветстотин деветдесет и девет хиляди "
         "деветстотин деветдесет и девет евро и 99 евроцента"},
    };
    for (const auto& c : cases) {
        const int id = AddOrder(TOrderKind::PlNarData, {{"f9", "EUR"}, {"f10", 1.0}});
        Window->Database1.Execute("UPDATE PlNarData SET F10 = ? WHERE ID = ?", {c.Stored, id});
    }
    RefreshLists();
    Window->PageControl1->setCurrentIndex(0);
    Window->SpinEdit5->SetText("1");
    Window->SpinEdit6->SetText("1");
    TQuery& list = Window->qryPlNarData;
    for (int recNo = 1; recNo <= list.RecordCount(); ++recNo) {
        list.SetRecNo(recNo);
        Window->KelDBGrid1->SelectedRows().Insert(list.GetBookmark());
    }
    const QString pdf = Home.File("amounts.pdf");
    qputenv("TOVRAK_PDF", pdf.toLocal8Bit());
    Window->PrintLibraryName = QStringLiteral(TOVRAK_LIBRARY);
    Window->FlatBtn2Click(nullptr);
    qunsetenv("TOVRAK_PDF");
    ASSERT_TRUE(Seam.Messages().empty()) << Seam.Messages()[0].Text.toStdString();
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(Slot(JobLines(), i, "f10").trimmed(), QString::fromUtf8(cases[i].Digits));
    QProcess text;
    text.start("pdftotext", {"-raw", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split('\f');
    ASSERT_GE(pages.size(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QString page = QString(pages[i]).replace('\n', ' ');
        EXPECT_TRUE(page.contains(QString::fromUtf8(cases[i].Digits))) << page.toStdString();
        EXPECT_TRUE(page.contains(QString::fromUtf8(cases[i].Words))) << page.toStdString();
        EXPECT_FALSE(page.contains(QRegularExpression("\\d[eE][-+]?\\d"))) << page.toStdString();
    }
}

// „Копия“ takes whole numbers from 1 to 99 and „На стр.“ from 1 to the forms of the active kind
// that fit the sheet from „Отгоре“ at „Мащаб Y“ (worked out by hand: a budget order 129.8 mm and
// a transfer 89.5 mm high at 85 %, a transfer 52.6 mm at 50 %); a refused typing is told.
TEST_F(MainPrintTest, CopiesAndFormsPerSheetTakeOnlyWholeNumbersInBounds) {
    Window->show();
    QApplication::setActiveWindow(Window.get());
    TSpinEdit* copies = Window->SpinEdit5;
    TSpinEdit* perSheet = Window->SpinEdit6;
    EXPECT_EQ(copies->MinValue(), 1);
    EXPECT_EQ(copies->MaxValue(), 99);
    const struct {
        int Page;
        const char* Top;
        const char* ScaleY;
        int Fit;
    } bounds[] = {{0, "5", "85", 2}, {1, "5", "85", 3},   {2, "5", "85", 3},
                  {1, "5", "50", 5}, {1, "200", "85", 1}, {0, "5", "x", 99}};
    for (const auto& b : bounds) {
        Window->PageControl1->setCurrentIndex(b.Page);
        Window->SpinEdit2->SetText(b.Top);
        Window->SpinEdit4->SetText(b.ScaleY);
        EXPECT_EQ(perSheet->MinValue(), 1) << b.Page << " " << b.Top << " " << b.ScaleY;
        EXPECT_EQ(perSheet->MaxValue(), b.Fit) << b.Page << " " << b.Top << " " << b.ScaleY;
    }
    Window->SpinEdit2->SetText("5");
    Window->SpinEdit4->SetText("85");
    Window->PageControl1->setCurrentIndex(1);
    const struct {
        TSpinEdit* Spin;
        const char* Typed;
        const char* Shown;
        const char* Notice; // empty: nothing refused
    } typing[] = {
        {perSheet, "3", "3", ""},
        {perSheet, "4", "", "„На стр.“ приема само цели числа от 1 до 3"},
        {perSheet, "2a", "2", "„На стр.“ приема само цели числа от 1 до 3"},
        {copies, "12", "12", ""},
        {copies, "abc", "", "„Копия“ приема само цели числа от 1 до 99"},
        {copies, "100", "10", "„Копия“ приема само цели числа от 1 до 99"},
    };
    for (const auto& t : typing) {
        t.Spin->setFocus();
        t.Spin->SetText("");
        Window->ShowNotice(QString());
        QTest::keyClicks(t.Spin, QString::fromUtf8(t.Typed));
        EXPECT_EQ(t.Spin->Text(), QString::fromUtf8(t.Shown)) << t.Typed;
        const QString shown = Window->UStatusBarSec1->Panel(2)->Text();
        if (*t.Notice)
            EXPECT_TRUE(shown.contains(QString::fromUtf8(t.Notice)))
                << t.Typed << ": " << shown.toStdString();
        else
            EXPECT_EQ(shown, QString()) << t.Typed;
    }
    // Left empty, the box gets its last good number back.
    copies->setFocus();
    copies->SetText("7");
    copies->SetText("");
    Window->SpinEdit1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(copies->Text(), "7");
}
