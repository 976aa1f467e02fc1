// Test entry point for programs that drive real widgets: the application object is made in a
// GoogleTest environment, so that listing the tests at build time needs no display.
#include <QApplication>
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

class TApplicationEnvironment : public ::testing::Environment {
public:
    TApplicationEnvironment(int& argc, char** argv) : FArgc(argc), FArgv(argv) {}
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM",
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
        FApp = std::make_unique<QApplication>(FArgc, FArgv);
        zorel::test::PrepareApplication();
    }
    void TearDown() override { FApp.reset(); }

private:
    int& FArgc;
    char** FArgv;
    std::unique_ptr<QApplication> FApp;
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    static int appArgc = 1;
    static char* appArgv[] = {argv[0], nullptr};
    ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment(appArgc, appArgv));
    return RUN_ALL_TESTS();
}
