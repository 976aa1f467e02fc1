#pragma once
// A fresh folder with its own connection, and the small tables the data-layer tests share.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

namespace zorel::test {

// Runs a statement and expects EDatabaseError; returns its message.
template <class F> QString ExpectDatabaseError(F&& f) {
    try {
        f();
    } catch (const EDatabaseError& e) {
        return e.Message();
    }
    ADD_FAILURE() << "no EDatabaseError";
    return QString();
}

class TDbFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        Db.SetPath(FDir.path());
    }
    QString Folder() const { return FDir.path(); }

    // Orders: ID auto-increment, F0 string 26, F3 date, F10 float, N integer, M memo, B boolean.
    static std::vector<TFieldDef> OrderDefs() {
        return {{"ID", TFieldType::ftAutoInc, 0}, {"F0", TFieldType::ftString, 26},
                {"F3", TFieldType::ftDate, 0},    {"F10", TFieldType::ftFloat, 0},
                {"N", TFieldType::ftInteger, 0},  {"M", TFieldType::ftMemo, 0},
                {"B", TFieldType::ftBoolean, 0}};
    }
    void CreateOrders(const QString& name = "Orders") {
        TTable t;
        t.Database = &Db;
        t.TableName = name;
        t.FieldDefs = OrderDefs();
        t.IndexDefs = {{"Index1", "ID", true, true}};
        t.CreateTable();
    }
    std::unique_ptr<TTable> OpenOrders(const QString& name = "Orders") {
        auto t = std::make_unique<TTable>();
        t->Database = &Db;
        t->TableName = name;
        t->Open();
        return t;
    }
    // Appends rows of (F0, N) through a table and posts each.
    void AppendOrders(TTable& t, const std::vector<std::pair<QString, int>>& rows) {
        for (const auto& [text, n] : rows) {
            t.Append();
            t.FieldByName("F0")->SetAsString(text);
            t.FieldByName("N")->SetAsInteger(n);
            t.Post();
        }
    }
    QByteArray FileBytes() const {
        QFile f(Db.FilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir FDir; // declared first: the connection closes before the folder goes
    TDatabase Db{"ZOREL"};
};

} // namespace zorel::test
