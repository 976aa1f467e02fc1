// The library inside a program with windows: the print preview over the paper form's picture,
// its toolbar's way of printing and calibration page, and the one message box for a faulty job
// file. The library is loaded with dlopen as the program
// loads it, and uses the program's QApplication.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>

#include "libs/tovrak/Tovrak.h"
#include "tests/tovrak/JobFile.h"

namespace tovrak {
namespace {

// The test program's own configuration folder, so that no remembered way of the machine's user
// takes part.
class TConfigHome : public ::testing::Environment {
public:
    void SetUp() override {
        qputenv("XDG_CONFIG_HOME", FFolder.path().toUtf8());
        qunsetenv("TOVRAK_FORM");
        qunsetenv("TOVRAK_CALIBRATION");
    }

private:
    QTemporaryDir FFolder;
};

[[maybe_unused]] ::testing::Environment* const ConfigHome =
    ::testing::AddGlobalTestEnvironment(new TConfigHome);

// Calls the library; while it runs, `inspect` is offered the modal window once it is there.
void PrintWhileInspecting(const QString& jobFile, const std::function<bool(QWidget*)>& inspect) {
    qunsetenv("TOVRAK_PDF");
    QTimer poll;
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if ((modal && inspect(modal)) || ++tries > 200) {
            poll.stop();
            if (modal)
                modal->close();
        }
    });
    poll.start(50);
    void* library = dlopen(TOVRAK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto print = reinterpret_cast<TPrintStandartTovrak>(dlsym(library, "PrintStandartTovrak"));
    ASSERT_NE(print, nullptr);
    print(jobFile.toLocal8Bit().constData());
    dlclose(library);
    EXPECT_LE(tries, 200) << "the library's window did not appear or was not ready";
}

// Pixels of the picture's blue IBAN rows: text is black and the paper white.
int BluishPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.blue() - c.red() > 12 && c.blue() > 150;
        }
    return n;
}

TEST(TovrakPreviewTest, ShowsEveryOrderOverTheFormPicture) {
    QTemporaryDir dir;
    const auto& fields = test::TransferFields();
    std::vector<std::string> lines;
    for (const char* recipient : {"Община Русе", "НАП София", "ЕТ Петров"}) {
        std::vector<std::string> values(fields.size());
        values[4] = recipient;
        values[5] = "BG80BNBG96611020345678";
        lines.push_back(test::DataLine(fields, values));
    }
    const QString job = dir.filePath("ZOREL.txt");
    test::WriteBytes(job.toStdString(), test::JobFileBytes(test::HeaderLine(1, 5, 5, 85, 85, 2, 2),
                                                           test::LayoutLine(fields), lines));
    int pages = -1, blue = -1;
    QString title;
    PrintWhileInspecting(job, [&](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(modal);
        if (!dialog)
            return false;
        auto* preview = dialog->findChild<QPrintPreviewWidget*>();
        if (!preview || preview->pageCount() == 0)
            return false;
        preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
        QApplication::processEvents();
        pages = preview->pageCount();
        blue = BluishPixels(preview->grab().toImage());
        title = dialog->windowTitle();
        return true;
    });
    EXPECT_EQ(pages, 3) << "3 orders, 2 copies, 2 per sheet";
    EXPECT_GT(blue, 500) << "the form's picture shows faintly behind the orders";
    EXPECT_TRUE(title.contains("ZOREL.txt")) << title.toStdString();
}

TEST(TovrakPreviewTest, FaultyJobShowsOneMessageBox) {
    QTemporaryDir dir;
    const QString job = dir.filePath("ZOREL.txt");
    test::WriteBytes(
        job.toStdString(),
        test::JobFileBytes("1;5;5;85;85;2;2;", "F0(1,17);F1(19;17);", {std::string(36, ' ')}));
    QStringList messages;
    bool previewShown = false;
    PrintWhileInspecting(job, [&](QWidget* modal) {
        previewShown |= qobject_cast<QPrintPreviewDialog*>(modal) != nullptr;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages << box->text();
            box->button(QMessageBox::Ok)->click();
        }
        return previewShown;
    });
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("ZOREL.txt")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("F1(19")) << messages[0].toStdString();
    EXPECT_FALSE(previewShown) << "nothing is printed after a fault";
}

// Pixels of the full-strength blue IBAN rows of a form drawn on plain paper; the faint picture
// behind the values on pre-printed forms has none.
int StrongBluePixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.blue() - c.red() > 35;
        }
    return n;
}

QAction* ActionNamed(QWidget* dialog, const QString& text) {
    for (QAction* action : dialog->findChildren<QAction*>())
        if (action->text() == text)
            return action;
    return nullptr;
}

struct TPreviewState {
    bool Plain = false, Preprinted = false, Calibrate = false;
    int StrongBlue = -1;
    std::vector<int> Pages; // after each calibration choice: none, added, alone, none
};

// Reads the preview's state, switches to plain paper and walks the calibration menu.
bool InspectAndChoose(QWidget* modal, TPreviewState& state) {
    auto* dialog = qobject_cast<QPrintPreviewDialog*>(modal);
    auto* preview = dialog ? dialog->findChild<QPrintPreviewWidget*>() : nullptr;
    if (!preview || preview->pageCount() == 0)
        return false;
    QAction* plain = ActionNamed(dialog, "Върху бял лист");
    QAction* preprinted = ActionNamed(dialog, "Върху бланка");
    QAction* calibrate = ActionNamed(dialog, "Калибриране");
    if (!plain || !preprinted || !calibrate || !calibrate->menu())
        return true;
    state.Plain = plain->isChecked();
    state.Preprinted = preprinted->isChecked();
    for (QToolBar* bar : dialog->findChildren<QToolBar*>())
        state.Calibrate |= bar->actions().contains(calibrate) && bar->isVisible();
    preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
    QApplication::processEvents();
    const int before = StrongBluePixels(preview->grab().toImage());
    plain->trigger();
    QApplication::processEvents();
    state.StrongBlue = StrongBluePixels(preview->grab().toImage()) - before;
    for (const char* choice :
         {"Без страница за калибриране", "Страница за калибриране пред нарежданията",
          "Само страницата за калибриране", "Без страница за калибриране"}) {
        QAction* action = ActionNamed(calibrate->menu(), choice);
        if (!action)
            return true;
        action->trigger();
        state.Pages.push_back(preview->pageCount());
    }
    return true;
}

TEST(TovrakPreviewTest, ToolbarChoosesPlainPaperAndCalibrationAndRemembersTheWay) {
    QTemporaryDir dir;
    const auto& fields = test::TransferFields();
    std::vector<std::string> values(fields.size());
    values[4] = "Община Русе";
    values[5] = "BG80BNBG96611020345678";
    const QString job = dir.filePath("ZOREL.txt");
    test::WriteBytes(job.toStdString(), test::JobFileBytes(test::HeaderLine(1, 5, 5, 85, 85, 2, 1),
                                                           test::LayoutLine(fields),
                                                           {test::DataLine(fields, values)}));
    const QString ini = qEnvironmentVariable("XDG_CONFIG_HOME") + "/zorel/Tovrak.ini";
    QFile::remove(ini);

    TPreviewState first;
    PrintWhileInspecting(job, [&](QWidget* modal) { return InspectAndChoose(modal, first); });
    EXPECT_TRUE(first.Preprinted) << "onto pre-printed forms until chosen otherwise";
    EXPECT_FALSE(first.Plain);
    EXPECT_TRUE(first.Calibrate) << "\"Калибриране\" on a toolbar";
    EXPECT_GT(first.StrongBlue, 500) << "the form drawn at full strength on plain paper";
    EXPECT_EQ(first.Pages, (std::vector<int>{2, 3, 1, 2})) << "two copies, one per sheet";
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << ini.toStdString();
    EXPECT_TRUE(file.readAll().contains("Form=plain"));
    file.close();

    TPreviewState second;
    PrintWhileInspecting(job, [&](QWidget* modal) { return InspectAndChoose(modal, second); });
    EXPECT_TRUE(second.Plain) << "the way of printing is remembered between runs";
    EXPECT_FALSE(second.Preprinted);
    EXPECT_EQ(second.Pages, (std::vector<int>{2, 3, 1, 2})) << "calibration is not remembered";
    QFile::remove(ini);
}

} // namespace
} // namespace tovrak
