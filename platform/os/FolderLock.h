#pragma once
// One writer per data folder: a lock file in the folder, held with an fcntl lock on its open file
// description for as long as the program writes there, naming who holds it (computer, user,
// process, since when). The kernel (or the file server) lets the lock go when its process ends,
// however it ends; a file whose lock is free but which still names an owner was left by an
// instance that did not close: it is taken over. Where the file system has no fcntl locks, the
// file's content decides: a file naming a process of this computer that is gone is taken over,
// any other is held.
#include <QDateTime>
#include <QString>

struct TLockOwner {
    QString Host;
    QString User;
    qint64 Pid = 0;
    QDateTime Since;
    bool Known() const { return !Host.isEmpty() || !User.isEmpty() || Pid != 0; }
    // "компютър …, потребител …, от dd.MM.yyyy HH:mm"
    QString Describe() const;
};

class TFolderLock {
public:
    static constexpr const char* FileName = "zorel.lock";
    enum TResult { Acquired, TakenOver, HeldByOther, Failed };

    explicit TFolderLock(const QString& folder);
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;
    ~TFolderLock(); // releases the lock

    // Takes the lock without waiting. Acquired, TakenOver (Owner() is the instance that left it),
    // HeldByOther (Owner() holds it) or Failed (ErrorText() says why; nothing is held).
    TResult Acquire();
    bool Held() const { return FFd >= 0; }
    TLockOwner Owner() const { return FOwner; }
    QString ErrorText() const { return FError; }
    // Deletes the lock file and lets the lock go.
    void Release();

    // Who this process is, as it writes itself into the file.
    static TLockOwner Self();

private:
    QString FPath;
    int FFd = -1;
    TLockOwner FOwner;
    QString FError;
};
