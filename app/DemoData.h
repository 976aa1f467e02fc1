#pragma once
// A demo set of orders of all three kinds (invented names, valid IBANs, BULSTAT and ЕГН), so that
// a new user can try every command at once.
class TDatabase;

// Adds the demo orders when all three order tables are empty; returns how many were added (0 when
// any table already holds orders). Missing tables are created.
int LoadDemoOrders(TDatabase* database);

// The BG IBAN with its check digits for a bank code, branch, account type and account number
// (4 letters, 4 digits, 2 digits, 8 characters).
class QString;
QString DemoIban(const char* bank, const char* branch, const char* type, const char* account);
