// States and the edit buffer: Append, Insert, Edit, Post, Cancel, Delete, OnChange, the
// auto-increment ID, and the refusals of values that do not fit.
#include <QFile>
#include <sqlite3.h>

#include "DbTestSupport.h"

using zorel::test::ExpectDatabaseError;
using zorel::test::TDbFolder;

namespace {

class EditTest : public TDbFolder {
protected:
    void SetUp() override {
        TDbFolder::SetUp();
        CreateOrders();
        T = OpenOrders();
        AppendOrders(*T, {{"първи", 1}, {"втори", 2}, {"трети", 3}});
        T->First();
    }
    // The table as another connection reads it from the file.
    std::vector<QString> StoredF0() {
        TDatabase other("OTHER");
        ConnectLikeDb(other);
        TQuery q;
        q.Database = &other;
        q.SQL = QStringList{"select F0 from Orders order by ID"};
        q.Open();
        std::vector<QString> rows;
        for (; !q.Eof(); q.Next())
            rows.push_back(q.FieldByName("F0")->AsString());
        return rows;
    }
    std::unique_ptr<TTable> T;
};

TEST_F(EditTest, CancelUndoesEveryAssignment) {
    const struct {
        std::function<void()> Start;
        int RecordCountAfter;
        const char* Reason;
    } cases[] = {
        {[&] { T->Edit(); }, 3, "edit"},
        {[&] { T->Append(); }, 3, "append"},
        {[&] { T->Insert(); }, 3, "insert"},
    };
    for (const auto& c : cases) {
        T->First();
        c.Start();
        EXPECT_NE(T->State(), TDataSetState::dsBrowse) << c.Reason;
        T->FieldByName("F0")->SetAsString("промяна");
        T->FieldByName("N")->SetAsInteger(99);
        EXPECT_EQ(T->FieldByName("F0")->AsString(), "промяна") << "fields read the buffer";
        EXPECT_TRUE(T->Modified()) << c.Reason;
        T->Cancel();
        EXPECT_EQ(T->State(), TDataSetState::dsBrowse) << c.Reason;
        EXPECT_EQ(T->RecordCount(), c.RecordCountAfter) << c.Reason;
        EXPECT_EQ(T->FieldByName("F0")->AsString(), "първи") << c.Reason;
        EXPECT_EQ(StoredF0(), (std::vector<QString>{"първи", "втори", "трети"})) << c.Reason;
    }
}

TEST_F(EditTest, PostStoresAtOnceAndOnChangeRunsOnAssignment) {
    std::vector<QString> changes;
    T->FieldByName("F0")->OnChange = [&](TField* f) { changes.push_back(f->AsString()); };
    T->SetRecNo(2);
    T->Edit();
    EXPECT_EQ(T->State(), TDataSetState::dsEdit);
    T->FieldByName("F0")->SetAsString("нов втори");
    T->FieldByName("N")->SetAsInteger(20); // no handler on N
    EXPECT_EQ(changes, (std::vector<QString>{"нов втори"})) << "the handler sees the new value";
    EXPECT_EQ(StoredF0()[1], "втори") << "nothing stored before Post";
    T->Post();
    EXPECT_EQ(T->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(StoredF0(), (std::vector<QString>{"първи", "нов втори", "трети"}));
    EXPECT_EQ(T->RecNo(), 2);

    T->SetRecNo(1);
    T->Delete();
    EXPECT_EQ(StoredF0(), (std::vector<QString>{"нов втори", "трети"})) << "delete stored at once";
    EXPECT_EQ(T->FieldByName("F0")->AsString(), "нов втори") << "the next record is current";
}

TEST_F(EditTest, InsertGoesBeforeTheCurrentRecordAppendAtTheEnd) {
    T->SetRecNo(2);
    T->Insert();
    EXPECT_EQ(T->RecNo(), 2);
    T->FieldByName("F0")->SetAsString("вмъкнат");
    T->Post();
    T->Append();
    T->FieldByName("F0")->SetAsString("добавен");
    T->Post();
    std::vector<QString> order;
    for (T->First(); !T->Eof(); T->Next())
        order.push_back(T->FieldByName("F0")->AsString());
    EXPECT_EQ(order, (std::vector<QString>{"първи", "вмъкнат", "втори", "трети", "добавен"}));
}

TEST_F(EditTest, PostAssignsTheIdAndIdsAreNeverReused) {
    const QString readOnly = ExpectDatabaseError([&] {
        T->Append();
        T->FieldByName("ID")->SetAsInteger(100);
    });
    EXPECT_TRUE(readOnly.contains("ID")) << readOnly.toStdString();
    T->Cancel();

    const struct {
        const char* Action;
        qint64 ExpectedId;
        const char* Reason;
    } steps[] = {
        {"append", 4, "next after 1..3"},
        {"delete-last", 0, "4 deleted"},
        {"append", 5, "4 is not given again"},
        {"reopen-append", 6, "nor after closing the connection"},
    };
    for (const auto& s : steps) {
        const QString action = s.Action;
        if (action == "delete-last") {
            T->Last();
            T->Delete();
            continue;
        }
        if (action == "reopen-append") {
            T->Last();
            T->Delete();
            T.reset();
            Db.Close();
            T = OpenOrders();
        }
        T->Append();
        EXPECT_TRUE(T->FieldByName("ID")->IsNull()) << "no ID before Post";
        T->FieldByName("F0")->SetAsString("нов");
        T->Post();
        EXPECT_EQ(T->FieldByName("ID")->AsInteger(), s.ExpectedId) << s.Reason;
    }
}

TEST_F(EditTest, ReadingOrAssigningNeedsTheRightState) {
    const QString browse = ExpectDatabaseError([&] { T->FieldByName("F0")->SetAsString("x"); });
    EXPECT_FALSE(browse.isEmpty()) << "assignment in browse state is refused";
    T->Close();
    const QString closed = ExpectDatabaseError([&] { T->Edit(); });
    EXPECT_TRUE(closed.contains("Orders")) << closed.toStdString();
}

TEST_F(EditTest, MovingPostsAPendingEdit) {
    T->Edit();
    T->FieldByName("F0")->SetAsString("записан");
    T->Next();
    EXPECT_EQ(T->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(StoredF0()[0], "записан");
}

// Strings: the length counts characters; a longer value or a character that Windows-1251 cannot
// hold is refused, never cut, with a message naming the table and the field.
struct TStringCase {
    QString Text;
    bool Accepted;
    const char* Reason;
};

class StringFitTest : public EditTest, public ::testing::WithParamInterface<TStringCase> {};

TEST_P(StringFitTest, FitsOrIsRefused) {
    const TStringCase& c = GetParam();
    const QByteArray before = FileBytes();
    T->Edit();
    TField* f = T->FieldByName("F0");
    if (c.Accepted) {
        f->SetAsString(c.Text);
        T->Post();
        EXPECT_EQ(StoredF0()[0], c.Text) << c.Reason;
        return;
    }
    const QString message = ExpectDatabaseError([&] { f->SetAsString(c.Text); });
    EXPECT_TRUE(message.contains("Orders") && message.contains("F0"))
        << c.Reason << ": " << message.toStdString();
    EXPECT_EQ(f->AsString(), "първи") << c.Reason << ": the buffer keeps the old value";
    T->Post();
    EXPECT_EQ(StoredF0()[0], "първи") << c.Reason;
    EXPECT_EQ(FileBytes(), before) << c.Reason << ": the file is as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StringFitTest,
    ::testing::Values(
        TStringCase{QString(26, QChar(0x0416)), true, "26 Cyrillic letters fit VARCHAR(26)"},
        TStringCase{QString(26, 'a'), true, "26 Latin letters fit"},
        TStringCase{QString(27, QChar(0x0416)), false, "27 Cyrillic letters are refused"},
        TStringCase{QString(27, 'a'), false, "27 Latin letters are refused"},
        TStringCase{QString::fromUtf8("Сума 100 €"), true, "the euro sign is 0x88 in 1251"},
        TStringCase{QString::fromUtf8("„Ред“ №5 – §"), true, "typographic quotes, №, dash, §"},
        TStringCase{QString::fromUtf8("Ђорђе Љ"), true, "Serbian letters are in 1251"},
        TStringCase{QString::fromUtf8("Kőbánya"), false, "ő is not in 1251"},
        TStringCase{QString::fromUtf8("中文"), false, "Chinese is not in 1251"},
        TStringCase{QString::fromUtf8("плащане 😀"), false, "an emoji is not in 1251"},
        TStringCase{QString::fromUtf8("Ӂ"), false, "a Cyrillic letter outside 1251"}));

TEST_F(EditTest, RefusedCharacterIsNamedWithItsCode) {
    T->Edit();
    TField* f = T->FieldByName("F0");
    const struct {
        const char* Text;
        const char* Shown;
    } cases[] = {{"плащане 😀", "„😀“ (U+1F600)"}, {"Kőbánya", "„ő“ (U+0151)"}};
    for (const auto& c : cases) {
        const QString message =
            ExpectDatabaseError([&] { f->SetAsString(QString::fromUtf8(c.Text)); });
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.Shown)) && message.contains("F0"))
            << message.toStdString();
    }
}

TEST_F(EditTest, OnValidateRefusesBeforeTheValueIsStored) {
    TField* f = T->FieldByName("F0");
    QVariant seen;
    f->OnValidate = [&](const TField& field, const QVariant& value) {
        seen = value;
        if (value.toString() == "лошо")
            field.Refuse("не се приема.");
    };
    T->Edit();
    const QString message = ExpectDatabaseError([&] { f->SetAsString("лошо"); });
    EXPECT_TRUE(message.contains("F0") && message.contains("не се приема"))
        << message.toStdString();
    EXPECT_EQ(f->AsString(), "първи");
    f->SetAsString("добро");
    EXPECT_EQ(seen.toString(), "добро");
    EXPECT_EQ(f->AsString(), "добро");
}

TEST_F(EditTest, FloatKeepsTheTypedValue) {
    const struct {
        QVariant Given;
        double Stored;
        const char* Reason;
    } cases[] = {
        {0.1 + 0.2, 0.1 + 0.2, "the double as computed, not rounded"},
        {QString("1234.5"), 1234.5, "typed with a point"},
        {QString("1234,56"), 1234.56, "typed with a comma"},
        {QString("0,1"), 0.1, "0.1 is the nearest double to what was typed"},
        {1e15 + 0.5, 1e15 + 0.5, "large amounts keep their half"},
        {-0.01, -0.01, "negative cents"},
    };
    for (const auto& c : cases) {
        T->Edit();
        T->FieldByName("F10")->SetValue(c.Given);
        T->Post();
        T.reset();
        Db.Close();
        T = OpenOrders();
        EXPECT_EQ(T->FieldByName("F10")->AsFloat(), c.Stored) << c.Reason;
    }
}

TEST_F(EditTest, AFailedPostLeavesTheFileAsItWas) {
    TTable strict;
    strict.Database = &Db;
    strict.TableName = "Strict";
    strict.FieldDefs = {{"ID", TFieldType::ftAutoInc, 0}, {"F0", TFieldType::ftString, 10, true}};
    strict.CreateTable();
    strict.Open();
    strict.Append();
    strict.FieldByName("F0")->SetAsString("има");
    strict.Post();
    const QByteArray before = FileBytes();
    const std::function<void()> bad[] = {
        [&] {
            strict.Append();
            strict.Post();
        }, // required field is Null
        [&] {
            strict.Edit();
            strict.FieldByName("F0")->Clear();
            strict.Post();
        }, // made Null
    };
    for (const auto& attempt : bad) {
        const QString message = ExpectDatabaseError(attempt);
        EXPECT_TRUE(message.contains("Strict")) << message.toStdString();
        strict.Cancel();
        EXPECT_EQ(FileBytes(), before);
    }
    strict.Close();
    strict.Open();
    EXPECT_EQ(strict.RecordCount(), 1);
    EXPECT_EQ(strict.FieldByName("F0")->AsString(), "има");
}

// A post refused because another connection holds the file says it was busy, so that the window
// can wait and post again; the edit is kept for that.
TEST_F(EditTest, APostRefusedByALockIsBusyAndCanBeMadeAgain) {
    if (OnServer())
        GTEST_SKIP() << "the server keeps writers apart itself";
    auto& t = T;
    Db.SetBusyTimeout(50);
    const std::function<void()> posts[] = {
        [&] {
            t->Append();
            t->FieldByName("F0")->SetAsString("трети");
            t->Post();
        },
        [&] {
            t->First();
            t->Edit();
            t->FieldByName("F0")->SetAsString("първи!");
            t->Post();
        },
        [&] {
            t->Last();
            t->Delete();
        },
    };
    // Rows: първи, втори, трети.
    for (const auto& post : posts) {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(Db.FilePath()).constData(), &other,
                                  SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        try {
            post();
            ADD_FAILURE() << "posted while the file was locked";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Busy()) << e.Message().toStdString();
        }
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        if (t->State() != TDataSetState::dsBrowse)
            t->Post(); // the same edit, once the lock is gone
        else
            t->Delete();
    }
    EXPECT_EQ(StoredF0(), (std::vector<QString>{"първи!", "втори", "трети"}));
}

} // namespace
