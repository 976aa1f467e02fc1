#pragma once
// The orders on a PostgreSQL server: the setting that names the server, preparing its tables
// (what the program does on its first start, for an administrator where the operators' role may
// not create tables), copying the orders of the local file there, and what a save over another
// operator's change tells.
#include <QString>
#include <functional>

class TDatabase;
class TDataSet;
class EDatabaseConflict;

// The server the orders live on: ZOREL_DATABASE in the environment, else [Database] Url= of
// zorel.ini in the configuration folder; empty for the data folder's file. A libpq connection
// string or URI. One that carries a password is refused (EError): passwords belong in
// ~/.pgpass, a service file or PGPASSWORD, never in the program's settings.
QString OrderDatabaseUrl();

// Creates the missing order tables, upgrades a budget order table of the older layout, makes the
// list indexes and, on a server, the notices of changes to the other operators. Returns what was
// done, one line per step, in Bulgarian.
QString SetupOrderTables(TDatabase& database);

// Copies every order of source into target in one transaction; refused (EError, nothing copied)
// when a target table holds orders already, unless add. Adding lets the target number the
// orders; into empty tables they keep their numbers. Progress gets a line now and then.
// Returns the number of orders copied.
int CopyOrders(TDatabase& source, TDatabase& target, bool add,
               const std::function<void(const QString&)>& progress);

// The operator's message for a save or delete refused because another operator changed or
// deleted the order since the form opened, with what the other operator saved where it differs
// from the form's values (dataSet: the edit table with the form's values).
QString ConflictMessage(const EDatabaseConflict& conflict, const TDataSet& dataSet);
