// Loaded into the program by the whole-program benchmark (LD_PRELOAD): once the application
// object exists, it writes to the file named by ZOREL_PROBE_LOG, with milliseconds counted from
// ZOREL_PROBE_START (nanoseconds of the real-time clock when the program was started):
//   shown AT       the first paint of a grid with rows
//   stall AT GAP   the event loop stood still for GAP ms (over 50), ending at AT
//   tick AT        the event loop runs (every 250 ms)
// A 5 ms timer finds the stand-stills; the program itself is not changed.
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double NowMs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    static const double start = [] {
        const char* s = std::getenv("ZOREL_PROBE_START");
        return s ? std::strtod(s, nullptr) / 1e6 : 0.0;
    }();
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6 - start;
}

std::FILE* Log() {
    static std::FILE* log = [] {
        const char* path = std::getenv("ZOREL_PROBE_LOG");
        return path ? std::fopen(path, "w") : nullptr;
    }();
    return log;
}

class TProbe : public QObject {
public:
    TProbe() {
        FLast = NowMs();
        QObject::connect(&FTimer, &QTimer::timeout, this, [this] {
            const double now = NowMs();
            if (now - FLast > 50 && FShown) {
                std::fprintf(Log(), "stall %.0f %.0f\n", now, now - FLast);
                std::fflush(Log());
            }
            FLast = now;
            if (now - FLastTick >= 250) {
                std::fprintf(Log(), "tick %.0f\n", now);
                std::fflush(Log());
                FLastTick = now;
            }
        });
        FTimer.start(5);
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* view =
            watched->parent() ? qobject_cast<QAbstractItemView*>(watched->parent()) : nullptr;
        if (!FShown && event->type() == QEvent::Paint && view && view->model() &&
            view->model()->rowCount() > 0) {
            FShown = true;
            std::fprintf(Log(), "shown %.0f\n", NowMs());
            std::fflush(Log());
            FLast = NowMs();
        }
        return false;
    }

private:
    QTimer FTimer;
    double FLast = 0;
    double FLastTick = 0;
    bool FShown = false;
};

void Start() {
    if (Log())
        new TProbe;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Start)
