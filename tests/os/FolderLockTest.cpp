// One writer per data folder: a second holder is refused and told who holds it, a lock left by a
// killed process is taken over, odd lock files are refused or overwritten, never followed.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/os/FolderLock.h"

namespace {

class FolderLockTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString LockPath() const { return QDir(Dir.path()).filePath(TFolderLock::FileName); }
    void WriteLockFile(const QByteArray& content) const {
        QFile f(LockPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
};

TEST_F(FolderLockTest, SecondHolderIsToldWhoHoldsIt) {
    TFolderLock first(Dir.path());
    ASSERT_EQ(first.Acquire(), TFolderLock::Acquired);
    EXPECT_TRUE(first.Held());
    TFolderLock second(Dir.path());
    EXPECT_EQ(second.Acquire(), TFolderLock::HeldByOther);
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(second.Owner().Host, QSysInfo::machineHostName());
    EXPECT_EQ(second.Owner().Pid, qint64(::getpid()));
    EXPECT_EQ(second.Owner().User, TFolderLock::Self().User);
    EXPECT_LE(qAbs(second.Owner().Since.secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_TRUE(second.Owner().Describe().startsWith(
        QStringLiteral("компютър %1, потребител ").arg(QSysInfo::machineHostName())));
    first.Release();
    EXPECT_FALSE(QFileInfo::exists(LockPath())) << "a closed program leaves no lock file";
    EXPECT_EQ(second.Acquire(), TFolderLock::Acquired) << "released cleanly: nothing taken over";
}

TEST_F(FolderLockTest, AnotherProcessHoldsItUntilItIsKilled) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TFolderLock lock(Dir.path());
        const char result = lock.Acquire() == TFolderLock::Acquired ? 'y' : 'n';
        (void)!::write(ready[1], &result, 1);
        ::pause();
        ::_exit(0);
    }
    char result = 0;
    ASSERT_EQ(::read(ready[0], &result, 1), 1);
    ASSERT_EQ(result, 'y');
    TFolderLock lock(Dir.path());
    EXPECT_EQ(lock.Acquire(), TFolderLock::HeldByOther);
    EXPECT_EQ(lock.Owner().Pid, qint64(child));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(lock.Acquire(), TFolderLock::TakenOver) << "the killed process left its file";
    EXPECT_EQ(lock.Owner().Pid, qint64(child)) << "the note names who left it";
    TFolderLock third(Dir.path());
    EXPECT_EQ(third.Acquire(), TFolderLock::HeldByOther);
    EXPECT_EQ(third.Owner().Pid, qint64(::getpid()));
}

TEST_F(FolderLockTest, OddLockFiles) {
    const struct {
        const char* Name;
        QByteArray Content;
        TFolderLock::TResult Expected;
    } cases[] = {
        {"left by a crash", "host=elsewhere\nuser=мария\npid=999999\nsince=2026-12-31T23:59:00\n",
         TFolderLock::TakenOver},
        {"empty", QByteArray(), TFolderLock::Acquired},
        {"binary garbage", QByteArray("\0\xff\x01=\n=\n", 7).repeated(5000), TFolderLock::Acquired},
        {"one endless line", QByteArray("host=") + QByteArray(100000, 'x'), TFolderLock::TakenOver},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteLockFile(c.Content);
        TFolderLock lock(Dir.path());
        EXPECT_EQ(lock.Acquire(), c.Expected);
        EXPECT_TRUE(lock.Held());
        EXPECT_LE(lock.Owner().Host.size(), 200);
        EXPECT_TRUE(lock.Owner().Describe().startsWith(QStringLiteral("компютър ")));
        if (c.Expected == TFolderLock::TakenOver && c.Content.startsWith("host=elsewhere")) {
            EXPECT_EQ(lock.Owner().User, QStringLiteral("мария"));
            EXPECT_EQ(lock.Owner().Describe(),
                      QStringLiteral("компютър elsewhere, потребител мария, от 31.12.2026 23:59"));
        }
        QFile f(LockPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith("host=" + QSysInfo::machineHostName().toUtf8()));
    }
}

TEST_F(FolderLockTest, SymlinkIsNeverFollowed) {
    const QString target = QDir(Dir.path()).filePath("precious.txt");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("do not touch");
    }
    ASSERT_TRUE(QFile::link(target, LockPath()));
    TFolderLock lock(Dir.path());
    EXPECT_EQ(lock.Acquire(), TFolderLock::Failed);
    EXPECT_FALSE(lock.Held());
    EXPECT_TRUE(lock.ErrorText().contains(LockPath())) << lock.ErrorText().toStdString();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("do not touch"));
}

TEST_F(FolderLockTest, MissingFolderFails) {
    TFolderLock lock(Dir.path() + "/no/such");
    EXPECT_EQ(lock.Acquire(), TFolderLock::Failed);
    EXPECT_FALSE(lock.ErrorText().isEmpty());
}

} // namespace
