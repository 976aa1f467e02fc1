#include "components/search/FNOptionsU.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>

#include "components/search/FindFirstNextAdv.h"
#include "platform/ui/Panel.h"

namespace {

// The OK glyph: a green tick.
QIcon OkGlyph() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x00, 0x80, 0x00), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(2.5, 8.5);
    tick.lineTo(6.5, 12.5);
    tick.lineTo(13.5, 3.5);
    p.drawPath(tick);
    return QIcon(pixmap);
}

// The cancel glyph: a red cross, and a grey outline cross when the button is disabled.
QIcon CancelGlyph() {
    auto cross = [](bool outline) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.moveTo(3, 3);
        path.lineTo(13, 13);
        path.moveTo(13, 3);
        path.lineTo(3, 13);
        if (outline) {
            QPainterPathStroker stroker;
            stroker.setWidth(3);
            p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
            p.drawPath(stroker.createStroke(path).simplified());
        } else {
            p.setPen(QPen(QColor(0xC0, 0x00, 0x00), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(path);
        }
        return pixmap;
    };
    QIcon icon(cross(false));
    icon.addPixmap(cross(true), QIcon::Disabled);
    return icon;
}

QRadioButton* AddRadio(QGroupBox* box, const char* name, const char* caption, int top) {
    auto* button = new QRadioButton(QString::fromUtf8(caption), box);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(10, top, 113, 17);
    return button;
}

TPanel* AddPanel(QWidget* parent, const char* name) {
    auto* panel = new TPanel(parent);
    panel->setObjectName(QString::fromUtf8(name));
    panel->SetBevelInner(bvRaised);
    panel->SetBevelOuter(bvLowered);
    return panel;
}

} // namespace

TFNOptions::TFNOptions(QWidget* parent) : TForm(parent) {
    setWindowFlags(DialogWindowFlags);
    SetName(QStringLiteral("FNOptions"));
    SetCaption(QStringLiteral("Настройки на търсенето"));
    SetPosition(poScreenCenter);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(309, 197);

    Panel2 = AddPanel(this, "Panel2");
    Panel2->setGeometry(0, 0, 309, 197 - 41);
    Panel3 = AddPanel(this, "Panel3");
    Panel3->setGeometry(0, 197 - 41, 309, 41);

    GroupBox1 = new QGroupBox(QStringLiteral(" Място на търсене "), Panel2);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(10, 10, 138, 112);
    RBInCol = AddRadio(GroupBox1, "RBInCol", "Търсене в колона", 18);
    RBAll = AddRadio(GroupBox1, "RBAll", "Глобално търсене", 40);
    RBField = AddRadio(GroupBox1, "RBField", "Търсене на поле", 62);

    GroupBox2 = new QGroupBox(QStringLiteral(" Метод на търсене "), Panel2);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(158, 10, 138, 112);
    RBContain = AddRadio(GroupBox2, "RBContain", "Съдържа", 18);
    RBBegin = AddRadio(GroupBox2, "RBBegin", "Започва", 40);
    RBFinish = AddRadio(GroupBox2, "RBFinish", "Завършва", 62);
    RBWhole = AddRadio(GroupBox2, "RBWhole", "Точно съвпадение", 84);

    CBCaseSens = new QCheckBox(QStringLiteral("Зависимо от големината на символите"), Panel2);
    CBCaseSens->setObjectName(QStringLiteral("CBCaseSens"));
    CBCaseSens->setGeometry(10, 128, 225, 17);

    BitBtn1 = new QPushButton(OkGlyph(), QStringLiteral("Запис"), Panel3);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(138, 8, 75, 25);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    BitBtn2 = new QPushButton(CancelGlyph(), QStringLiteral("Отказ"), Panel3);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(222, 8, 75, 25);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { SetModalResult(mrAbort); });
    for (QWidget* control : std::initializer_list<QWidget*>{RBInCol, RBAll, RBField, RBContain,
                                                            RBBegin, RBFinish, RBWhole, CBCaseSens})
        control->setAccessibleName(static_cast<QAbstractButton*>(control)->text());
    BitBtn1->setAccessibleName(BitBtn1->text());
    BitBtn2->setAccessibleName(BitBtn2->text());
}

void TFNOptions::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        BitBtn2->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        BitBtn1->click();
        return;
    default:
        TForm::keyPressEvent(event);
    }
}

void TFNOptions::ReadBar(const TFindFirstNextAdv& bar) {
    const TKindFindSet offered = bar.PopupMenuVisible();
    RBInCol->setEnabled(offered & KindFindBit(kfInCol));
    RBAll->setEnabled(offered & KindFindBit(kfAll));
    RBField->setEnabled(offered & KindFindBit(kfField));
    switch (bar.KindFind()) {
    case kfInCol:
        RBInCol->setChecked(true);
        break;
    case kfAll:
        RBAll->setChecked(true);
        break;
    case kfField:
        RBField->setChecked(true);
        break;
    }
    switch (bar.StringKindFind()) {
    case skfContain:
        RBContain->setChecked(true);
        break;
    case skfBegin:
        RBBegin->setChecked(true);
        break;
    case skfFinish:
        RBFinish->setChecked(true);
        break;
    case skfWhole:
        RBWhole->setChecked(true);
        break;
    }
    CBCaseSens->setChecked(bar.CaseSensitive());
}

void TFNOptions::WriteBar(TFindFirstNextAdv& bar) const {
    if (RBInCol->isChecked())
        bar.SetKindFind(kfInCol);
    else if (RBAll->isChecked())
        bar.SetKindFind(kfAll);
    else if (RBField->isChecked())
        bar.SetKindFind(kfField);
    if (RBContain->isChecked())
        bar.SetStringKindFind(skfContain);
    else if (RBBegin->isChecked())
        bar.SetStringKindFind(skfBegin);
    else if (RBFinish->isChecked())
        bar.SetStringKindFind(skfFinish);
    else if (RBWhole->isChecked())
        bar.SetStringKindFind(skfWhole);
    bar.SetCaseSensitive(CBCaseSens->isChecked());
}

void TFNOptions::Execute(TFindFirstNextAdv& bar) {
    TFNOptions dialog;
    dialog.ReadBar(bar);
    if (dialog.ShowModal() == mrOk)
        dialog.WriteBar(bar);
}
