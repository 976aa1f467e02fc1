// The search bar's parts, properties and layout.
#include "components/search/FindFirstNextAdv.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPalette>

#include "components/search/FNAnimateU.h"
#include "components/search/FNOptionsU.h"
#include "platform/base/Keys.h"
#include "platform/ui/PopupMenu.h"

#include "components/search/FN_FIRST.xpm"
#include "components/search/FN_LAST.xpm"
#include "components/search/FN_NEXT.xpm"
#include "components/search/FN_PREV.xpm"
#include "platform/ui/DarkPalette.h"

namespace {

struct TButtonInfo {
    const char* const* Glyph;
    const char* Hint;
};

const TButtonInfo ButtonInfos[4] = {
    {fn_first, "Първи отговарящ"},
    {fn_prev, "Предходен отговарящ"},
    {fn_next, "Следващ отговарящ"},
    {fn_last, "Последен отговарящ"},
};

struct TPlaceItem {
    const char* Name;
    const char* Caption;
    TKindFind Kind;
};

const TPlaceItem PlaceItems[3] = {
    {"InCol", "Търсене в колона", kfInCol},
    {"All", "Глобално търсене", kfAll},
    {"Field", "Търсене на поле", kfField},
};

} // namespace

// ---- parts -----------------------------------------------------------------------------------

TFirstNextSpeedBtn::TFirstNextSpeedBtn(TFindFirstNextAdv* bar, int buttonIndex)
    : TSpeedButton(bar), ButtonIndex(buttonIndex), FBar(bar) {}

void TFirstNextSpeedBtn::contextMenuEvent(QContextMenuEvent* event) {
    FBar->Popup()->Popup(event->globalPos());
    event->accept();
}

TFirstNextEdit::TFirstNextEdit(TFindFirstNextAdv* bar) : QLineEdit(bar), FBar(bar) {}

void TFirstNextEdit::keyPressEvent(QKeyEvent* event) {
    QLineEdit::keyPressEvent(event);
    if (FBar->ShowOptionsForm() && VirtualKeyCode(*event) == VK_F12)
        FBar->ShowOptions();
}

// ---- the bar ---------------------------------------------------------------------------------

TFindFirstNextAdv::TFindFirstNextAdv(QWidget* parent) : QWidget(parent) {
    FPopup = new TPopupMenu(this);
    for (const TPlaceItem& place : PlaceItems) {
        TMenuItem* item =
            FPopup->Add(QString::fromUtf8(place.Name), QString::fromUtf8(place.Caption));
        const TKindFind kind = place.Kind;
        item->OnClick = [this, kind](QObject*) { FKindFind = kind; };
    }
    FPopup->OnPopup = [this](QObject*) { PopupPopup(); };

    for (int i = 0; i < 4; ++i) {
        auto* button = new TFirstNextSpeedBtn(this, i);
        const QString hint = QString::fromUtf8(ButtonInfos[i].Hint);
        button->setToolTip(hint);
        button->setAccessibleName(hint);
        button->SetFlat(FFlatButtons);
        button->SetGlyph(ReadableGlyph(QPixmap(ButtonInfos[i].Glyph), palette()));
        button->OnClick = [this, i](QObject*) { Search(TFindDirection(i)); };
        FButtons[i] = button;
    }

    FSearchEdit = new TFirstNextEdit(this);
    const QString hint = QStringLiteral("Низ за търсене");
    FSearchEdit->setToolTip(hint);
    FSearchEdit->setAccessibleName(hint);
    FSearchEdit->setCursor(Qt::IBeamCursor);
    setFocusProxy(FSearchEdit);
    // Tab order: first, previous, the edit box, next, last.
    QWidget::setTabOrder(FSearchEdit, FButtons[fdNext]);

    resize(200, 24);
    ArrangeControls();
}

TFindFirstNextAdv::~TFindFirstNextAdv() {
    delete FProgressForm;
}

void TFindFirstNextAdv::SetFlatButtons(bool flat) {
    FFlatButtons = flat;
    for (TFirstNextSpeedBtn* button : FButtons)
        button->SetFlat(flat);
    update();
}

QPixmap TFindFirstNextAdv::ButtonGlyph(int index) const {
    return FButtons[index]->Glyph();
}

void TFindFirstNextAdv::SetButtonGlyph(int index, const QPixmap& glyph) {
    FButtons[index]->SetGlyph(glyph.copy());
}

QString TFindFirstNextAdv::SearchText() const {
    return FSearchEdit->text();
}

void TFindFirstNextAdv::SetSearchText(const QString& text) {
    FSearchEdit->setText(text);
}

void TFindFirstNextAdv::SetPopupMenuVisible(TKindFindSet places) {
    FPopupMenuVisible = places & AllKindFinds;
    for (int i = 0; i < 3; ++i)
        FPopup->Item(i)->SetVisible(FPopupMenuVisible & KindFindBit(PlaceItems[i].Kind));
}

void TFindFirstNextAdv::SetShowFindForm(bool show) {
    FShowFindForm = show;
    if (show && !FProgressForm)
        FProgressForm = new TFNAnimate(this);
}

QColor TFindFirstNextAdv::EditColor() const {
    return FSearchEdit->palette().color(QPalette::Base);
}

void TFindFirstNextAdv::SetEditColor(const QColor& color) {
    QPalette palette = FSearchEdit->palette();
    palette.setColor(QPalette::Base, color);
    FSearchEdit->setPalette(palette);
}

QFont TFindFirstNextAdv::EditFont() const {
    return FSearchEdit->font();
}

void TFindFirstNextAdv::SetEditFont(const QFont& font) {
    if (FSearchEdit->font() != font)
        FSearchEdit->setFont(font);
}

void TFindFirstNextAdv::SetFocus() {
    setFocus();
    FSearchEdit->setFocus();
}

void TFindFirstNextAdv::ShowOptions() {
    TFNOptions::Execute(*this);
}

void TFindFirstNextAdv::PopupPopup() {
    for (int i = 0; i < 3; ++i)
        FPopup->Item(i)->SetChecked(PlaceItems[i].Kind == FKindFind);
}

void TFindFirstNextAdv::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The arrows follow a desktop theme that turns dark or light.
    if (event->type() == QEvent::PaletteChange)
        for (int i = 0; i < 4; ++i)
            FButtons[i]->SetGlyph(ReadableGlyph(QPixmap(ButtonInfos[i].Glyph), palette()));
}

void TFindFirstNextAdv::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ArrangeControls();
}

void TFindFirstNextAdv::ArrangeControls() {
    const int w = width();
    const int h = height();
    const int editWidth = qMax(0, w - 94);
    FButtons[fdFirst]->setGeometry(0, 0, 23, h);
    FButtons[fdPrev]->setGeometry(23, 0, 23, h);
    FSearchEdit->setGeometry(47, 0, editWidth, qMax(0, h - 1));
    FButtons[fdNext]->setGeometry(w - 46, 0, 23, h);
    FButtons[fdLast]->setGeometry(w - 23, 0, 23, h);
}
