// The main window comes back as the operator left it: closed and started again in one folder.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QTest>
#include <csignal>
#include <functional>
#include <ostream>

#include "components/grid/KelDBGrid.h"
#include "components/lookup/KelEdit.h"
#include "components/search/FindFirstNextAdv.h"
#include "platform/base/IniFile.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/SpinEdit.h"
#include "tests/app/MainFixture.h"

// Test messages show texts as UTF-8.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

class MainStoreTest : public MainFixture {
protected:
    // Closes the window as the operator does, which saves the settings, and frees it.
    void Close() {
        Window->close();
        Stop();
    }
    QStringList Spins() const {
        QStringList texts;
        for (TSpinEdit* spin : {Window->SpinEdit1, Window->SpinEdit2, Window->SpinEdit3,
                                Window->SpinEdit4, Window->SpinEdit5, Window->SpinEdit6})
            texts << spin->Text();
        return texts;
    }
    QString Stored(const QString& kind) {
        TDatabase db;
        db.SetPath(Home.Path());
        TQuery query;
        query.Database = &db;
        query.SQL = QStringList{"select Info from ZOREL_SFDet where KindComponent = :Kind"};
        query.ParamByName("Kind").SetAsString(kind);
        query.Open();
        return query.IsEmpty() ? QStringLiteral("<none>") : query.FieldByName("Info")->AsString();
    }
    void Store(const QString& kind, const QString& text) {
        TDatabase db;
        db.SetPath(Home.Path());
        db.Execute("update ZOREL_SFDet set Info = ?1 where KindComponent = ?2", {text, kind});
    }
    static QString Columns(const TKelDBGrid* grid) {
        QStringList items;
        for (int i = 0; i < grid->Columns().Count(); ++i)
            items << grid->Columns()[i]->FieldName + ':' +
                         QString::number(grid->Columns()[i]->Width());
        return items.join(',');
    }
};

} // namespace

TEST_F(MainStoreTest, FirstStartShowsTheInitialSettingsAndCloseStoresThem) {
    Start();
    EXPECT_EQ(Window->KelEditPol->Text(), "");
    EXPECT_EQ(Spins(), QStringList({"5", "5", "85", "85", "2", "2"}));
    Close();
    EXPECT_EQ(Stored("CheckBoxses"), "CheckBoxPol:0;CheckBoxOt:0;CheckBoxDo:0;");
    EXPECT_EQ(Stored("PageControls"), "PageControl1:0;");
    const QString today = QLocale().toString(QDate::currentDate(), "d.MM.yyyy 'г'.");
    EXPECT_EQ(Stored("DateTime"),
              "DateTimePicker1:" + today + ";\rDateTimePicker2:" + today + ";\r");
    EXPECT_EQ(Stored("FindFirstNextAdv"), "FindFirstNextAdv1:0 0 0 ;\r");
    const QString fields = Stored("Fields");
    EXPECT_TRUE(fields.startsWith("KelDBGrid1-f0:140/0/16777215/0,f1:")) << fields.toStdString();
    EXPECT_NE(fields.indexOf(";KelDBGrid2-F0:"), -1);
    EXPECT_NE(fields.indexOf(";KelDBGrid3-F0:"), -1);
    EXPECT_TRUE(fields.endsWith(",;"));
    EXPECT_EQ(Stored("Other"),
              "Left=5\r\nTop=5\r\nScaleX=85\r\nScaleY=85\r\nCopies=2\r\nOnPage=2\r\n")
        << "an empty recipient is not stored";
    EXPECT_EQ(Stored("Splitters"), "<none>") << "a kind the window does not keep";
    const TIniFile ini(Home.ConfigFolder() + "/ZOREL_SF.ini");
    EXPECT_EQ(ini.ReadSection("0"), QStringList({"TMain@0State", "TMain@0Width", "TMain@0Height",
                                                 "TMain@0Left", "TMain@0Top"}));
}

TEST_F(MainStoreTest, EverythingTheOperatorChangedComesBackOnTheNextStart) {
    Start();
    Window->SetBounds(15, 45, 760, 500);
    TKelDBGrid* grid = Window->KelDBGrid2;
    TColumn* first = grid->Columns()[0];
    const QString firstField = first->FieldName;
    grid->Columns().Move(0, 2);
    grid->Columns()[0]->SetWidth(77);
    const QString layout2 = Columns(grid);
    const QString layout1 = Columns(Window->KelDBGrid1);
    QTest::mouseClick(Window->CheckBoxOt, Qt::LeftButton);
    Window->CheckBoxDo->setChecked(true);
    Window->PageControl1->setCurrentIndex(2);
    Window->DateTimePicker1->SetDate(QDate(2031, 12, 31));
    Window->DateTimePicker2->SetDate(QDate(1999, 2, 28));
    TFindFirstNextAdv* bar = Window->FindFirstNextAdv1;
    bar->SetCaseSensitive(true);
    bar->SetKindFind(kfAll);
    bar->SetStringKindFind(skfFinish);
    bar->SetSearchText(QStringLiteral("две думи"));
    Window->KelEditPol->SetText(QStringLiteral("Фирма ЕООД"));
    Window->SpinEdit1->SetText("7");
    Window->SpinEdit5->SetText("3");
    Window->SpinEdit6->SetText("abc");
    Close();

    Start();
    EXPECT_EQ(Window->Left(), 15);
    EXPECT_EQ(Window->Top(), 45);
    EXPECT_EQ(Window->Width(), 760);
    EXPECT_EQ(Window->Height(), 500);
    EXPECT_EQ(Columns(Window->KelDBGrid2), layout2);
    EXPECT_EQ(Window->KelDBGrid2->Columns()[2]->FieldName, firstField);
    EXPECT_EQ(Columns(Window->KelDBGrid1), layout1);
    EXPECT_FALSE(Window->CheckBoxPol->isChecked());
    EXPECT_TRUE(Window->CheckBoxOt->isChecked());
    EXPECT_TRUE(Window->CheckBoxDo->isChecked());
    EXPECT_TRUE(Window->DateTimePicker1->isEnabled()) << "enabled by the restored box";
    EXPECT_FALSE(Window->KelEditPol->Enabled());
    EXPECT_EQ(Window->PageControl1->currentIndex(), 2);
    EXPECT_EQ(Window->DateTimePicker1->Date(), QDate(2031, 12, 31));
    EXPECT_EQ(Window->DateTimePicker2->Date(), QDate(1999, 2, 28));
    bar = Window->FindFirstNextAdv1;
    EXPECT_TRUE(bar->CaseSensitive());
    EXPECT_EQ(bar->KindFind(), kfAll);
    EXPECT_EQ(bar->StringKindFind(), skfFinish);
    EXPECT_EQ(bar->SearchText(), "две думи");
    EXPECT_EQ(bar->DbGrid(), Window->KelDBGrid3) << "the bar follows the restored page";
    EXPECT_EQ(Window->KelEditPol->Text(), "Фирма ЕООД") << "restored though not ticked";
    EXPECT_EQ(Spins(), QStringList({"7", "5", "85", "85", "3", "abc"}));
    // Restoring filled the date filter in before the lists first opened.
    EXPECT_EQ(Window->qryPlNarData.ParamByName("Ot").Value.toDate(), QDate(2031, 12, 31));
    Window->SetWindowState(wsMaximized);
    Close();

    Start();
    EXPECT_EQ(Window->WindowState(), wsMaximized);
    Window->SetWindowState(wsNormal);
    QApplication::processEvents();
    EXPECT_EQ(Window->Width(), 760) << "the size of the last normal close";
}

TEST_F(MainStoreTest, AMissingPrintSettingKeepsItsInitialValue) {
    Start();
    Window->SpinEdit1->SetText("9");
    Window->SpinEdit5->SetText("4");
    Close();
    Store("Other", "Left=9\r\nTop=\r\nScaleX=80\r\nScaleY=80\r\nOnPage=1\r\n");
    Start();
    EXPECT_EQ(Spins(), QStringList({"9", "5", "80", "80", "2", "1"}));
}

TEST_F(MainStoreTest, ADamagedStoredItemIsSkippedAndEverythingElseSurvivesTwoStarts) {
    const struct {
        const char* Kind;
        std::function<QString(const QString&)> Damage;
        const char* Why;
    } cases[] = {
        {"Fields",
         [](const QString& t) {
             return QString(t).replace("KelDBGrid2-", "KelDBGrid2-F99:10/0/0/0,");
         },
         "a column of a field the table no longer has"},
        {"Fields", [](const QString& t) { return t.left(t.size() / 2); }, "a layout cut short"},
        {"Fields",
         [](const QString& t) {
             const qsizetype at = t.indexOf(',');
             return t.left(at) + "/7" + t.mid(at);
         },
         "an item with one more number than this version writes"},
        {"FindFirstNextAdv", [](const QString&) { return QString("FindFirstNextAdv1:1 x 3 a;\r"); },
         "search options that do not read"},
        {"DateTime",
         [](const QString& t) {
             return QString(t).replace("2031", "20x1") + "Gone:1.01.2020 г.;\r";
         },
         "a picker that is gone and a date that does not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        QDir(Home.Path()).remove("tables.sqlite");
        Start();
        Window->KelEditPol->SetText(QStringLiteral("Фирма ЕООД"));
        Window->PageControl1->setCurrentIndex(1);
        Window->DateTimePicker1->SetDate(QDate(2031, 12, 31));
        Window->DateTimePicker2->SetDate(QDate(2055, 10, 9));
        Window->FindFirstNextAdv1->SetSearchText(QStringLiteral("дума"));
        Window->SpinEdit3->SetText("90");
        Window->CheckBoxOt->setChecked(true);
        Close();
        const QString damaged = c.Damage(Stored(c.Kind));
        Store(c.Kind, damaged);
        const QString other = Stored("Other");

        ::testing::internal::CaptureStderr();
        Start();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("skipped"), std::string::npos) << err;
        EXPECT_EQ(Window->KelEditPol->Text(), "Фирма ЕООД");
        EXPECT_EQ(Window->PageControl1->currentIndex(), 1);
        EXPECT_TRUE(Window->CheckBoxOt->isChecked());
        EXPECT_EQ(Window->DateTimePicker2->Date(), QDate(2055, 10, 9));
        if (QString(c.Kind) != "DateTime") {
            EXPECT_EQ(Window->DateTimePicker1->Date(), QDate(2031, 12, 31));
        }
        if (QString(c.Kind) != "FindFirstNextAdv") {
            EXPECT_EQ(Window->FindFirstNextAdv1->SearchText(), "дума");
        }
        EXPECT_EQ(Spins()[2], "90");
        EXPECT_GT(Window->KelDBGrid2->Columns().Count(), 0);
        Close();
        // Left alone: written back as it was, but for an entry cut short, which cannot be kept.
        EXPECT_TRUE(Stored(c.Kind).startsWith(damaged.left(damaged.lastIndexOf(';') + 1)))
            << Stored(c.Kind).toStdString();
        if (damaged.endsWith(';') || damaged.endsWith('\r')) {
            EXPECT_EQ(Stored(c.Kind), damaged);
        }
        EXPECT_EQ(Stored("Other"), other);
    }
}

TEST_F(MainStoreTest, TheSessionManagersRequestSavesAsClosingDoes) {
    Start();
    Window->SpinEdit2->SetText("12");
    Window->SaveSettings(); // what the commit request of the session manager runs
    EXPECT_TRUE(Stored("Other").contains("Top=12\r\n"));
    Stop(); // ended without a close
    Start();
    EXPECT_EQ(Spins()[1], "12");
}

TEST_F(MainStoreTest, TheProgramEndedBySigtermKeepsItsSettings) {
    ZOREL_FILE_ONLY("the orders file beside the kept settings");
    // A first run stores the settings; the second is ended from outside after a change in the
    // stored page that only a save on the signal would write back unchanged.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.start(ZOREL_EXECUTABLE, {});
    ASSERT_TRUE(program.waitForStarted(30000));
    // The data folder is made once the window is shown, after the signal is caught.
    for (int i = 0; i < 600 && !QFile::exists(DataFolder() + "/tables.sqlite"); ++i)
        QTest::qWait(50);
    ASSERT_TRUE(QFile::exists(DataFolder() + "/tables.sqlite"));
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "not killed by the signal";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(Stored("PageControls"), "PageControl1:0;");
    EXPECT_TRUE(Stored("Other").contains("ScaleX=85"));
    EXPECT_TRUE(QFile::exists(Home.ConfigFolder() + "/ZOREL_SF.ini"));
}
