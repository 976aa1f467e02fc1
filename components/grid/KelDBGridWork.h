#pragma once
// Helpers of the grid's loops over its dataset: comma lists of field names, the remembered
// current record and one transaction around a loop of posts and deletes.
#include <QStringList>

#include "platform/db/DataSet.h"

class TDatabase;

// The names of a comma list: the text up to each comma, the rest after the last one. Names are
// not trimmed; an empty text has none.
QStringList SplitCommaList(QString text);

// Goes back to the record that was current when it was made, when that record still exists.
class TRememberRecord {
public:
    explicit TRememberRecord(TDataSet& dataSet);
    ~TRememberRecord();
    TRememberRecord(const TRememberRecord&) = delete;
    TRememberRecord& operator=(const TRememberRecord&) = delete;

private:
    TDataSet& FDataSet;
    QString FBookmark;
};

// Runs a loop of posts and deletes on a dataset of a connection in one transaction, so that the
// loop is not slowed by a commit per record. What was done is committed on every path: when an
// error ends the loop, the records before it stay stored and the error goes on. A dataset
// without a connection (the memory table) needs none.
class TBulkTransaction {
public:
    explicit TBulkTransaction(TDataSet* dataSet);
    ~TBulkTransaction();
    TBulkTransaction(const TBulkTransaction&) = delete;
    TBulkTransaction& operator=(const TBulkTransaction&) = delete;

    // Commits now; throws EDatabaseError when the connection refuses.
    void Commit();

private:
    TDatabase* FDatabase = nullptr;
};

// Moves to the record number top (first, then by top - 1, as the block loops walk); false when
// the dataset has no record of that number.
bool GoToRecordNumber(TDataSet& dataSet, int top);

// The words of a quick-filter text: trimmed, upper-cased (Cyrillic too), split at runs of
// spaces.
QStringList SplitFilterWords(const QString& text);
