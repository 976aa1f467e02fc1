#include "platform/db/detail/PgRows.h"

#include <QStringList>
#include <unordered_map>

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/detail/PgAccess.h"
#include "platform/db/detail/ReadBeside.h"
#include "platform/db/detail/TableWriter.h"

namespace {

// A place (block, item) of a row as one number, and back.
const char* const PlaceExpression =
    "((ctid::text::point)[0]::bigint * 65536 + (ctid::text::point)[1]::bigint)";

QString PlaceText(std::int64_t rowId) {
    return QStringLiteral("(%1,%2)").arg(rowId / 65536).arg(rowId % 65536);
}

QString When(const QDateTime& at) {
    return at.date() == QDate::currentDate() ? at.toString(QStringLiteral("HH:mm:ss"))
                                             : at.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

} // namespace

QString TPgRows::RowIdExpression(const TPgTable& table) {
    return table.Key.isEmpty() ? QString::fromLatin1(PlaceExpression) : QuoteName(table.Key);
}

TPgRows::TPgRows(TDatabase* db, const TPgTable& table, const std::vector<TColumnInfo>& columns,
                 bool writable)
    : FDb(db), FTable(table.Name), FKey(table.Key), FColumns(columns), FWritable(writable) {}

TPgConnection& TPgRows::Server() const {
    return TPgAccess::Server(*FDb);
}

void TPgRows::Fail(const QString& what, const QString& detail) const {
    throw EDatabaseError(QStringLiteral("Таблица %1: %2 %3").arg(FTable, what, detail));
}

QString TPgRows::RecordList() const {
    QStringList names;
    names << (FKey.isEmpty() ? QString::fromLatin1(PlaceExpression) : QuoteName(FKey));
    for (const TColumnInfo& column : FColumns)
        names << QuoteName(column.Name);
    names << QStringLiteral("xmin::text::bigint");
    return names.join(", ");
}

TRecord::Ptr TPgRows::Record(const TPgResult& result, int row, int first,
                             std::uint32_t serial) const {
    const int count = int(FColumns.size());
    std::vector<QVariant> values(std::size_t(count) + 1);
    for (int i = 0; i <= count; ++i)
        values[std::size_t(i)] = PgCellValue(result, row, first + 1 + i);
    return TRecord::Pack(values, result.Integer(row, first), serial);
}

QString TPgRows::RowIdCondition(int parameter) const {
    return FKey.isEmpty() ? QStringLiteral("ctid = $%1::tid").arg(parameter)
                          : QuoteName(FKey) + QStringLiteral(" = $%1").arg(parameter);
}

QVariant TPgRows::RowIdValue(std::int64_t rowId) const {
    return FKey.isEmpty() ? QVariant(PlaceText(rowId)) : QVariant(qint64(rowId));
}

void TPgRows::Fetch(std::span<const std::int64_t> rowIds, std::span<const std::uint32_t> serials,
                    std::vector<TRecord::Ptr>& records) {
    records.clear();
    records.resize(rowIds.size());
    if (rowIds.empty())
        return;
    std::unordered_map<std::int64_t, std::size_t> wanted;
    QByteArray list = "{";
    for (std::size_t i = 0; i < rowIds.size(); ++i) {
        wanted.emplace(rowIds[i], i);
        if (i > 0)
            list += ',';
        list += QByteArray::number(qint64(rowIds[i]));
    }
    list += '}';
    const QString sql = FKey.isEmpty() ? "SELECT " + RecordList() + " FROM " + QuoteName(FTable) +
                                             " WHERE " + PlaceExpression + " = ANY($1::bigint[])"
                                       : "SELECT " + RecordList() + " FROM " + QuoteName(FTable) +
                                             " WHERE " + QuoteName(FKey) + " = ANY($1::bigint[])";
    const TPgResult result = Server().Exec(sql, {QString::fromLatin1(list)});
    for (int row = 0; row < result.Rows(); ++row) {
        const auto it = wanted.find(result.Integer(row, 0));
        if (it != wanted.end())
            records[it->second] = Record(result, row, 0, serials[it->second]);
    }
}

bool TPgRows::FindRowIds(int column, qint64 value, std::vector<std::int64_t>& rowIds) {
    if (FKey.isEmpty() || column < 0 || column >= int(FColumns.size()))
        return false;
    const TPgResult result =
        Server().Exec("SELECT " + QuoteName(FKey) + " FROM " + QuoteName(FTable) + " WHERE " +
                          QuoteName(FColumns[std::size_t(column)].Name) + " = $1",
                      {value});
    for (int row = 0; row < result.Rows(); ++row)
        rowIds.push_back(result.Integer(row, 0));
    return true;
}

TRecord::Ptr TPgRows::Insert(const std::vector<QVariant>& values, std::uint32_t serial) {
    const auto [insert, bound] = InsertStatement(QuoteName(FTable), FColumns, values, '$');
    const QString sql = insert + " RETURNING " + RecordList();
    try {
        const TPgResult result = Server().Exec(sql, bound);
        return Record(result, 0, 0, serial);
    } catch (const EDatabaseConnectionLost&) {
        throw;
    } catch (const EDatabaseError& e) {
        Fail(QStringLiteral("записът не може да бъде добавен:"), e.Message());
    }
}

void TPgRows::Conflict(const TRecord& old, bool deleting) {
    TPgConnection& server = Server();
    const TPgResult stored = server.Exec("SELECT " + RecordList() + " FROM " + QuoteName(FTable) +
                                             " WHERE " + RowIdCondition(1),
                                         {RowIdValue(old.RowId())});
    const bool gone = stored.Rows() == 0;
    if (gone && deleting)
        return; // deleted already: nothing of it is lost
    if (!gone)  // a second save (or delete) of the row, seen what is stored, goes over it
        FAccepted[old.RowId()] = PgCellValue(stored, 0, stored.Columns() - 1);
    // When the other change was made: the server's commit time where it keeps them, else when
    // this connection heard of it, else now.
    QDateTime at;
    if (!gone && !FDb->InTransaction()) {
        try {
            const TPgResult setting =
                server.Exec(QStringLiteral("SELECT current_setting('track_commit_timestamp')"));
            if (setting.Rows() > 0 && setting.Text(0, 0) == QLatin1String("on")) {
                const TPgResult time = server.Exec(
                    QStringLiteral("SELECT to_char(pg_xact_commit_timestamp($1::text::xid), "
                                   "'YYYY-MM-DD\"T\"HH24:MI:SS')"),
                    {stored.Text(0, stored.Columns() - 1)});
                if (time.Rows() > 0 && !time.IsNull(0, 0))
                    at = QDateTime::fromString(time.Text(0, 0), Qt::ISODate);
            }
        } catch (const EDatabaseConnectionLost&) {
            throw;
        } catch (const EDatabaseError&) {
        }
    }
    if (!at.isValid()) {
        server.Poll({});
        at = server.LastChange(FTable);
    }
    if (!at.isValid())
        at = QDateTime::currentDateTime();
    const QString when = When(at);
    EDatabaseConflict conflict(
        (gone ? QStringLiteral("Таблица %1: записът е изтрит от друг потребител в %2; промените "
                               "не са записани.")
              : QStringLiteral("Таблица %1: записът е променен от друг потребител в %2; "
                               "промените не са записани."))
            .arg(FTable, when),
        when, gone);
    if (!gone)
        for (std::size_t i = 0; i < FColumns.size(); ++i)
            conflict.Stored.emplace_back(FColumns[i].Name, PgCellValue(stored, 0, int(i) + 1));
    throw conflict;
}

TRecord::Ptr TPgRows::Update(const TRecord& old, const std::vector<QVariant>& values,
                             const std::vector<bool>& changed) {
    auto [sets, bound] = UpdateSets(FColumns, values, changed, '$');
    const int versionCell = int(FColumns.size());
    const bool versioned = old.Count() > versionCell && !old.IsNull(versionCell);
    if (sets.isEmpty()) {
        const TPgResult result = Server().Exec(
            "SELECT " + RecordList() + " FROM " + QuoteName(FTable) + " WHERE " + RowIdCondition(1),
            {RowIdValue(old.RowId())});
        if (result.Rows() == 0)
            Fail(QStringLiteral("записът вече не съществува."), QString());
        return Record(result, 0, 0, old.Serial());
    }
    bound.push_back(RowIdValue(old.RowId()));
    QString sql = "UPDATE " + QuoteName(FTable) + " SET " + sets.join(", ") + " WHERE " +
                  RowIdCondition(int(bound.size()));
    if (versioned) {
        const auto accepted = FAccepted.find(old.RowId());
        bound.push_back(accepted != FAccepted.end() ? accepted->second : old.Value(versionCell));
        sql += QStringLiteral(" AND xmin = $%1::text::xid").arg(bound.size());
    }
    sql += " RETURNING " + RecordList();
    TPgResult result;
    try {
        result = Server().Exec(sql, bound);
    } catch (const EDatabaseConnectionLost&) {
        throw;
    } catch (const EDatabaseError& e) {
        Fail(QStringLiteral("записът не може да бъде променен:"), e.Message());
    }
    if (result.Rows() == 0) {
        Conflict(old, false);
        Fail(QStringLiteral("записът вече не съществува."), QString());
    }
    return Record(result, 0, 0, old.Serial());
}

void TPgRows::Delete(const TRecord& record) {
    std::vector<QVariant> bound{RowIdValue(record.RowId())};
    QString sql = "DELETE FROM " + QuoteName(FTable) + " WHERE " + RowIdCondition(1);
    const int versionCell = int(FColumns.size());
    if (record.Count() > versionCell && !record.IsNull(versionCell)) {
        const auto accepted = FAccepted.find(record.RowId());
        bound.push_back(accepted != FAccepted.end() ? accepted->second : record.Value(versionCell));
        sql += QStringLiteral(" AND xmin = $2::text::xid");
    }
    int affected = 0;
    try {
        affected = Server().Exec(sql, bound).Affected();
    } catch (const EDatabaseConnectionLost&) {
        throw;
    } catch (const EDatabaseError& e) {
        Fail(QStringLiteral("записът не може да бъде изтрит:"), e.Message());
    }
    if (affected == 0)
        Conflict(record, true);
}

void PgReadRows(TDatabase& db, const QString& sql, const std::vector<QVariant>& params, bool binary,
                const std::function<void(const TPgResult&)>& head,
                const std::function<void(const TPgResult&, int)>& each,
                const std::function<void()>& progress) {
    TPgConnection& own = TPgAccess::Server(db);
    if (head)
        head(own.Describe(sql, int(params.size())));
    const QString declare =
        QStringLiteral("DECLARE zorel_rows %1NO SCROLL CURSOR FOR ").arg(binary ? "BINARY " : "") +
        sql;
    constexpr int Batch = 50000;
    const QString fetch = QStringLiteral("FETCH FORWARD %1 FROM zorel_rows").arg(Batch);
    std::unique_ptr<TPgConnection> reader;
    try {
        reader = TPgAccess::Reader(db);
    } catch (const EDatabaseError&) {
        // No connection of its own: the own connection reads it.
    }
    if (reader) {
        RunBeside({[&] {
                      reader->Exec(
                          QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
                      // A list's sort of a million rows fits in memory instead of spilling to
                      // disk (the server takes it only as the read needs it).
                      reader->Quiet("SET LOCAL work_mem = '256MB'");
                      reader->Exec(declare, params);
                      for (;;) {
                          const TPgResult rows = reader->Exec(fetch, {}, binary);
                          for (int row = 0; row < rows.Rows(); ++row)
                              each(rows, row);
                          if (rows.Rows() < Batch)
                              break;
                      }
                      reader->Exec(QStringLiteral("COMMIT"));
                  }},
                  progress);
        return;
    }
    const bool begin = !db.InTransaction();
    if (begin)
        own.Exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    try {
        own.Exec(declare, params);
        for (;;) {
            const TPgResult rows = own.Exec(fetch, {}, binary);
            for (int row = 0; row < rows.Rows(); ++row)
                each(rows, row);
            if (progress)
                progress();
            if (rows.Rows() < Batch)
                break;
        }
        own.Exec(QStringLiteral("CLOSE zorel_rows"));
    } catch (...) {
        if (begin)
            own.Quiet("ROLLBACK");
        throw;
    }
    if (begin)
        own.Exec(QStringLiteral("COMMIT"));
}

bool PgReadRowsBeside(TDatabase& db,
                      const std::vector<std::pair<QString, std::vector<QVariant>>>& reads,
                      bool binary,
                      const std::function<void(std::size_t, const TPgResult&, int)>& each,
                      const std::function<void()>& progress) {
    std::vector<std::unique_ptr<TPgConnection>> readers;
    try {
        for (std::size_t i = 0; i < reads.size(); ++i) {
            readers.push_back(TPgAccess::Reader(db));
            if (!readers.back())
                return false;
        }
    } catch (const EDatabaseError&) {
        return false; // the own connection reads it
    }
    constexpr int Batch = 50000;
    const QString fetch = QStringLiteral("FETCH FORWARD %1 FROM zorel_rows").arg(Batch);
    std::vector<std::function<void()>> works;
    for (std::size_t i = 0; i < reads.size(); ++i)
        works.push_back([&, i] {
            TPgConnection& reader = *readers[i];
            reader.Exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
            reader.Exec(QStringLiteral("DECLARE zorel_rows %1NO SCROLL CURSOR FOR ")
                                .arg(binary ? "BINARY " : "") +
                            reads[i].first,
                        reads[i].second);
            for (;;) {
                const TPgResult rows = reader.Exec(fetch, {}, binary);
                for (int row = 0; row < rows.Rows(); ++row)
                    each(i, rows, row);
                if (rows.Rows() < Batch)
                    break;
            }
            reader.Exec(QStringLiteral("COMMIT"));
        });
    RunBeside(works, progress);
    return true;
}
