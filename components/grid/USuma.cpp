#include "components/grid/USuma.h"

#include <QLabel>
#include <QLineEdit>

#include "platform/ui/Panel.h"

namespace {

// The form now open; cleared when it closes.
QPointer<TSuma> OpenSuma;

QFont FontOfHeight(int pixels) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixels);
    return font;
}

} // namespace

TSuma::TSuma(QWidget* parent) : TGridPopup(parent) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    SetName(QStringLiteral("Suma"));
    SetCaption(QStringLiteral("Сума"));
    SetPosition(poScreenCenter);
    setFont(FontOfHeight(10));
    setFixedSize(150, 76);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);

    Panel1 = new TPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->SetBevelInner(bvRaised);
    Panel1->SetBevelOuter(bvLowered);
    Panel1->setGeometry(0, 0, 150, 76);

    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(FontOfHeight(11));
    Label1->move(10, 20);
    QPalette black = Label1->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(black);

    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(9, 37, 131, 21);
    Edit1->setReadOnly(true);
    Edit1->setFont(FontOfHeight(11));
    QPalette light = Edit1->palette();
    light.setColor(QPalette::Base, light.color(QPalette::Light));
    light.setColor(QPalette::Text, Qt::black);
    Edit1->setPalette(light);
    SetPopupEdit(Edit1);

    OnShow = [this] { FormShow(); };
    OnClose = [this](TCloseAction& action) { FormClose(action); };
    OpenSuma = this;
}

TSuma::~TSuma() {
    if (OpenSuma == this)
        OpenSuma = nullptr;
}

TSuma* TSuma::Current() {
    return OpenSuma;
}

void TSuma::ShowPopup() {
    Label1->adjustSize();
    TGridPopup::ShowPopup();
}

void TSuma::FormShow() {
    Label1->adjustSize();
    if (Label1->width() > Panel1->width() - 20) {
        const int width = Label1->width() + 25;
        setFixedSize(width, height());
        Panel1->resize(width, Panel1->height());
        Edit1->resize(width - 19, Edit1->height()); // anchored left and right
    }
}

void TSuma::FormClose(TCloseAction& action) {
    action = caFree;
    if (OpenSuma == this)
        OpenSuma = nullptr;
}
