#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "libs/payments/PaymentFileRegistry.h"
#include "platform/db/Database.h"

namespace payments {
namespace {

TEST(PaymentFileRegistry, RemembersOrdersAsTheyWereSent) {
    QTemporaryDir dir;
    TDatabase db;
    db.SetPath(dir.path());
    TPaymentFileRegistry registry(db);
    // Before the tables exist nothing counts as sent.
    EXPECT_TRUE(registry.SentFiles("KrPrevData", {{1, "a"}}).empty());
    registry.Prepare();
    registry.Prepare(); // a second start finds them
    EXPECT_TRUE(db.TableExists("PaymentFiles"));
    EXPECT_TRUE(db.TableExists("PaymentFileOrders"));

    const QDateTime first(QDate(2026, 12, 21), QTime(10, 15));
    registry.Record({"/tmp/ZOREL-плащания-2026-12-21-001.xml", first, "ZOREL-1"}, "KrPrevData",
                    {{1, "a"}, {2, "b"}}, 2469);
    registry.Record({"/tmp/ZOREL-плащания-2026-12-21-002.xml", first.addSecs(60), "ZOREL-2"},
                    "KrPrevData", {{2, "b"}}, 1234);
    registry.Record({"/tmp/ZOREL-плащания-2026-12-21-003.xml", first.addSecs(120), "ZOREL-3"},
                    "PlNarData", {{1, "a"}}, 1);

    const auto sent = registry.SentFiles("KrPrevData", {{1, "a"}, {2, "b"}, {3, "c"}});
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_EQ(sent.at(1).size(), 1u);
    EXPECT_EQ(sent.at(1).front().MsgId, "ZOREL-1");
    EXPECT_EQ(sent.at(1).front().Created, first);
    ASSERT_EQ(sent.at(2).size(), 2u) << "in two files, oldest first";
    EXPECT_EQ(sent.at(2).back().MsgId, "ZOREL-2");

    const struct {
        const char* Table;
        TSentOrder Order;
        const char* MsgId;
        const char* Why;
    } cases[] = {
        {"KrPrevData", {2, "b"}, "ZOREL-2", "the newest file"},
        {"KrPrevData", {2, "changed"}, "", "changed since: not sent as it is now"},
        {"KrPrevData", {3, "c"}, "", "never sent"},
        {"PlNarData", {1, "a"}, "ZOREL-3", "the other table keeps its own IDs"},
        {"DirDebData", {1, "a"}, "", "a table with no files"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(registry.LastFile(c.Table, c.Order).MsgId, QString::fromUtf8(c.MsgId)) << c.Why;
    EXPECT_EQ(registry.LastFile("PlNarData", {1, "a"}).Describe(),
              QStringLiteral("ZOREL-плащания-2026-12-21-003.xml от 21.12.2026 10:17"));
}

TEST(PaymentFileRegistry, FingerprintFollowsEveryValue) {
    const QString base = OrderFingerprint({"Иван", "12.50", ""});
    EXPECT_EQ(base, OrderFingerprint({"Иван", "12.50", ""}));
    EXPECT_NE(base, OrderFingerprint({"Иван", "12.51", ""}));
    EXPECT_NE(base, OrderFingerprint({"Иван", "12.50", " "}));
    EXPECT_NE(OrderFingerprint({"ab", "c"}), OrderFingerprint({"a", "bc"}));
    EXPECT_EQ(base.size(), 40);
}

} // namespace
} // namespace payments
