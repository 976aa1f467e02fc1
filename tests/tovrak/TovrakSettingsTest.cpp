// The library's settings: the remembered way of printing in its own ini file in the
// configuration folder, and the choices a script makes through the environment.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "libs/tovrak/TovrakSettings.h"

namespace tovrak {
namespace {

// Points the configuration folder and the two variables at a test's own values; restores them.
class TovrakSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("XDG_CONFIG_HOME", FHome.path().toUtf8());
        qunsetenv("TOVRAK_FORM");
        qunsetenv("TOVRAK_CALIBRATION");
    }
    void TearDown() override {
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("TOVRAK_FORM");
        qunsetenv("TOVRAK_CALIBRATION");
    }
    QString IniFile() const { return FHome.path() + "/zorel/Tovrak.ini"; }
    void WriteIni(const QByteArray& text) {
        QFile file(SettingsFileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir FHome;
};

TEST_F(TovrakSettingsTest, RemembersTheWayOfPrintingInItsOwnFile) {
    EXPECT_EQ(SettingsFileName(), IniFile());
    EXPECT_EQ(ReadFormMode(), TFormMode::fmPreprinted) << "no file: onto pre-printed forms";
    WriteFormMode(TFormMode::fmPlain);
    EXPECT_EQ(ReadFormMode(), TFormMode::fmPlain);
    QFile file(IniFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "[Tovrak]\nForm=plain\n");
    file.close();
    WriteFormMode(TFormMode::fmPreprinted);
    EXPECT_EQ(ReadFormMode(), TFormMode::fmPreprinted);
}

TEST_F(TovrakSettingsTest, ReadsWhatAPersonWroteAndFallsBackOnNonsense) {
    const struct {
        QByteArray Text;
        TFormMode Expected;
        const char* Reason;
    } cases[] = {
        {"[Tovrak]\r\nForm = Plain \r\n", TFormMode::fmPlain, "blanks, case, CR LF"},
        {"; mine\n[tovrak]\nform=plain\n", TFormMode::fmPlain, "comment, section and key case"},
        {"[Tovrak]\nForm=бял лист\n", TFormMode::fmPreprinted, "unknown value"},
        {"[Other]\nForm=plain\n", TFormMode::fmPreprinted, "another section"},
        {"\xff\xfe garbage", TFormMode::fmPreprinted, "damaged file"},
    };
    for (const auto& c : cases) {
        WriteIni(c.Text);
        EXPECT_EQ(ReadFormMode(), c.Expected) << c.Reason;
    }
}

TEST_F(TovrakSettingsTest, EnvironmentChoosesOverTheRememberedWay) {
    WriteFormMode(TFormMode::fmPlain);
    const struct {
        const char* Form;
        const char* Calibration;
        TFormMode ExpectedForm;
        TCalibration ExpectedCalibration;
        const char* Error; // part of the message; nullptr when the options are good
    } cases[] = {
        {nullptr, nullptr, TFormMode::fmPlain, TCalibration::caNone, nullptr},
        {"preprinted", nullptr, TFormMode::fmPreprinted, TCalibration::caNone, nullptr},
        {"PLAIN", "add", TFormMode::fmPlain, TCalibration::caAdded, nullptr},
        {"", "alone", TFormMode::fmPlain, TCalibration::caAlone, nullptr},
        {"blank", nullptr, TFormMode::fmPlain, TCalibration::caNone, "TOVRAK_FORM"},
        {nullptr, "yes", TFormMode::fmPlain, TCalibration::caNone, "TOVRAK_CALIBRATION"},
    };
    for (const auto& c : cases) {
        for (auto [name, value] :
             {std::pair{"TOVRAK_FORM", c.Form}, std::pair{"TOVRAK_CALIBRATION", c.Calibration}})
            value ? qputenv(name, value) : qunsetenv(name);
        const auto options = OptionsFromEnvironment();
        const std::string row =
            std::string(c.Form ? c.Form : "-") + " " + (c.Calibration ? c.Calibration : "-");
        if (c.Error) {
            ASSERT_TRUE(std::holds_alternative<QString>(options)) << row;
            const QString message = std::get<QString>(options);
            EXPECT_TRUE(message.contains(c.Error)) << message.toStdString();
            EXPECT_TRUE(message.contains("нищо не е отпечатано")) << message.toStdString();
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<TPrintOptions>(options)) << row;
        EXPECT_EQ(std::get<TPrintOptions>(options).Form, c.ExpectedForm) << row;
        EXPECT_EQ(std::get<TPrintOptions>(options).Calibration, c.ExpectedCalibration) << row;
    }
}

TEST_F(TovrakSettingsTest, AFolderThatCannotBeWrittenIsReported) {
    QFile blocker(FHome.path() + "/zorel");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << "a file where the folder should be";
    blocker.close();
    try {
        WriteFormMode(TFormMode::fmPlain);
        FAIL() << "the write did not fail";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Tovrak.ini"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadFormMode(), TFormMode::fmPreprinted);
}

} // namespace
} // namespace tovrak
