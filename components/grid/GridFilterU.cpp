#include "components/grid/GridFilterU.h"

#include <QLabel>
#include <QLineEdit>

#include "components/grid/KelDBGrid.h"
#include "platform/ui/Panel.h"

namespace {

// The form now open; cleared when it closes.
QPointer<TGridFilter> OpenFilter;

} // namespace

TGridFilter::TGridFilter(TKelDBGrid* grid, QWidget* parent) : TGridPopup(parent), FGrid(grid) {
    SetName(QStringLiteral("GridFilter"));
    SetCaption(QStringLiteral("Филтър"));
    SetPosition(poScreenCenter);
    setFixedSize(274, 71);

    Panel1 = new TPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->SetBevelInner(bvRaised);
    Panel1->SetBevelOuter(bvLowered);
    Panel1->setGeometry(0, 0, 274, 71);

    Label1 = new QLabel(QStringLiteral("Филтър"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(10, 17);
    Label1->adjustSize();

    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAccessibleName(QStringLiteral("Филтър"));
    Edit1->setGeometry(9, 31, 255, 21);
    QFont font = Edit1->font();
    font.setPixelSize(11);
    Edit1->setFont(font);
    QPalette black = Edit1->palette();
    black.setColor(QPalette::Text, Qt::black);
    Edit1->setPalette(black);
    SetPopupEdit(Edit1);
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });

    OnClose = [this](TCloseAction& action) { FormClose(action); };
    OpenFilter = this;
}

TGridFilter::~TGridFilter() {
    if (OpenFilter == this)
        OpenFilter = nullptr;
}

TGridFilter* TGridFilter::Current() {
    return OpenFilter;
}

void TGridFilter::Edit1Change() {
    if (FGrid)
        FGrid->SetFilterText(Edit1->text());
}

void TGridFilter::FormClose(TCloseAction& action) {
    action = caFree;
    if (OpenFilter == this)
        OpenFilter = nullptr;
}
