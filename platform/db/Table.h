#pragma once
// A table opened by name, in storage order.
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/db/detail/SqlDataSet.h"

enum class TIndexOption { ixPrimary, ixUnique };

struct TIndexDef {
    QString Name;
    QString Fields; // field names separated by ';'
    bool Primary = false;
    bool Unique = false;
};

class TTable : public TSqlDataSet {
public:
    TTable();
    ~TTable() override;
    QString ClassName() const override { return QStringLiteral("TTable"); }

    // The table's name; a file name such as "PlNarData.DB" names the table PlNarData.
    QString TableName;
    std::vector<TFieldDef> FieldDefs;
    std::vector<TIndexDef> IndexDefs;

    bool Exists() const;
    // Creates the table from FieldDefs and IndexDefs in one transaction.
    void CreateTable();
    QString DisplayName() const override;

protected:
    void DoOpen(std::vector<TColumnInfo>& columns, TReadPlan& plan) override;

private:
    // The index clauses and statements of CreateTable, the same on either kind of database.
    void AddIndexes(const QString& table, QStringList& columns, QStringList& extra) const;
    // On a server (detail/PgTable.cpp).
    void OpenOnServer(std::vector<TColumnInfo>& columns);
    void CreateOnServer();
};

// The SQLite type of a field definition.
QString ColumnDeclaration(const TFieldDef& def);
