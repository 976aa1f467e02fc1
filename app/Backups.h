#pragma once
// Copies of the order file before anything can spoil it: the day's first start, and bulk work.
//
// Call BackupBeforeBulkWork(database, "import") (or "euro", "bulk-delete", "schema-upgrade",
// "paradox-import", ...) right before a command changes many orders at once. It never throws
// and never stops the work: a copy that cannot be made is told once on standard error and on
// the main window's status bar, and the command goes on.
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/Backup.h"

class TDatabase;

// The counts kept, from [Backup] DailyCopies= and OperationCopies= of zorel.ini in the
// configuration folder (10 and 5 when missing or not numbers).
backup::TRotation BackupRotation();

// A before-operation copy of the database's file into backup/ of its folder. True when a copy
// was made (or there was nothing to copy: no file yet, or orders on a server, whose copies are
// its own), false when it failed (already told).
bool BackupBeforeBulkWork(TDatabase& database, const QString& operation);

// The day's copy at start, before anything is written; made once a day. False when it failed
// (already told).
bool BackupAtStart(TDatabase& database);

// The day's copy at start made on a thread beside the window, for a start that itself writes
// nothing: the copy holds a read lock of the file from its first page to its last, so it holds
// the orders as they were before anything was written, and a write meanwhile waits for it.
// Made once a day, as BackupAtStart; a failure is told when the copy ends.
void StartDayCopyBeside(TDatabase& database);
// True while that copy runs.
bool DayCopyRunning();
// Waits for that copy to end (without an event loop), telling its failure. Work that writes
// many orders at once calls it first.
void WaitForDayCopy();
// Ends that copy unfinished, leaving no part of it, and waits for its thread: for closing.
void StopDayCopy();

// Where a failed copy is told beside standard error; the main window shows it on its status
// bar. Empty: standard error only.
void SetBackupNotice(std::function<void(const QString&)> notice);

// The three order tables a restored file must hold.
QStringList OrderTableNames();
