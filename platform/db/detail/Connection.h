#pragma once
// The SQLite connection behind a TDatabase, for the data layer's own units.
#include <sqlite3.h>

#include "platform/db/Database.h"

struct TConnection {
    // The connection's handle; opens it on first use (EDatabaseError when it cannot be opened).
    static sqlite3* Handle(TDatabase& db) {
        db.Open();
        return db.FDb;
    }
};
