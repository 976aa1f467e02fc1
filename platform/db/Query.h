#pragma once
// SQL given as lines, with named parameters (:name) bound by type, never pasted into the text.
// A select opens as a read-only result unless RequestLive is set: a live result of a select
// from one table can be edited, appended to and deleted from.
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

#include "platform/db/detail/SqlDataSet.h"

class TDatabase;
class TReadConnection;
class TStatement;
struct TColumnKeys;
struct TSelectShape;

class TParam {
public:
    explicit TParam(const QString& name = QString()) : Name(name) {}
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    QVariant Value;
    bool Bound() const { return DataType != TFieldType::ftUnknown || !Value.isNull(); }
    void SetAsString(const QString& v) { DataType = TFieldType::ftString, Value = v; }
    void SetAsDate(const QDate& v) { DataType = TFieldType::ftDate, Value = v; }
    void SetAsFloat(double v) { DataType = TFieldType::ftFloat, Value = v; }
    void SetAsInteger(qint64 v) { DataType = TFieldType::ftInteger, Value = v; }
    bool operator==(const TParam& o) const {
        return Name == o.Name && DataType == o.DataType && Value == o.Value;
    }
};

// A query's parameters; a reference to one stays valid while others are added.
using TParams = std::deque<TParam>;

class TQuery : public TSqlDataSet {
public:
    TQuery();
    ~TQuery() override;
    QString ClassName() const override { return QStringLiteral("TQuery"); }

    QStringList SQL;
    bool RequestLive = false;

    // The parameter of that name (without the colon), made when missing.
    TParam& ParamByName(const QString& name);
    const TParam* FindParam(const QString& name) const;
    TParams& Params() { return FParams; }

    // Runs a statement that returns no rows; several ADD COLUMN clauses of one ALTER TABLE run
    // as one transaction. EDatabaseError on failure, with nothing changed.
    void ExecSQL();
    int RowsAffected() const { return FRowsAffected; }

    // Replaces the last SQL line, the order line, of an open result read by row ids: "order by
    // <column> [asc|desc]" sorts the rows it has by that column's values (read once and kept
    // until rows change) the way SQLite orders them, ties in their present order. False, with
    // nothing changed, for another line or another kind of result: reopen it instead.
    bool Reorder(const QString& orderLine);
    // The same with the values read and the rows sorted beside this thread: true when it
    // started, and then `done` follows as after OpenBeside; the rows keep their present order
    // until it is taken in (see TDataSet::ReadPending).
    bool ReorderBeside(const QString& orderLine, TReadDone done);

    bool CanModify() const override { return HasWriter(); }
    QString DisplayName() const override;

protected:
    void DoOpen(std::vector<TColumnInfo>& columns, TReadPlan& plan) override;

private:
    // On a server (detail/PgQuery.cpp).
    void OpenOnServer(std::vector<TColumnInfo>& columns);
    void ExecOnServer();
    bool ReadSortKeysOnServer(const QString& column, const TSelectShape& shape);
    QVariant ServerParam(const QString& name) const;
    void BindParams(class TStatement& stmt) const;
    // Reads every row of the select in full (results that cannot be read by row ids).
    void ReadAll(const QString& text, std::vector<TColumnInfo>& columns, int first,
                 bool typesPending, TReadPlan& plan);
    QString LiveText(const QString& text, QString* table) const;
    void DoClose() override;
    // The keys of a column for the in-memory sort, for the rows (row id, serial) of a select of
    // that shape; false when they cannot be had so. `keys` are the column's keys: those kept
    // when they are fresh, else new ones that `read` fills (on a thread beside, touching only
    // them and what it owns; `interrupt` then stops it), or that were read here at once.
    using TRowIds = std::vector<std::pair<std::int64_t, std::uint32_t>>;
    bool ReadSortKeys(const QString& column, const TSelectShape& shape, const TRowIds& rows,
                      std::shared_ptr<TColumnKeys>& keys, std::function<void()>& read,
                      std::function<void()>& interrupt);
    // A statement for each of `count` row id ranges of the table, each on a read connection of
    // its own; none when they cannot be had.
    struct TKeyRange {
        std::shared_ptr<TReadConnection> Reader;
        std::shared_ptr<TStatement> Statement;
    };
    std::vector<TKeyRange> ReadSortKeyRanges(const QString& column, const QString& table,
                                             std::size_t count);
    std::shared_ptr<TColumnKeys> FSortKeys;
    TParams FParams;
    QString FTable;
    int FRowsAffected = 0;
};
