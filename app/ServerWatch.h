#pragma once
// Watches the connection of the orders' server: other operators' changes, told by the server,
// go to OnChanged (the changed tables, at most every ChangeDelay ms); a connection that goes
// away goes to OnLost once, and the watch connects again every RetryDelay ms until the server
// answers, then calls OnBack.
#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>

class QSocketNotifier;
class TDatabase;

class TServerWatch : public QObject {
public:
    TServerWatch(TDatabase& database, QObject* parent);
    ~TServerWatch() override;

    static constexpr int ChangeDelay = 300;
    static constexpr int RetryDelay = 2000;
    // Changes that arrived while the program read the server for itself are in libpq's buffer,
    // where the socket no longer tells of them: looked for this often too.
    static constexpr int PollDelay = 500;
    std::function<void(const QSet<QString>& tables)> OnChanged;
    std::function<void(const QString& message)> OnLost;
    std::function<void()> OnBack;
    // Holds changes back while true (a long read, a modal form); they come once it turns false.
    std::function<bool()> Busy;

    // Starts watching the database's connection as it is now (call after it opened).
    void Start();
    // The connection was found gone by some other use of it.
    void Lost();

private:
    void Readable();
    void Deliver();
    void TryAgain();
    TDatabase& FDatabase;
    std::unique_ptr<QSocketNotifier> FNotifier;
    QTimer FDeliver;
    QTimer FRetry;
    QTimer FPoll;
    QSet<QString> FPending;
    bool FLost = false;
};
