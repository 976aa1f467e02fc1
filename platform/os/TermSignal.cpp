#include "platform/os/TermSignal.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The write end of the pipe of the object in force; the handler reads only this.
volatile sig_atomic_t WriteEnd = -1;

const int Signals[] = {SIGTERM, SIGHUP};
struct sigaction Previous[std::size(Signals)];

extern "C" void OnSignal(int number) {
    const int saved = errno;
    if (WriteEnd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        [[maybe_unused]] const ssize_t written = ::write(WriteEnd, &byte, 1);
    }
    errno = saved;
}

bool NonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
           ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

} // namespace

TTermSignal::TTermSignal(QObject* parent) : QObject(parent) {
    if (WriteEnd >= 0 || ::pipe(FPipe) != 0 || !NonBlocking(FPipe[0]) || !NonBlocking(FPipe[1])) {
        std::fprintf(stderr, "The end signals cannot be caught: %s\n",
                     WriteEnd >= 0 ? "another catcher is in force" : std::strerror(errno));
        return;
    }
    FNotifier = new QSocketNotifier(FPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] { Drain(); });
    WriteEnd = FPipe[1];
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(Signals); ++i)
        ::sigaction(Signals[i], &action, &Previous[i]);
    FInstalled = true;
}

TTermSignal::~TTermSignal() {
    if (FInstalled) {
        for (std::size_t i = 0; i < std::size(Signals); ++i)
            ::sigaction(Signals[i], &Previous[i], nullptr);
        WriteEnd = -1;
    }
    for (int fd : FPipe)
        if (fd >= 0)
            ::close(fd);
}

void TTermSignal::Drain() {
    unsigned char bytes[16];
    ssize_t count = 0;
    while ((count = ::read(FPipe[0], bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < count; ++i)
            if (OnTerminate)
                OnTerminate(bytes[i]);
}
