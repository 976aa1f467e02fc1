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
    void Clear() { Value = QVariant(); }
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
    const TParams& Params() const { return FParams; }
    void ClearParams() { FParams.clear(); }

    // Runs a statement that returns no rows; several ADD COLUMN clauses of one ALTER TABLE run
    // as one transaction. EDatabaseError on failure, with nothing changed.
    void ExecSQL();
    int RowsAffected() const { return FRowsAffected; }

    bool CanModify() const override { return HasWriter(); }
    QString DisplayName() const override;

protected:
    void DoOpen(std::vector<TColumnInfo>& columns) override;

private:
    void BindParams(class TStatement& stmt) const;
    QString LiveText(const QString& text, QString* table) const;
    TParams FParams;
    QString FTable;
    int FRowsAffected = 0;
};
