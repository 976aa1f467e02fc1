#include "libs/tovrak/TovrakPreviewBar.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QToolButton>
#include <stdexcept>

namespace tovrak {

namespace {

void Repaint(QPrintPreviewDialog& dialog) {
    if (auto* preview = dialog.findChild<QPrintPreviewWidget*>())
        preview->updatePreview();
}

QAction* Choice(QActionGroup* group, const QString& text, bool checked) {
    QAction* action = group->addAction(text);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

void AddFormChoice(QToolBar* bar, QPrintPreviewDialog& dialog, TPrintOptions& options,
                   const std::function<void(const QString&)>& report) {
    auto* group = new QActionGroup(bar);
    const struct {
        const char* Text;
        TFormMode Mode;
        const char* Tip;
    } choices[] = {
        {"Върху бланка", TFormMode::fmPreprinted, "Само стойностите, върху бланките на банката"},
        {"Върху бял лист", TFormMode::fmPlain, "Цялата бланка с рамките и надписите и стойностите"},
    };
    for (const auto& c : choices) {
        QAction* action = Choice(group, QString::fromUtf8(c.Text), options.Form == c.Mode);
        action->setToolTip(QString::fromUtf8(c.Tip));
        const TFormMode mode = c.Mode;
        QObject::connect(action, &QAction::triggered, &dialog, [&dialog, &options, report, mode] {
            if (options.Form == mode)
                return;
            options.Form = mode;
            Repaint(dialog);
            try {
                WriteFormMode(mode);
            } catch (const std::exception& e) {
                report(QString("Изборът на начин на печат не може да бъде запомнен: %1")
                           .arg(QString::fromUtf8(e.what())));
            }
        });
    }
    bar->addActions(group->actions());
}

void AddCalibrationChoice(QToolBar* bar, QPrintPreviewDialog& dialog, TPrintOptions& options) {
    auto* menu = new QMenu(bar);
    auto* group = new QActionGroup(menu);
    const struct {
        const char* Text;
        TCalibration Calibration;
    } choices[] = {
        {"Без страница за калибриране", TCalibration::caNone},
        {"Страница за калибриране пред нарежданията", TCalibration::caAdded},
        {"Само страницата за калибриране", TCalibration::caAlone},
    };
    for (const auto& c : choices) {
        QAction* action =
            Choice(group, QString::fromUtf8(c.Text), options.Calibration == c.Calibration);
        const TCalibration calibration = c.Calibration;
        QObject::connect(action, &QAction::triggered, &dialog, [&dialog, &options, calibration] {
            options.Calibration = calibration;
            Repaint(dialog);
        });
    }
    menu->addActions(group->actions());
    QAction* calibrate = menu->menuAction();
    calibrate->setText("Калибриране");
    calibrate->setToolTip("Страница с кръстчета в ъглите на полетата и линийки в милиметри, за "
                          "нагласяне на \"Отляво\", \"Отгоре\", \"Мащаб X\" и \"Мащаб Y\"");
    bar->addAction(calibrate);
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(calibrate)))
        button->setPopupMode(QToolButton::InstantPopup);
}

} // namespace

void AddPrintChoices(QPrintPreviewDialog& dialog, TPrintOptions& options,
                     const std::function<void(const QString&)>& report) {
    // A row of its own under the preview's toolbar, so that nothing hides behind its overflow.
    auto* bar = new QToolBar("Начин на печат", &dialog);
    bar->setObjectName("TovrakChoices");
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    AddFormChoice(bar, dialog, options, report);
    bar->addSeparator();
    AddCalibrationChoice(bar, dialog, options);
    if (auto* window = dialog.findChild<QMainWindow*>()) {
        window->addToolBarBreak();
        window->addToolBar(bar);
    } else if (auto* layout = qobject_cast<QBoxLayout*>(dialog.layout())) {
        layout->insertWidget(0, bar);
    }
}

} // namespace tovrak
