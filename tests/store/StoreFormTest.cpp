// The store's tables, its geometry file, the legacy import and the free settings list.
#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "components/store/StoreForm.h"
#include "platform/base/IniFile.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrid.h"
#include "tests/store/StoreTestForm.h"
#include "tests/support/TestSupport.h"

using zorel::test::TStoreTestForm;

namespace {

class StoreFormTest : public ::testing::Test {
protected:
    // The rows of a select on the application folder's tables, each as "value|value|...".
    QStringList Rows(const QString& sql) {
        TDatabase db;
        db.SetPath(Home.Path());
        TQuery query;
        query.Database = &db;
        query.SQL = QStringList{sql};
        query.Open();
        QStringList rows;
        for (; !query.Eof(); query.Next()) {
            QStringList values;
            for (const auto& field : query.Fields())
                values << field->AsString();
            rows << values.join('|');
        }
        return rows;
    }
    void Execute(const QString& sql) {
        TDatabase db;
        db.SetPath(Home.Path());
        db.Execute(sql);
    }
    QString Info(const QString& kind) {
        const QStringList rows =
            Rows("select Info from FormPos1Det where KindComponent = '" + kind + "'");
        return rows.isEmpty() ? QStringLiteral("<none>") : rows.front();
    }
    QString IniPath() const { return Home.ConfigFolder() + "/FormPos.ini"; }
    void WriteGeometry(int width, int height, int left, int top, int state) {
        TIniFile ini(IniPath());
        const std::pair<const char*, int> keys[] = {
            {"Width", width}, {"Height", height}, {"Left", left}, {"Top", top}, {"State", state}};
        for (const auto& [key, value] : keys)
            ini.WriteInteger("0", "TStoreTest@0" + QString::fromLatin1(key), value);
    }
    bool DatabaseFileExists() const { return QFile::exists(Home.File(TDatabase::FileName)); }

    zorel::test::TTempAppFolder Home;
};

const QStringList AllKinds = {"CheckBoxses",  "ComboBox",         "DateTime", "Dialogs",
                              "Fields",       "FindFirstNextAdv", "Other",    "PageControls",
                              "RadioButtons", "RadioGroups",      "Splitters"};

} // namespace

TEST_F(StoreFormTest, FirstSaveCreatesTheTablesOneMasterRowAndOneRowPerKind) {
    TStoreTestForm form;
    form.StoreForm1->OnSave = [](QStringList& settings) { SetSettingValue(settings, "Key", "1"); };
    ASSERT_TRUE(form.StoreForm1->Save(0));
    EXPECT_EQ(Rows("select IDFormPos, Operator, FormName from FormPos1"),
              QStringList{"1|0|TStoreTest@0"});
    EXPECT_EQ(
        Rows("select KindComponent from FormPos1Det where IDFormPos = 1 order by KindComponent"),
        AllKinds);
    EXPECT_EQ(Info("RadioButtons"), "") << "an empty text is stored all the same";
    EXPECT_EQ(Info("Other"), "Key=1\r\n");
    const TIniFile ini(IniPath());
    EXPECT_EQ(ini.ReadSection("0"),
              QStringList({"TStoreTest@0State", "TStoreTest@0Width", "TStoreTest@0Height",
                           "TStoreTest@0Left", "TStoreTest@0Top"}));
    EXPECT_EQ(ini.ReadInteger("0", "TStoreTest@0Width", 0), form.Width());
}

TEST_F(StoreFormTest, SecondSaveUpdatesTheSameRows) {
    TStoreTestForm form;
    ASSERT_TRUE(form.StoreForm1->Save(0));
    form.CheckBox1->setChecked(true);
    ASSERT_TRUE(form.StoreForm1->Save(0));
    EXPECT_EQ(Rows("select IDFormPos from FormPos1"), QStringList{"1"});
    EXPECT_EQ(Rows("select count(*) from FormPos1Det"), QStringList{"10"})
        << "no Other without OnSave";
    EXPECT_EQ(Info("CheckBoxses"), "CheckBox1:1;CheckBox2:0;");
}

TEST_F(StoreFormTest, OnlyTheSelectedKindsAreWrittenAndRestored) {
    TStoreTestForm form;
    form.StoreForm1->SaveOptions = SaveOption(soCheckBoxses) | SaveOption(soPageControls);
    form.CheckBox2->setChecked(true);
    form.PageControl1->setCurrentIndex(1);
    ASSERT_TRUE(form.StoreForm1->Save(0));
    EXPECT_EQ(Rows("select KindComponent from FormPos1Det order by KindComponent"),
              QStringList({"CheckBoxses", "PageControls"}));
    EXPECT_FALSE(QFile::exists(IniPath())) << "no geometry without soForm";

    TStoreTestForm again;
    again.StoreForm1->SaveOptions = SaveOption(soCheckBoxses);
    EXPECT_TRUE(again.StoreForm1->Load(0));
    EXPECT_TRUE(again.CheckBox2->isChecked());
    EXPECT_EQ(again.PageControl1->currentIndex(), 0);
}

TEST_F(StoreFormTest, LoadWithoutTablesRestoresTheGeometryOnlyAndCreatesNothing) {
    WriteGeometry(333, 222, 44, 55, 0);
    TStoreTestForm form;
    bool loaded = false;
    form.StoreForm1->OnLoad = [&](QStringList&) { loaded = true; };
    EXPECT_FALSE(form.StoreForm1->Load(0));
    EXPECT_EQ(form.Width(), 333);
    EXPECT_EQ(form.Height(), 222);
    EXPECT_EQ(form.Left(), 44);
    EXPECT_EQ(form.Top(), 55);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(DatabaseFileExists());
}

TEST_F(StoreFormTest, LoadWithoutAMasterRowRestoresTheGeometryOnly) {
    TStoreTestForm saved;
    saved.CheckBox1->setChecked(true);
    ASSERT_TRUE(saved.StoreForm1->Save(1)); // another operator
    WriteGeometry(333, 222, 44, 55, 0);
    TStoreTestForm form;
    bool loaded = false;
    form.StoreForm1->OnLoad = [&](QStringList&) { loaded = true; };
    EXPECT_TRUE(form.StoreForm1->Load(0));
    EXPECT_EQ(form.Width(), 333);
    EXPECT_FALSE(form.CheckBox1->isChecked());
    EXPECT_FALSE(loaded);
}

TEST_F(StoreFormTest, GeometryNormalAndMaximised) {
    TStoreTestForm form;
    form.SetBounds(40, 50, 500, 520);
    form.show();
    ASSERT_TRUE(form.StoreForm1->Save(0));
    TIniFile ini(IniPath());
    ini.WriteString("0", "TStoreTest@0", "old");
    form.SetWindowState(wsMaximized);
    ASSERT_TRUE(form.StoreForm1->Save(0));
    {
        const TIniFile after(IniPath());
        EXPECT_EQ(after.ReadInteger("0", "TStoreTest@0State", -1), 1);
        EXPECT_EQ(after.ReadInteger("0", "TStoreTest@0Width", 0), 500) << "the normal size stays";
        EXPECT_TRUE(after.ValueExists("0", "TStoreTest@0")) << "untouched while maximised";
    }

    TStoreTestForm again;
    again.SetPosition(poScreenCenter);
    again.show();
    EXPECT_TRUE(again.StoreForm1->Load(0));
    EXPECT_EQ(again.WindowState(), wsMaximized);
    EXPECT_EQ(again.Position(), poDesigned);
    again.SetWindowState(wsNormal);
    EXPECT_EQ(again.Width(), 500);
    EXPECT_EQ(again.Height(), 520);
    ASSERT_TRUE(again.StoreForm1->Save(0));
    EXPECT_FALSE(TIniFile(IniPath()).ValueExists("0", "TStoreTest@0"))
        << "a normal save removes the key without a suffix";
}

TEST_F(StoreFormTest, AStoredZeroCountsAsAbsent) {
    WriteGeometry(0, 210, 0, 0, 0);
    TStoreTestForm form;
    form.SetBounds(12, 43, 301, 201);
    form.StoreForm1->Load(0);
    EXPECT_EQ(form.Width(), 301);
    EXPECT_EQ(form.Height(), 210);
    EXPECT_EQ(form.Left(), 12);
    EXPECT_EQ(form.Top(), 43);
}

TEST_F(StoreFormTest, APlaceOffEveryScreenOrASizeLargerThanTheScreenIsFittedIntoIt) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        int Width, Height, Left, Top;
        const char* Why;
    } cases[] = {
        {400, 300, 99999, 99999, "a monitor that is gone"},
        {400, 300, -99999, 40, "far left"},
        {area.width() * 2, area.height() * 2, 10, 40, "larger than the screen"},
    };
    for (const auto& c : cases) {
        WriteGeometry(c.Width, c.Height, c.Left, c.Top, 0);
        TStoreTestForm form;
        form.show();
        form.StoreForm1->Load(0);
        EXPECT_TRUE(area.contains(form.frameGeometry())) << c.Why;
        EXPECT_TRUE(area.contains(form.geometry())) << c.Why;
        EXPECT_GE(form.Width(), std::min(c.Width, area.width() - 8)) << c.Why;
    }
}

TEST_F(StoreFormTest, IniNameIsAFileOfTheConfigurationFolderOrAFullPath) {
    TStoreTestForm form;
    form.StoreForm1->IniName = "ZOREL_SF";
    ASSERT_TRUE(form.StoreForm1->Save(0));
    EXPECT_TRUE(QFile::exists(Home.ConfigFolder() + "/ZOREL_SF.ini"));

    const QString path = Home.Path() + "settings/my";
    form.StoreForm1->IniName = path;
    ASSERT_TRUE(form.StoreForm1->Save(0));
    EXPECT_TRUE(QFile::exists(path)) << "used unchanged, no extension added";
    EXPECT_FALSE(QFile::exists(path + ".ini"));
    EXPECT_EQ(form.StoreForm1->IniFileName(), path);
}

TEST_F(StoreFormTest, TheLegacyTableIsImportedOnceAndOnlyOnce) {
    {
        TDatabase db;
        db.SetPath(Home.Path());
        db.Execute("create table FormPos (Operator int, FormName varchar(50), Splitters blob, "
                   "FieldPos blob, CheckBoxses blob, RadioGroups blob, RadioButtons blob, "
                   "PageControls blob)");
        db.Execute("insert into FormPos values (0, 'TStoreTest0', null, 'Grid1-F4:30/0,;', "
                   "'CheckBox1:1;', null, null, 'PageControl1:2;')");
        db.Execute("insert into FormPos values (3, 'TOther7', 'Panel1:1:1;', null, null, null, "
                   "null, null)");
    }
    for (int load = 1; load <= 2; ++load) {
        TStoreTestForm form;
        EXPECT_TRUE(form.StoreForm1->Load(0)) << "load " << load;
        EXPECT_EQ(Rows("select IDFormPos, Operator, FormName from FormPos1"),
                  QStringList({"1|0|TStoreTest@0", "2|3|TOther@7"}))
            << "load " << load;
        EXPECT_EQ(Rows("select IDFormPos, KindComponent, Info from FormPos1Det order by IDFormPos, "
                       "KindComponent"),
                  QStringList({"1|CheckBoxses|CheckBox1:1;", "1|Fields|Grid1-F4:30/0,;",
                               "1|PageControls|PageControl1:2;", "2|Splitters|Panel1:1:1;"}))
            << "load " << load;
        EXPECT_TRUE(form.CheckBox1->isChecked());
        EXPECT_EQ(form.PageControl1->currentIndex(), 2);
        ASSERT_EQ(form.Grid1->Columns().Count(), 1);
        EXPECT_EQ(form.Grid1->Columns()[0]->FieldName, "F4");
    }
    EXPECT_EQ(Rows("select count(*) from FormPos"), QStringList{"2"}) << "the legacy table stays";
}

TEST_F(StoreFormTest, SettingsLinesTheFormDoesNotSetAreWrittenBackAsTheyWere) {
    TStoreTestForm first;
    first.StoreForm1->OnSave = [](QStringList& settings) {
        settings = QStringList{"A=1", "free text", "Poluchatel=x"};
    };
    ASSERT_TRUE(first.StoreForm1->Save(0));

    TStoreTestForm form;
    QStringList read;
    form.StoreForm1->OnLoad = [&](QStringList& settings) { read = settings; };
    form.StoreForm1->OnSave = [](QStringList& settings) {
        SetSettingValue(settings, "B", "2");
        SetSettingValue(settings, "poluchatel", "");
    };
    ASSERT_TRUE(form.StoreForm1->Load(0));
    EXPECT_EQ(read, QStringList({"A=1", "free text", "Poluchatel=x"}));
    ASSERT_TRUE(form.StoreForm1->Save(0));
    EXPECT_EQ(Info("Other"), "A=1\r\nfree text\r\nB=2\r\n") << "an empty value removes its line";
    EXPECT_EQ(SettingValue({"a=1", "B=x=y"}, "b"), "x=y");
}

TEST_F(StoreFormTest, ADamagedEntryIsSkippedAloneToldOnStandardErrorAndKeptOnSave) {
    TStoreTestForm saved;
    saved.StoreForm1->OnSave = [](QStringList& settings) { settings = {"A=1"}; };
    saved.CheckBox1->setChecked(true);
    ASSERT_TRUE(saved.StoreForm1->Save(0));
    const QString damaged = "Grid1-FX:10/0/0/0,F4:7/0/0/0,;";
    Execute("update FormPos1Det set Info = '" + damaged + "' where KindComponent = 'Fields'");

    TStoreTestForm form;
    bool loaded = false;
    form.StoreForm1->OnLoad = [&](QStringList&) { loaded = true; };
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(form.StoreForm1->Load(0));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "StoreForm1 Load: RestoreFields: skipped: Fields: Grid1: no field FX\n");
    EXPECT_EQ(form.Grid1->Columns().Count(), 1) << "the other column of the grid is restored";
    EXPECT_TRUE(form.CheckBox1->isChecked()) << "the kinds after Fields are applied";
    EXPECT_TRUE(loaded);
    ASSERT_TRUE(form.StoreForm1->Save(0));
    EXPECT_EQ(Info("Fields"), damaged) << "the grid the operator left alone keeps its entry";
}

TEST_F(StoreFormTest, KindsALoadCouldNotReadAreNotOverwrittenUnlessChanged) {
    TStoreTestForm saved;
    saved.StoreForm1->OnSave = [](QStringList& settings) { SetSettingValue(settings, "A", "1"); };
    saved.CheckBox1->setChecked(true);
    saved.PageControl1->setCurrentIndex(1);
    ASSERT_TRUE(saved.StoreForm1->Save(0));
    const QString checks = Info("CheckBoxses"), pages = Info("PageControls");
    // The detail rows cannot be read while this form loads: its kinds stay unread.
    Execute("alter table FormPos1Det rename to Aside");
    Execute("create table FormPos1Det (IDFormPos int, KindComponent varchar(30))");
    TStoreTestForm form;
    form.StoreForm1->OnLoad = [](QStringList&) {};
    form.StoreForm1->OnSave = [&](QStringList& settings) {
        SetSettingValue(settings, "A", form.CheckBox2->isChecked() ? "2" : "");
    };
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(form.StoreForm1->Load(0));
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(form.CheckBox1->isChecked());
    Execute("drop table FormPos1Det");
    Execute("alter table Aside rename to FormPos1Det");
    form.PageControl1->setCurrentIndex(2); // changed by the operator
    ASSERT_TRUE(form.StoreForm1->Save(0));
    EXPECT_EQ(Info("CheckBoxses"), checks) << "unchanged since the load: not written";
    EXPECT_EQ(Info("Other"), "A=1\r\n") << "the settings list as well";
    EXPECT_NE(Info("PageControls"), pages) << "changed: written";
    EXPECT_EQ(Info("PageControls"), "PageControl1:2;");
}

TEST_F(StoreFormTest, TablesThatCannotBeMadeFailSaveWithALinePerTable) {
    QFile blocker(Home.File("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TStoreTestForm form;
    form.StoreForm1->TableFolder = Home.File("file"); // a file, not a folder
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(form.StoreForm1->Save(0));
    const QString err = QString::fromStdString(::testing::internal::GetCapturedStderr());
    EXPECT_EQ(err.count('\n'), 2) << err.toStdString();
    EXPECT_TRUE(err.startsWith("StoreForm1 CreateTables: CreateTables FormPos1: "))
        << err.toStdString();
    EXPECT_FALSE(QFile::exists(IniPath())) << "not even the geometry is saved";
}

TEST_F(StoreFormTest, TheOperatorAndFormKeyAreBoundNotPastedIntoTheStatements) {
    TStoreTestForm form;
    form.SetClassName("T\"Form\" or 1=1 --'");
    form.CheckBox2->setChecked(true);
    ASSERT_TRUE(form.StoreForm1->Save(0));
    EXPECT_EQ(Rows("select FormName from FormPos1"), QStringList{"T\"Form\" or 1=1 --'@0"});

    TStoreTestForm other; // another class: its own record
    other.CheckBox1->setChecked(true);
    ASSERT_TRUE(other.StoreForm1->Save(0));
    TStoreTestForm again;
    again.SetClassName("T\"Form\" or 1=1 --'");
    EXPECT_TRUE(again.StoreForm1->Load(0));
    EXPECT_TRUE(again.CheckBox2->isChecked());
    EXPECT_FALSE(again.CheckBox1->isChecked());
}

TEST_F(StoreFormTest, AnOwnerThatIsNotAFormIsRefused) {
    QObject owner;
    TStoreForm store(&owner);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(store.Load(0));
    EXPECT_FALSE(store.Save(0));
    EXPECT_EQ(::testing::internal::GetCapturedStderr().size() > 0, true);
    EXPECT_FALSE(DatabaseFileExists());
}
