// SIGTERM and SIGHUP reach the event loop as calls, not the default end of the process.
#include "platform/os/TermSignal.h"

#include <QCoreApplication>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Runs the event loop until the calls came or the loop has turned often enough.
void TurnUntil(const std::vector<int>& calls, std::size_t count) {
    for (int i = 0; i < 1000 && calls.size() < count; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(TermSignal, EachSignalBecomesOneCallInTheEventLoop) {
    int argc = 1;
    char name[] = "os_tests";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application = std::make_unique<QCoreApplication>(argc, argv);
    std::vector<int> calls;
    {
        TTermSignal catcher;
        ASSERT_TRUE(catcher.Installed());
        catcher.OnTerminate = [&](int number) { calls.push_back(number); };
        ASSERT_EQ(std::raise(SIGTERM), 0);
        EXPECT_TRUE(calls.empty()) << "nothing runs inside the handler";
        TurnUntil(calls, 1);
        ASSERT_EQ(std::raise(SIGHUP), 0);
        ASSERT_EQ(std::raise(SIGTERM), 0);
        TurnUntil(calls, 3);
        EXPECT_EQ(calls, (std::vector<int>{SIGTERM, SIGHUP, SIGTERM}));

        TTermSignal second;
        EXPECT_FALSE(second.Installed()) << "one catcher at a time";
    }
    // The previous handlers are back: an ignored SIGTERM stays ignored.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGTERM, &ignore, &before), 0);
    {
        TTermSignal catcher;
        catcher.OnTerminate = [&](int number) { calls.push_back(number); };
    }
    struct sigaction now {};
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    ::sigaction(SIGTERM, &before, nullptr);
    EXPECT_EQ(calls.size(), 3u);
}
