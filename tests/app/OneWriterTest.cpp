// One writer per data folder: a second window on the same data is told who works with it and
// either looks only (every write refused, settings not kept) or closes; a lock left by a crashed
// instance is taken over with a note.
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include "components/controls/UStatusBarSec.h"
#include "platform/db/DatabaseError.h"
#include "platform/os/FolderLock.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/SpinEdit.h"
#include "tests/app/MainFixture.h"

namespace {

class OneWriterTest : public MainFixture {
protected:
    void SetUp() override { ZOREL_FILE_ONLY("the data folder's lock (a server has none)"); }
    std::unique_ptr<TMain> StartSecond(TModalResult answer) {
        Seam.Answer(answer);
        auto second = std::make_unique<TMain>();
        second->show();
        QApplication::processEvents();
        WaitForReads(*second);
        return second;
    }
    QByteArray KeptState() const {
        QFile f(Home.Path() + TDatabase::FileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(OneWriterTest, SecondWindowIsToldAndLooksOnly) {
    Start();
    AddOrder(TOrderKind::KrPrevData, {{"F4", QStringLiteral("Иван")}});
    Window->close(); // the writer's settings are kept
    Window.reset();
    Start();
    const QByteArray kept = KeptState();
    auto second = StartSecond(mrYes);
    ASSERT_EQ(Seam.Messages().size(), 1u);
    const TShownMessage& told = Seam.Messages()[0];
    EXPECT_TRUE(
        told.Text.startsWith(QStringLiteral("ЗОРЕЛ вече работи с тези данни (компютър %1, "
                                            "потребител %2, от ")
                                 .arg(QSysInfo::machineHostName(), TFolderLock::Self().User)))
        << told.Text.toStdString();
    EXPECT_EQ(told.Buttons, unsigned(mbYes | mbNo));
    EXPECT_TRUE(second->ReadOnly());
    EXPECT_FALSE(Window->ReadOnly());
    EXPECT_TRUE(second->windowTitle().contains(QStringLiteral("само за четене")));
    EXPECT_EQ(second->qryKrPrevData.RecordCount(), 1) << "the orders are shown";
    second->PopupMenu1Popup(nullptr);
    for (TMenuItem* item : {second->N1, second->N2, second->N3, second->N4, second->N5, second->N9,
                            second->N11, second->N12, second->N14})
        EXPECT_FALSE(item->Enabled());
    EXPECT_TRUE(second->N10->Enabled()) << "exporting writes no order";
    EXPECT_TRUE(second->N7->Enabled());
    for (auto command : {&TMain::N4Click, &TMain::N5Click, &TMain::N2Click, &TMain::N3Click,
                         &TMain::N11Click, &TMain::N12Click}) {
        (second.get()->*command)();
        EXPECT_TRUE(Seam.Forms().empty()) << "no edit form opens";
    }
    EXPECT_EQ(Seam.Messages().size(), 7u);
    EXPECT_TRUE(Seam.Messages().back().Text.contains(QStringLiteral("само за четене")));
    // The connection itself refuses writes.
    EXPECT_THROW(second->Database1.Execute("delete from KrPrevData"), EDatabaseError);
    second->SpinEdit1->SetText("42");
    second->close();
    second.reset();
    EXPECT_EQ(KeptState(), kept) << "a read-only window keeps no settings";
    EXPECT_EQ(AddOrder(TOrderKind::KrPrevData, {{"F4", QStringLiteral("Петър")}}), 2)
        << "the writer still writes";
}

TEST_F(OneWriterTest, SecondWindowClosesWhenTheOperatorSaysSo) {
    Start();
    const QByteArray kept = KeptState();
    auto second = StartSecond(mrNo);
    QApplication::processEvents();
    EXPECT_FALSE(second->isVisible());
    EXPECT_FALSE(second->Database1.Connected());
    second.reset();
    EXPECT_EQ(KeptState(), kept);
    // The writer's lock is still there: a third one is told again.
    auto third = StartSecond(mrYes);
    EXPECT_TRUE(third->ReadOnly());
}

TEST_F(OneWriterTest, LockLeftByACrashIsTakenOverWithANote) {
    QDir().mkpath(DataFolder());
    QFile lock(DataFolder() + "/" + TFolderLock::FileName);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("host=" + QSysInfo::machineHostName().toUtf8() +
               "\nuser=мария\npid=999999\nsince=2027-01-02T08:15:00\n");
    lock.close();
    Start();
    EXPECT_TRUE(Seam.Messages().empty()) << "no question";
    EXPECT_FALSE(Window->ReadOnly());
    const QString note = Window->UStatusBarSec1->Panel(2)->Text();
    EXPECT_TRUE(note.contains(QStringLiteral("потребител мария, от 02.01.2027 08:15")))
        << note.toStdString();
    EXPECT_GT(AddOrder(TOrderKind::KrPrevData, {{"F4", QStringLiteral("Иван")}}), 0);
    Stop();
    EXPECT_FALSE(QFileInfo::exists(DataFolder() + "/" + TFolderLock::FileName));
}

} // namespace
