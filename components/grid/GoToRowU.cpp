#include "components/grid/GoToRowU.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "components/controls/FlatBtn.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpinEdit.h"

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(x, y);
    label->adjustSize();
    return label;
}

void SetBlue(QLabel* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
}

TFlatBtn* MakeButton(QWidget* parent, const char* name, const QString& caption, int x,
                     QStyle::StandardPixmap glyph) {
    auto* button = new TFlatBtn(parent);
    button->setObjectName(QLatin1String(name));
    button->SetBtnCaption(caption);
    button->setGeometry(x, 5, 75, 25);
    button->SetGlyph(parent->style()->standardPixmap(glyph).scaled(14, 14, Qt::KeepAspectRatio,
                                                                   Qt::SmoothTransformation));
    return button;
}

} // namespace

TGoToRow::TGoToRow(QWidget* parent) : TForm(parent) {
    setWindowFlags(DialogWindowFlags);
    SetName(QStringLiteral("GoToRow"));
    SetCaption(QStringLiteral("Отиди на ред"));
    SetPosition(poOwnerFormCenter);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(245, 96);

    Panel1 = new TPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->SetBevelInner(bvRaised);
    Panel1->SetBevelOuter(bvLowered);
    Panel1->setGeometry(0, 0, 245, 59);
    Label1 = MakeLabel(Panel1, "Label1", QStringLiteral("Въведете номер на ред: "), 8, 16);
    Label2 = MakeLabel(Panel1, "Label2", QStringLiteral("Максимален ред: "), 8, 40);
    SetBlue(Label2);
    Label3 = MakeLabel(Panel1, "Label3", QString(), 141, 40);
    Label3->resize(88, Label3->sizeHint().height());
    SetBlue(Label3);
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    SE1 = new TSpinEdit(Panel1);
    SE1->setObjectName(QStringLiteral("SE1"));
    SE1->SetLabel(QStringLiteral("Въведете номер на ред"));
    SE1->setGeometry(140, 13, 91, 22);
    SE1->SetMinValue(1);
    SE1->SetMaxValue(10);
    SE1->SetValue(1);
    SE1->installEventFilter(this);

    Panel2 = new TPanel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->SetBevelOuter(bvNone);
    Panel2->setGeometry(0, 59, 245, 37);
    btnOK = MakeButton(Panel2, "btnOK", QStringLiteral("OK"), 26, QStyle::SP_DialogApplyButton);
    QPalette maroon = btnOK->Button()->palette();
    maroon.setColor(QPalette::ButtonText, QColor(128, 0, 0));
    btnOK->Button()->setPalette(maroon);
    QFont okFont = btnOK->Button()->font();
    okFont.setBold(true);
    btnOK->Button()->setFont(okFont);
    btnClose =
        MakeButton(Panel2, "btnClose", QStringLiteral("Изход"), 134, QStyle::SP_DialogCloseButton);
    btnOK->OnClick = [this](QObject*) { btnOKClick(); };
    btnClose->OnClick = [this](QObject*) { btnCloseClick(); };
}

void TGoToRow::btnOKClick() {
    SetModalResult(mrOk);
}

void TGoToRow::btnCloseClick() {
    close();
}

bool TGoToRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SE1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnOKClick();
            return true;
        }
        if (key == Qt::Key_Escape) {
            btnCloseClick();
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

void ShowGoToRow(TDBGrid* grid) {
    TDataSet* dataSet = grid ? grid->DataSet() : nullptr;
    if (!dataSet || !dataSet->Active())
        return;
    auto form = std::make_unique<TGoToRow>(grid->window()); // 1, freed on every path (7)
    const int count = dataSet->RecordCount();               // 2
    form->Label3->setText(QString::number(count));
    if (dataSet->Filtered()) { // 3
        MessageDlg(QStringLiteral("Търсенето във филтрирана таблица е невъзможно!"), mtInformation,
                   mbOK);
        return;
    }
    const int current = dataSet->RecNo(); // 4
    if (count < 2)
        return;
    form->SE1->SetMaxValue(count); // 5
    form->SE1->SetValue(current);
    if (form->ShowModal() != mrOk)
        return;
    // 6. A number typed outside the list goes to its nearest end; text that is no number moves
    // nothing.
    const QString typed = form->SE1->Text().trimmed();
    bool isNumber = false;
    const qint64 number = typed.toLongLong(&isNumber);
    if (!isNumber)
        return;
    const int target = int(std::clamp<qint64>(number, 1, count));
    const int distance = std::abs(target - current);
    if (distance < target && distance < count - target) {
        dataSet->MoveBy(target - current);
    } else if (target < count - target) {
        dataSet->First();
        dataSet->MoveBy(target - 1);
    } else {
        dataSet->Last();
        dataSet->MoveBy(target - count);
    }
}
