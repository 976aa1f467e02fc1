#pragma once
// The end of the process asked from outside: SIGTERM (a logout, a shutdown, kill) and SIGHUP (the
// terminal or session went away) reach the event loop as a call of OnTerminate, through a pipe
// that the signal handler writes one byte into; nothing else runs inside the handler. One object
// at a time; the signals get their previous handlers back when it goes.
#include <QObject>
#include <functional>

class QSocketNotifier;

class TTermSignal : public QObject {
public:
    explicit TTermSignal(QObject* parent = nullptr);
    ~TTermSignal() override;
    TTermSignal(const TTermSignal&) = delete;
    TTermSignal& operator=(const TTermSignal&) = delete;

    // False when the pipe or the handlers could not be set up (told on standard error).
    bool Installed() const { return FInstalled; }

    // Runs in the event loop, once per signal received, with the signal's number.
    std::function<void(int Signal)> OnTerminate;

private:
    void Drain();

    int FPipe[2] = {-1, -1};
    QSocketNotifier* FNotifier = nullptr;
    bool FInstalled = false;
};
