#include "components/grid/KelDBGridWork.h"

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

QStringList SplitCommaList(QString text) {
    QStringList names;
    while (!text.isEmpty()) {
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        if (comma < 0) {
            names << text;
            break;
        }
        names << text.left(comma);
        text.remove(0, comma + 1);
    }
    return names;
}

TRememberRecord::TRememberRecord(TDataSet& dataSet)
    : FDataSet(dataSet), FBookmark(dataSet.GetBookmark().ToString()) {}

TRememberRecord::~TRememberRecord() {
    const TBookmark bookmark = TBookmark::FromString(FBookmark);
    try {
        if (FDataSet.Active() && !bookmark.IsNull() && FDataSet.BookmarkValid(bookmark))
            FDataSet.GotoBookmark(bookmark);
    } catch (const std::exception&) {
        // a record that cannot be returned to (EDatabaseError, a scroll handler's EError or
        // EAbort) leaves the cursor where the loop left it
    }
}

TBulkTransaction::TBulkTransaction(TDataSet* dataSet) {
    TDatabase* db = nullptr;
    if (auto* table = dynamic_cast<TTable*>(dataSet))
        db = table->Database;
    else if (auto* query = dynamic_cast<TQuery*>(dataSet))
        db = query->Database;
    if (db && !db->InTransaction()) {
        db->StartTransaction();
        FDatabase = db;
    }
}

TBulkTransaction::~TBulkTransaction() {
    TDatabase* db = FDatabase;
    FDatabase = nullptr;
    if (!db)
        return;
    try {
        db->Commit();
    } catch (const EDatabaseError&) {
        // The commit was refused (the one error a commit raises): the connection ends its
        // transaction.
        db->Rollback();
    }
}

void TBulkTransaction::Commit() {
    TDatabase* db = FDatabase;
    FDatabase = nullptr;
    if (db)
        db->Commit();
}

bool GoToRecordNumber(TDataSet& dataSet, int top) {
    dataSet.First();
    if (top > 1)
        dataSet.MoveBy(top - 1);
    return !dataSet.IsEmpty() && dataSet.RecNo() == top;
}

QStringList SplitFilterWords(const QString& text) {
    return text.trimmed().toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
