// How the windows look to the window manager and on a dark desktop theme.
#include <QApplication>
#include <QImage>
#include <QPalette>

#include "app/ProgramIcon.h"
#include "components/controls/ChFieldsCompU.h"
#include "components/grid/GoToRowU.h"
#include "components/lookup/KelLinkLabel.h"
#include "components/search/FNOptionsU.h"
#include "components/search/FindFirstNextAdv.h"
#include "platform/ui/SpeedButton.h"
#include "tests/app/MainFixture.h"

namespace {

// The palette of a dark desktop theme.
QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x25, 0x25, 0x25));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Button, QColor(0x45, 0x45, 0x45));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    return dark;
}

// The lightest pixel of an image that is not its transparent corner colour.
float Lightest(const QPixmap& glyph) {
    const QImage image = glyph.toImage();
    const QRgb corner = image.pixel(0, image.height() - 1);
    float lightest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != corner)
                lightest = std::max(lightest, QColor(image.pixel(x, y)).lightnessF());
    return lightest;
}

} // namespace

class MainLookTest : public MainFixture {};

TEST_F(MainLookTest, DialogsHaveNoMinimiseOrMaximiseButtons) {
    Start();
    TFNOptions options(Window.get());
    TChFieldsComp chooser(nullptr);
    TGoToRow goToRow(nullptr);
    const std::pair<const char*, QWidget*> dialogs[] = {
        {"search options", &options}, {"visible fields", &chooser}, {"go to row", &goToRow}};
    for (const auto& [name, dialog] : dialogs) {
        const Qt::WindowFlags flags = dialog->windowFlags();
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog) << name;
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint) << name;
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint) << name;
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint) << name;
        EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << name << ": only the buttons named";
    }
}

TEST_F(MainLookTest, EveryWindowOfTheProgramCarriesItsIcon) {
    Start();
    QWidget preview; // as the printing library's preview window is made
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_EQ(preview.windowIcon().pixmap(32).toImage(), ProgramIcon().pixmap(32).toImage());
}

TEST_F(MainLookTest, TheLinkAndTheSearchArrowsReadOnADarkTheme) {
    const QPalette light = QApplication::palette();
    Start();
    EXPECT_EQ(Window->KelLinkLabel1->FontColor(), QColor(Qt::blue)) << "blue on a light window";
    const float lightArrows = Lightest(Window->FindFirstNextAdv1->Button(0)->Glyph());
    Stop();

    QApplication::setPalette(DarkPalette());
    Start();
    const QColor link = Window->KelLinkLabel1->FontColor();
    EXPECT_GE(link.lightnessF(), 0.7) << link.name().toStdString();
    EXPECT_EQ(link.hue(), QColor(Qt::blue).hue()) << "still a blue";
    for (int i = 0; i < 4; ++i)
        EXPECT_GE(Lightest(Window->FindFirstNextAdv1->Button(i)->Glyph()), 0.7) << i;
    // A theme changed while the window is open.
    QApplication::setPalette(light);
    QApplication::processEvents();
    EXPECT_EQ(Window->KelLinkLabel1->FontColor(), QColor(Qt::blue));
    EXPECT_FLOAT_EQ(Lightest(Window->FindFirstNextAdv1->Button(0)->Glyph()), lightArrows);
}
