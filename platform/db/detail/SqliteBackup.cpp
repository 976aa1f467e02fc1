// Copies of the SQLite table file with SQLite's online backup.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/db/Backup.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"

namespace backup {

namespace {

// A wait that makes no progress is given up after 15000 / 50 = 300 sleeps. The limit counts these
// sleeps alone, not the time SQLite itself spends waiting under the connection's busy timeout.
constexpr int RetryMilliseconds = 50;
constexpr int RetryLimitMilliseconds = 15000;
constexpr int StepPages = 2048; // of a copy that can be stopped: 8 MB at SQLite's usual page size

// Group 1 is the date, 2 the time, 3 the optional number within the second, 4 the kind and 5 the
// operation. A name ending in "-2-before-restore.sqlite" gives "2", "before-restore" and
// "restore"; one ending in "-daily.sqlite" leaves 3 and 5 empty. Names built in MakeFromFile must
// keep matching this, or List no longer finds them.
const QRegularExpression& NamePattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^tables-(\\d{4}-\\d{2}-\\d{2})_(\\d{6})(?:-(\\d+))?-(daily|before-([a-z0-9-"
                       "]+))\\.sqlite$"));
    return pattern;
}

// With a connection the text is that of its last error and rc is ignored, which is why some
// callers pass 0. Without one, the general text for rc is used.
QString SqliteMessage(sqlite3* db, int rc) {
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
}

// A connection that closes itself.
class TDb {
public:
    TDb(const QString& file, int flags) {
        const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &FDb, flags, nullptr);
        if (rc != SQLITE_OK) {
            // SQLite usually hands out a connection even when opening fails, so the message is
            // read from it first and then it is closed here: the destructor does not run for a
            // constructor that throws.
            const QString message = SqliteMessage(FDb, rc);
            sqlite3_close(FDb);
            FDb = nullptr;
            throw EDatabaseError(
                QStringLiteral("Файлът %1 не може да бъде отворен: %2").arg(file, message));
        }
        // Result codes now carry details in their higher bits, so comparisons with a primary code
        // such as SQLITE_BUSY have to mask with 0xff.
        sqlite3_extended_result_codes(FDb, 1);
        sqlite3_busy_timeout(FDb, 5000);
    }
    // A copy would close the same handle twice.
    TDb(const TDb&) = delete;
    TDb& operator=(const TDb&) = delete;
    ~TDb() { sqlite3_close_v2(FDb); }
    sqlite3* Handle() const { return FDb; }

private:
    sqlite3* FDb = nullptr;
};

// Copies the whole of source into destination, retrying while another connection holds a lock
// that the copy waits for. In one step, or with `stop` in steps inside one read transaction of
// the source (what is written meanwhile waits for the copy), ending unfinished once stop is set.
void CopyAll(sqlite3* source, sqlite3* destination, const QString& what,
             const std::atomic<bool>* stop = nullptr) {
    if (stop) {
        // Starts as busy only to enter the loop; success or an error other than busy ends it.
        int rc = SQLITE_BUSY;
        for (int waited = 0; (rc & 0xff) == SQLITE_BUSY && waited < RetryLimitMilliseconds;
             waited += RetryMilliseconds) {
            // BEGIN alone takes no lock, so the SELECT is what starts the read transaction.
            // Without it, a write by another connection between two steps would make SQLite start
            // the backup again from the first page.
            rc = sqlite3_exec(source, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                              nullptr);
            if (rc != SQLITE_OK) {
                // BEGIN may have succeeded although the SELECT failed; the open transaction has to
                // end before the next attempt can begin one.
                sqlite3_exec(source, "ROLLBACK", nullptr, nullptr, nullptr);
                sqlite3_sleep(RetryMilliseconds);
            }
        }
        if (rc != SQLITE_OK)
            throw EDatabaseError(QStringLiteral("%1: %2").arg(what, SqliteMessage(source, rc)));
    }
    // Ends the read transaction on every way out, exceptions included. It is set up only after
    // BEGIN has succeeded.
    const auto endRead = qScopeGuard([&] {
        if (stop)
            sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr);
    });
    // SQLite reports a failed start of the backup on the destination connection, so the message is
    // read from there.
    sqlite3_backup* job = sqlite3_backup_init(destination, "main", source, "main");
    if (!job)
        throw EDatabaseError(QStringLiteral("%1: %2").arg(what, SqliteMessage(destination, 0)));
    int rc = SQLITE_OK;
    for (int waited = 0;; waited += RetryMilliseconds) {
        // -1 copies all remaining pages in one call. With StepPages, SQLITE_OK means that pages
        // remain and SQLITE_DONE that the copy is complete.
        rc = sqlite3_backup_step(job, stop ? StepPages : -1);
        if (stop && rc == SQLITE_OK) {
            if (stop->load())
                break;
            // The loop adds 50 before the next round, so waited becomes 0: the limit applies to
            // waiting since the last successful step, not to the whole copy.
            waited = -RetryMilliseconds;
            continue;
        }
        if (rc == SQLITE_DONE || rc == SQLITE_OK)
            break;
        // Only busy and locked are worth another try; any other code ends the loop at once.
        const int primary = rc & 0xff;
        if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) ||
            waited >= RetryLimitMilliseconds)
            break;
        sqlite3_sleep(RetryMilliseconds);
    }
    // Needed on every path, as it releases the job and, for an unfinished copy, rolls back the
    // destination. It does not report a step that ended as busy or locked, so rc is examined first
    // and finish after it.
    const int finish = sqlite3_backup_finish(job);
    if (stop && rc == SQLITE_OK)
        return; // stopped: the caller drops the unfinished copy
    if (rc != SQLITE_DONE) {
        const QString message = rc == SQLITE_OK ? QStringLiteral("копието не завърши")
                                                : QString::fromUtf8(sqlite3_errstr(rc));
        throw EDatabaseError(QStringLiteral("%1: %2").arg(what, message));
    }
    if (finish != SQLITE_OK)
        throw EDatabaseError(
            QStringLiteral("%1: %2").arg(what, SqliteMessage(destination, finish)));
}

// The folder's entry written to disk, so that a renamed copy survives a power cut.
void SyncFolder(const QString& folder) {
    // A folder that cannot be opened is left unsynced without an error; the copy itself is already
    // in place.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The part of the file name that NamePattern reads back as group 4: "restore" becomes
// "before-restore".
QString KindName(TKind kind, const QString& operation) {
    return kind == TKind::Daily ? QStringLiteral("daily") : QStringLiteral("before-") + operation;
}

// Lowercase words or digits joined by single hyphens: "close-month" passes, while "Close", "a--b"
// and an empty name do not. This keeps path separators out of the file name and makes sure that
// NamePattern recognises it, so that the copy is listed and rotated.
bool ValidOperation(const QString& operation) {
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
    return pattern.match(operation).hasMatch();
}

// Deletes the oldest copies of one kind beyond keep. List returns the oldest first and the erase
// keeps that order, so with 7 copies and keep 5 the excess is 2 and entries 0 and 1 go. Operation
// copies share one limit, whatever their operation. A file that cannot be removed is counted again
// next time.
void Rotate(const QString& folder, TKind kind, int keep) {
    std::vector<TCopy> copies = List(folder);
    copies.erase(std::remove_if(copies.begin(), copies.end(),
                                [kind](const TCopy& c) { return c.Kind != kind; }),
                 copies.end());
    const int excess = int(copies.size()) - std::max(keep, 0);
    for (int i = 0; i < excess; ++i)
        QFile::remove(copies[std::size_t(i)].FilePath);
}

} // namespace

QString Folder(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("backup"));
}

QString Folder(const TDatabase& database) {
    return Folder(database.Path());
}

// Oldest first, an order that Rotate depends on. The wildcard only narrows the search; NamePattern
// decides, and files with other names are neither listed nor ever deleted by Rotate. Symbolic
// links are passed over too.
std::vector<TCopy> List(const QString& backupFolder) {
    // The number within the second serves only the sort and is dropped from the result.
    struct TNamed {
        TCopy Copy;
        int Sequence;
    };
    std::vector<TNamed> named;
    const QFileInfoList entries =
        QDir(backupFolder).entryInfoList({QStringLiteral("tables-*.sqlite")}, QDir::Files);
    for (const QFileInfo& entry : entries) {
        const QRegularExpressionMatch match = NamePattern().match(entry.fileName());
        if (!match.hasMatch() || entry.isSymLink())
            continue;
        const QDateTime made = QDateTime::fromString(match.captured(1) + match.captured(2),
                                                     QStringLiteral("yyyy-MM-ddHHmmss"));
        // The pattern checks digits only, so a month 13 or an hour 25 gets this far and is skipped
        // here.
        if (!made.isValid())
            continue;
        TCopy copy;
        copy.FilePath = entry.absoluteFilePath();
        copy.Made = made;
        copy.Kind = match.captured(4) == QLatin1String("daily") ? TKind::Daily : TKind::Operation;
        copy.Operation = match.captured(5);
        copy.Size = entry.size();
        // The first copy of a second carries no number and counts as 1; the next is named with 2.
        named.push_back({copy, match.captured(3).isEmpty() ? 1 : match.captured(3).toInt()});
    }
    // Numbers are compared as integers, so copy 10 of a second comes after copy 2, which sorting
    // by name would not give.
    std::sort(named.begin(), named.end(), [](const TNamed& a, const TNamed& b) {
        if (a.Copy.Made != b.Copy.Made)
            return a.Copy.Made < b.Copy.Made;
        return a.Sequence < b.Sequence;
    });
    std::vector<TCopy> copies;
    copies.reserve(named.size());
    for (TNamed& n : named)
        copies.push_back(std::move(n.Copy));
    return copies;
}

QString Make(const TDatabase& database, TKind kind, const QString& operation,
             const TRotation& rotation, const QDateTime& now) {
    if (database.IsServer())
        return {}; // a server's tables are copied with pg_dump, not by the program
    return MakeFromFile(database.FilePath(), Folder(database), kind, operation, rotation, now);
}

// Writes the copy under a temporary name and renames it once complete, so List does not meet a
// half-written file. An empty result means that no copy was made: the kind is switched off, the
// source is missing or empty, today's daily copy exists, or stop was set. Failures throw.
QString MakeFromFile(const QString& source, const QString& folder, TKind kind,
                     const QString& operation, const TRotation& rotation, const QDateTime& now,
                     const std::atomic<bool>* stop) {
    const int keep = kind == TKind::Daily ? rotation.Daily : rotation.Operation;
    if (kind == TKind::Operation && !ValidOperation(operation))
        throw EDatabaseError(
            QStringLiteral("Резервно копие: неправилно име на действието „%1“.").arg(operation));
    const QFileInfo sourceInfo(source);
    if (keep <= 0 || !sourceInfo.isFile() || sourceInfo.size() == 0)
        return {};
    // One daily copy per calendar day of `now`, judged by the names in the folder; operation
    // copies do not count.
    if (kind == TKind::Daily) {
        const std::vector<TCopy> copies = List(folder);
        if (std::any_of(copies.begin(), copies.end(), [&](const TCopy& c) {
                return c.Kind == TKind::Daily && c.Made.date() == now.date();
            }))
            return {};
    }
    if (!QDir().mkpath(folder))
        throw EDatabaseError(
            QStringLiteral("Папката за резервни копия %1 не може да бъде създадена.").arg(folder));

    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    const QString suffix = KindName(kind, operation);
    // Copies made in the same second are numbered in the order they were made.
    int sequence = 1;
    // The wildcard takes in both kinds, so they share one numbering. The highest number plus one
    // is used: with an unnumbered copy and a "-2" present, the new one gets 3, and a gap left by a
    // deleted copy is not filled.
    for (const QFileInfo& entry : QDir(folder).entryInfoList(
             {QStringLiteral("tables-%1*.sqlite").arg(stamp)}, QDir::Files)) {
        const QRegularExpressionMatch match = NamePattern().match(entry.fileName());
        if (match.hasMatch())
            sequence = std::max(sequence,
                                (match.captured(3).isEmpty() ? 1 : match.captured(3).toInt()) + 1);
    }
    const QString name =
        sequence == 1
            ? QStringLiteral("tables-%1-%2.sqlite").arg(stamp, suffix)
            : QStringLiteral("tables-%1-%2-%3.sqlite").arg(stamp).arg(sequence).arg(suffix);
    const QString target = QDir(folder).filePath(name);
    // The leading dot and the ".part" ending keep the file outside List's wildcard. It lies in the
    // target's folder, so the rename stays within one file system.
    const QString partial =
        QDir(folder).filePath(QLatin1Char('.') + name + QStringLiteral(".part"));
    // A leftover of an interrupted run would otherwise be opened as an existing database.
    QFile::remove(partial);
    const QString what = QStringLiteral("Резервното копие %1 не е направено").arg(target);
    try {
        TDb from(source, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
        {
            // The inner block closes the destination before the file is renamed or removed.
            TDb to(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
            // SQLite then flushes the copy to disk before the rename gives it its final name.
            sqlite3_exec(to.Handle(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
            CopyAll(from.Handle(), to.Handle(), what, stop);
        }
        // Looked at again after the copy: a stop that arrives just as the last page is written
        // still drops the file.
        if (stop && stop->load()) {
            QFile::remove(partial);
            return {};
        }
        // QFile::rename does not overwrite, so an existing target makes this fail instead of being
        // lost.
        if (!QFile::rename(partial, target))
            throw EDatabaseError(
                QStringLiteral("%1: файлът не може да бъде преименуван.").arg(what));
    } catch (const EDatabaseError&) {
        QFile::remove(partial);
        QFile::remove(partial + QStringLiteral("-journal"));
        throw;
    }
    // Older copies are deleted only when the new one is in place under its final name; the new one
    // counts towards keep.
    SyncFolder(folder);
    Rotate(folder, kind, keep);
    return target;
}

// Throws unless the file opens, passes SQLite's integrity check and holds every required table.
// Except for a missing file, findings are gathered in problem, so they all end in the same
// message.
void Check(const QString& file, const QStringList& requiredTables) {
    const QFileInfo info(file);
    if (!info.isFile())
        throw EDatabaseError(QStringLiteral("Файлът %1 не съществува.").arg(file));
    QString problem;
    try {
        TDb db(file, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
        sqlite3_stmt* stmt = nullptr;
        // The check reports at most 20 faults, one per row; a sound database gives the single row
        // "ok".
        if (sqlite3_prepare_v2(db.Handle(), "PRAGMA integrity_check(20)", -1, &stmt, nullptr) !=
            SQLITE_OK) {
            problem = SqliteMessage(db.Handle(), 0);
        } else {
            QStringList lines;
            int rc = SQLITE_ROW;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
                lines << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            if (rc != SQLITE_DONE)
                problem = SqliteMessage(db.Handle(), rc);
            else if (lines != QStringList{QStringLiteral("ok")})
                problem = lines.join(QStringLiteral("; "));
        }
        sqlite3_finalize(stmt);
        if (problem.isEmpty()) {
            QStringList missing;
            for (const QString& table : requiredTables) {
                sqlite3_stmt* find = nullptr;
                // Table names in SQLite ignore case, hence NOCASE.
                sqlite3_prepare_v2(db.Handle(),
                                   "SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                                   "name = ?1 COLLATE NOCASE",
                                   -1, &find, nullptr);
                const QByteArray name = table.toUtf8();
                sqlite3_bind_text(find, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
                if (sqlite3_step(find) != SQLITE_ROW)
                    missing << table;
                sqlite3_finalize(find);
            }
            if (!missing.isEmpty())
                problem =
                    QStringLiteral("липсват таблиците %1").arg(missing.join(QStringLiteral(", ")));
        }
    } catch (const EDatabaseError& e) {
        problem = e.Message();
    }
    if (!problem.isEmpty())
        throw EDatabaseError(
            QStringLiteral("Файлът %1 не е здрава база данни с нареждания: %2").arg(file, problem));
}

// The order matters: the file is checked before anything changes, the present data is copied
// aside, and only then is it overwritten. An error in the first two steps leaves the database open
// and as it was.
void Restore(TDatabase& database, const QString& file, const QStringList& requiredTables,
             const TRotation& rotation) {
    if (database.IsServer())
        throw EDatabaseError(
            QStringLiteral("Нарежданията са на сървъра %1: копията им се правят и връщат с "
                           "pg_dump и pg_restore, не от програмата.")
                .arg(database.ServerName()));
    Check(file, requiredTables);
    TRotation keepOne = rotation;
    // With a limit of 0, MakeFromFile would return without making a copy.
    keepOne.Operation = std::max(rotation.Operation, 1); // the file being replaced is kept
    Make(database, TKind::Operation, QStringLiteral("restore"), keepOne);
    // The content is replaced through a separate connection, so this one is closed first. Nothing
    // here opens it again; that is left to the caller.
    database.Close();
    TDb from(file, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    TDb to(database.FilePath(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    sqlite3_exec(to.Handle(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    // The backup replaces the content inside a transaction of the destination, so a copy that
    // fails is rolled back. Without stop it runs in one step.
    CopyAll(from.Handle(), to.Handle(),
            QStringLiteral("Файлът %1 не е възстановен").arg(database.FilePath()));
}

} // namespace backup
