#pragma once
// Consistent copies of a folder's table file in its backup/ subfolder, made while other
// connections may be reading or writing it, and putting one of them back.
//
// A copy is named by when it was made and why: tables-2027-01-03_095727-daily.sqlite (the first
// start of a day) or tables-2027-01-03_101502-before-import.sqlite (before bulk work). Only
// files of that pattern are ever deleted by the rotation; anything else in backup/ stays.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>
#include <vector>

class TDatabase;

namespace backup {

enum class TKind { Daily, Operation };

struct TCopy {
    QString FilePath;
    QDateTime Made; // local time, from the name
    TKind Kind = TKind::Daily;
    QString Operation; // "import", "restore", ...; empty for a daily copy
    qint64 Size = 0;
};

// How many copies of each kind are kept; the oldest beyond these are deleted after a copy.
struct TRotation {
    int Daily = 10;
    int Operation = 5;
};

// backup/ of the database's folder.
QString Folder(const TDatabase& database);
QString Folder(const QString& dataFolder);

// The copies in a backup folder, oldest first (by the time in their names).
std::vector<TCopy> List(const QString& backupFolder);

// Copies the database's file into its backup folder with SQLite's online backup, through a
// connection of its own (what the caller has not committed is not in the copy), then deletes
// the oldest copies of that kind beyond the rotation's count. A daily copy is made only when
// none was made on that day; operation names a before-operation copy (ASCII letters, digits
// and '-'). Returns the new copy's path, empty when there was nothing to copy (no file yet, or
// today's daily copy exists, or the orders are on a server, whose copies are pg_dump's). Throws
// EDatabaseError when the copy cannot be made.
QString Make(const TDatabase& database, TKind kind, const QString& operation,
             const TRotation& rotation, const QDateTime& now = QDateTime::currentDateTime());

// As Make, for the table file `source` and the backup folder `folder`, touching no TDatabase:
// for a copy made on a thread of its own. With `stop`, the copy holds a read transaction of the
// source from its first page to its last, so a write meanwhile waits for it, and once *stop is
// set it ends unfinished, leaves nothing behind and returns empty.
QString MakeFromFile(const QString& source, const QString& folder, TKind kind,
                     const QString& operation, const TRotation& rotation,
                     const QDateTime& now = QDateTime::currentDateTime(),
                     const std::atomic<bool>* stop = nullptr);

// Checks that a file is a sound SQLite database (PRAGMA integrity_check) holding the named
// tables; throws EDatabaseError saying what is wrong.
void Check(const QString& file, const QStringList& requiredTables);

// Puts a copy back as the database's file: checks it, makes a before-restore copy of the
// current file, then copies it over the live file with the online backup in one step (other
// connections see the old file or the new one, never a mixture). Throws EDatabaseError and
// leaves the current file as it was when anything fails; refused for orders on a server.
void Restore(TDatabase& database, const QString& file, const QStringList& requiredTables,
             const TRotation& rotation);

} // namespace backup
