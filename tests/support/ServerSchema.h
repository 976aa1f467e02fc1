#pragma once
// The throwaway PostgreSQL server that tests run against instead of the folder's file, and a
// schema of its own on it for each test.
#include <QFile>
#include <QString>
#include <atomic>
#include <stdexcept>
#include <unistd.h>

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"

namespace zorel::test {

// The throwaway PostgreSQL server the tests run against instead of the folder's file: the
// file named by ZOREL_TEST_POSTGRES holds its connection string (tests/support/pg_test_server.sh
// writes it). Empty when the tests run on SQLite.
inline QString TestServer() {
    const QString file = qEnvironmentVariable("ZOREL_TEST_POSTGRES");
    if (file.isEmpty())
        return QString();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("the test server's connection string cannot be read");
    return QString::fromUtf8(f.readAll()).trimmed();
}

// A schema of its own on the test server, dropped with everything in it when the object goes.
class TServerSchema {
public:
    TServerSchema() {
        static std::atomic<int> counter{0};
        Name = QStringLiteral("t%1_%2").arg(::getpid()).arg(++counter);
        FAdmin.SetUrl(TestServer());
        FAdmin.Execute("CREATE SCHEMA " + Name);
    }
    ~TServerSchema() {
        try {
            FAdmin.Execute("DROP SCHEMA " + Name + " CASCADE");
        } catch (const EDatabaseError&) {
        }
    }
    // The server's connection string with this schema as the one in use.
    QString Url() const { return TestServer() + " options='-csearch_path=" + Name + "'"; }
    TDatabase& Admin() { return FAdmin; }
    QString Name;

private:
    TDatabase FAdmin;
};

} // namespace zorel::test

// For a test of what only the data folder's file does (its bytes, SQLite's own SQL, the folder's
// lock, copies of the file): skipped, saying why, when the orders are on the test server.
#define ZOREL_FILE_ONLY(why)                                                                       \
    if (!zorel::test::TestServer().isEmpty())                                                      \
    GTEST_SKIP() << "the orders' file only: " << (why)
