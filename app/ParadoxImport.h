#pragma once
// Moving in from the old program: its Paradox order tables (PlNarData.DB, KrPrevData.DB,
// DirDebData.DB) added to the three order tables, and the main window's settings kept in its
// store tables (ZOREL_SF.db with ZOREL_SFDet.db and its blob file, or the older FormPos.db).
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app/OrderTables.h"

class TDatabase;
class TStoreForm;

// What became of one old table.
struct TParadoxTableReport {
    TOrderKind Kind = TOrderKind::PlNarData;
    QString File;       // the file read, empty when the folder has none
    QString Fault;      // why nothing was taken from it; empty when it was read
    int Imported = 0;   // rows added
    int Skipped = 0;    // rows already in the table (same kind, same values)
    int Refused = 0;    // rows whose values the table cannot hold
    int Renumbered = 0; // rows added under a new ID because theirs was taken
    QStringList Notes;  // refused rows and renumbered IDs, one line each (the first ones)
};

struct TParadoxImportReport {
    std::vector<TParadoxTableReport> Tables;
    bool Cancelled = false; // stopped by the operator: nothing was added
    int Imported() const;
    // The summary for the operator: a line per table with its counts and fault, then the notes.
    QString Summary() const;
};

// Reads the old tables in folder (the old program's folder or its data folder; file names in
// any case) and adds their orders to the database's three tables in one transaction, after a
// copy of the order file. Fields go by name without regard to case; a budget table of the older
// layout (without f24-f27) gets them empty; texts come from each table's code page; an ID that
// is taken is replaced by a new one. A damaged or foreign table is reported and left out; the
// others go on.
class TParadoxImport {
public:
    TParadoxImport(TDatabase& database, QString folder);

    // Called now and then with rows read and rows in all; false stops the import (rolled back).
    std::function<bool(qint64 done, qint64 total)> OnProgress;

    // False when the folder holds none of the three tables.
    bool HasOrderTables() const;
    TParadoxImportReport Run();

private:
    TDatabase& FDatabase;
    QString FFolder;
};

// The main window's settings of the old store: kind name -> the store's text, for operator 0
// and the form TMain@0. Nothing when the folder has no store tables; fault says what was wrong
// with tables that are there but cannot be read.
struct TParadoxSettings {
    QString Source; // the table(s) read
    std::vector<std::pair<QString, QString>> Kinds;
};
std::optional<TParadoxSettings> ReadParadoxSettings(const QString& folder, QString* fault);

// Writes the settings into the store as its own Save would have left them, so that the next
// Load restores them.
void WriteParadoxSettings(TStoreForm& store, const TParadoxSettings& settings);
