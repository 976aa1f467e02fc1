#include "app/ServerWatch.h"

#include <QSocketNotifier>

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"

TServerWatch::TServerWatch(TDatabase& database, QObject* parent)
    : QObject(parent), FDatabase(database) {
    FDeliver.setSingleShot(true);
    FDeliver.setInterval(ChangeDelay);
    connect(&FDeliver, &QTimer::timeout, this, [this] { Deliver(); });
    FRetry.setInterval(RetryDelay);
    connect(&FRetry, &QTimer::timeout, this, [this] { TryAgain(); });
    FPoll.setInterval(PollDelay);
    connect(&FPoll, &QTimer::timeout, this, [this] {
        if (!FLost)
            Readable();
    });
}

TServerWatch::~TServerWatch() = default;

void TServerWatch::Start() {
    FNotifier.reset();
    const int socket = FDatabase.ChangeSocket();
    if (socket < 0)
        return;
    FNotifier = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    connect(FNotifier.get(), &QSocketNotifier::activated, this, [this] { Readable(); });
    FPoll.start();
}

void TServerWatch::Readable() {
    const int heard =
        FDatabase.PollChanges([this](const QString& table) { FPending.insert(table.toLower()); });
    if (heard < 0) {
        Lost();
        return;
    }
    if (!FPending.isEmpty() && !FDeliver.isActive())
        FDeliver.start();
}

void TServerWatch::Deliver() {
    if (FPending.isEmpty())
        return;
    if (Busy && Busy()) {
        FDeliver.start(); // later, when the window is free again
        return;
    }
    const QSet<QString> tables = std::exchange(FPending, {});
    if (OnChanged)
        OnChanged(tables);
}

void TServerWatch::Lost() {
    FNotifier.reset();
    FPoll.stop();
    if (FLost)
        return;
    FLost = true;
    FPending.clear();
    if (OnLost)
        OnLost(QStringLiteral("Връзката със сървъра на базата данни %1 е прекъсната. ЗОРЕЛ ще се "
                              "свърже отново, когато сървърът отговори; незаписаното във "
                              "формите остава.")
                   .arg(FDatabase.ServerName()));
    FRetry.start();
}

void TServerWatch::TryAgain() {
    try {
        FDatabase.Open();
    } catch (const EDatabaseError&) {
        return; // not yet
    }
    FRetry.stop();
    FLost = false;
    Start();
    if (OnBack)
        OnBack();
}
