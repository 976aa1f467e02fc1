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
#include "tests/support/ServerSchema.h"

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
        if (!TestServer().isEmpty()) {
            FSchema = std::make_unique<TServerSchema>();
            Db.SetUrl(FSchema->Url());
        }
    }
    void TearDown() override { Db.Close(); }
    QString Folder() const { return FDir.path(); }
    bool OnServer() const { return Db.IsServer(); }
    // Points another connection where Db's tables are.
    void ConnectLikeDb(TDatabase& other) const {
        other.SetPath(Folder());
        other.SetUrl(Db.Url());
    }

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
    // The stored data: the file's bytes, or on a server every row of every table as text.
    QByteArray FileBytes() {
        if (!OnServer()) {
            QFile f(Db.FilePath());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }
        QByteArray all;
        for (const QString& table : Db.TableNames()) {
            TQuery q;
            q.Database = &Db;
            q.SQL = QStringList{"select * from " + table};
            q.Open();
            all += table.toUtf8() + ":\n";
            for (q.First(); !q.Eof(); q.Next()) {
                for (const auto& field : q.Fields())
                    all += field->AsString().toUtf8() + '|';
                all += '\n';
            }
        }
        return all;
    }

    QTemporaryDir FDir; // declared first: the connection closes before the folder goes
    std::unique_ptr<TServerSchema> FSchema; // and before the schema goes
    TDatabase Db{"ZOREL"};
};

} // namespace zorel::test
