#pragma once
// A PostgreSQL server of one test's own, to pause and resume under it: started with the test
// server script (ZOREL_TEST_SERVER_SCRIPT of the test program) in a folder of its own, stopped when
// the object goes.
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace zorel::test {

class TOwnServer {
public:
    TOwnServer() : FStarted(Run("start") == 0) {}
    ~TOwnServer() {
        if (FStarted)
            Run("stop");
    }
    TOwnServer(const TOwnServer&) = delete;
    TOwnServer& operator=(const TOwnServer&) = delete;

    bool Started() const { return FStarted; }
    // The script's exit code for "start", "stop", "pause" or "resume".
    int Run(const char* action) const {
        return QProcess::execute(QStringLiteral(ZOREL_TEST_SERVER_SCRIPT),
                                 {QString::fromLatin1(action), FState.path()});
    }
    // Where to reach it (a connection URL); empty when the script wrote none.
    QString Address() const {
        QFile file(FState.path() + QStringLiteral("/conninfo"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed()
                                              : QString();
    }

private:
    QTemporaryDir FState;
    bool FStarted;
};

} // namespace zorel::test
