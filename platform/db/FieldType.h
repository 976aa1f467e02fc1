#pragma once
// The kinds of value, field and dataset state shared by the data-access layer.

enum class TFieldType {
    ftUnknown,
    ftString,  // string of n characters, VARCHAR(n)
    ftDate,    // calendar date, ISO text YYYY-MM-DD
    ftFloat,   // double, REAL
    ftInteger, // 64-bit integer
    ftAutoInc, // INTEGER PRIMARY KEY AUTOINCREMENT: assigned on post, never reused
    ftMemo,    // text of any length, TEXT
    ftBoolean, // BOOLEAN, stored 0 or 1
};

enum class TFieldKind { fkData, fkCalculated, fkLookup };

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };

// What a dataset tells its data sources.
enum class TDataEvent {
    deFieldChange,   // a field of the active record was assigned (info: the field)
    deRecordChange,  // the active record changed in place
    deDataSetChange, // the whole dataset changed: opened, closed, reopened, posted, deleted
    deDataSetScroll, // the current record moved
    deLayoutChange,  // fields were added, removed or changed their display
    deUpdateRecord,  // before a post: controls write pending text into their fields
    deUpdateState,   // the dataset's state changed
};
