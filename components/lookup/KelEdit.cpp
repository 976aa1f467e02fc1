// TKelEdit: its parts, properties and forwarded events. The key rules and the list are in
// KelEditList.cpp.
#include "components/lookup/KelEdit.h"

#include <QImage>
#include <QPainter>
#include <QValidator>

#include "components/lookup/KelEditBox.h"
#include "components/lookup/UCompCN.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Application.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/SpeedButton.h"

namespace {

constexpr int ButtonPanelWidth = 21;
constexpr int GlyphSize = 15;
// The glyphs' background; as their bottom-left pixel it is the transparent colour.
const QColor GlyphBackground(0xC0, 0xC0, 0xC0);

QImage BlankGlyph() {
    QImage image(GlyphSize, GlyphSize, QImage::Format_RGB32);
    image.fill(GlyphBackground);
    return image;
}

// Upper or lower case of what is typed or pasted.
class TCharCaseValidator : public QValidator {
public:
    TCharCaseValidator(TEditCharCase charCase, QObject* parent)
        : QValidator(parent), FCharCase(charCase) {}
    State validate(QString& input, int&) const override {
        input = FCharCase == ecUpperCase ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    TEditCharCase FCharCase;
};

} // namespace

class TKelEditLink : public TDataLink {};

// ---- creation ----------------------------------------------------------------------------

TKelEdit::TKelEdit(QWidget* parent) : QFrame(parent), FDataLink(std::make_unique<TKelEditLink>()) {
    // The soft bevel: one pixel on all four edges.
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setLineWidth(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FComboPanel =
        CreateButtonPanel(QStringLiteral("ComboPanel"), FComboButton, DefaultComboGlyph());
    FComboButton->setObjectName(QStringLiteral("Combo"));
    FComboButton->setAccessibleName(QStringLiteral("Списък"));
    FEllipsisPanel =
        CreateButtonPanel(QStringLiteral("EllipsisPanel"), FEllipsisButton, DefaultEllipsisGlyph());
    FEllipsisButton->setObjectName(QStringLiteral("Ellipsis"));
    FEllipsisButton->setAccessibleName(QStringLiteral("Още"));
    FEdit = new TKelEditBox(this);
    FEdit->setObjectName(QStringLiteral("Edit"));
    FEdit->setCursor(Qt::IBeamCursor);
    setFocusProxy(FEdit);

    FEllipsisButton->OnClick = [this](QObject*) { Guarded([this] { EllipsisClick(); }); };
    FEllipsisButton->OnDblClick = [this](QObject* s) {
        if (OnEllipsisDblClick)
            OnEllipsisDblClick(s);
    };
    FEllipsisButton->OnMouseDown = [this](QObject* s, TMouseButton b, TShiftState sh, int x,
                                          int y) {
        if (OnEllipsisMouseDown)
            OnEllipsisMouseDown(s, b, sh, x, y);
    };
    FEllipsisButton->OnMouseMove = [this](QObject* s, TShiftState sh, int x, int y) {
        if (OnEllipsisMouseMove)
            OnEllipsisMouseMove(s, sh, x, y);
    };
    FEllipsisButton->OnMouseUp = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        if (OnEllipsisMouseUp)
            OnEllipsisMouseUp(s, b, sh, x, y);
    };
    FComboButton->OnClick = [this](QObject*) { Guarded([this] { ComboClick(); }); };
    FComboButton->OnDblClick = [this](QObject* s) {
        if (OnComboDblClick)
            OnComboDblClick(s);
    };
    FComboButton->OnMouseDown = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        if (OnComboMouseDown)
            OnComboMouseDown(s, b, sh, x, y);
    };
    FComboButton->OnMouseMove = [this](QObject* s, TShiftState sh, int x, int y) {
        if (OnComboMouseMove)
            OnComboMouseMove(s, sh, x, y);
    };
    FComboButton->OnMouseUp = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        if (OnComboMouseUp)
            OnComboMouseUp(s, b, sh, x, y);
    };
    connect(FEdit, &QLineEdit::textChanged, this, [this] {
        if (OnEditChange)
            OnEditChange(FEdit);
    });
    for (const auto& part : {std::pair<QWidget*, TPopupMenu**>{FEdit, &FEditPopupMenu},
                             {FEllipsisButton, &FEllipsisPopupMenu},
                             {FComboButton, &FComboPopupMenu}}) {
        QWidget* widget = part.first;
        TPopupMenu** slot = part.second;
        connect(widget, &QWidget::customContextMenuRequested, this,
                [widget, slot](const QPoint& pos) {
                    if (*slot)
                        (*slot)->Popup(widget->mapToGlobal(pos));
                });
    }
    resize(130, 22);
    LayoutParts();
}

TKelEdit::~TKelEdit() {
    if (FDropDown) {
        FDropDown->EditHandle = nullptr;
        delete FDropDown.data();
    }
}

TPanel* TKelEdit::CreateButtonPanel(const QString& name, TSpeedButton*& button,
                                    const QPixmap& glyph) {
    auto* panel = new TPanel(this);
    panel->setObjectName(name);
    panel->setFocusPolicy(Qt::NoFocus);
    panel->SetBevelInner(bvNone);
    panel->SetBevelOuter(bvLowered);
    panel->SetBevelWidth(1);
    panel->hide();
    button = new TSpeedButton(panel);
    button->SetNumGlyphs(1);
    button->SetGlyph(glyph);
    return panel;
}

QPixmap TKelEdit::DefaultEllipsisGlyph() {
    QImage image = BlankGlyph();
    for (int dot = 0; dot < 3; ++dot)
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < 2; ++y)
                image.setPixelColor(3 + 4 * dot + x, 10 + y, Qt::black);
    return QPixmap::fromImage(image);
}

QPixmap TKelEdit::DefaultComboGlyph() {
    QImage image = BlankGlyph();
    for (int x = 3; x <= 11; ++x)
        image.setPixelColor(x, 3, Qt::black);
    for (int row = 0; row < 5; ++row)
        for (int x = 3 + row; x <= 11 - row; ++x)
            image.setPixelColor(x, 6 + row, Qt::black);
    return QPixmap::fromImage(image);
}

void TKelEdit::Guarded(const std::function<void()>& handler) {
    CallGuarded([&] {
        handler();
        return true;
    });
}

// ---- layout ------------------------------------------------------------------------------

QSize TKelEdit::sizeHint() const {
    return QSize(130, 22);
}

void TKelEdit::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    LayoutParts();
}

void TKelEdit::LayoutParts() {
    // The drop-down button stands rightmost, the ellipsis button left of it.
    QRect room = contentsRect();
    for (auto [panel, button, visible] :
         {std::tuple{FComboPanel, FComboButton, FComboVisible},
          std::tuple{FEllipsisPanel, FEllipsisButton, FEllipsisVisible}}) {
        panel->setVisible(visible);
        if (!visible)
            continue;
        panel->setGeometry(room.right() - ButtonPanelWidth + 1, room.top(), ButtonPanelWidth,
                           room.height());
        const int frame = panel->FrameWidth();
        button->setGeometry(frame, frame, ButtonPanelWidth - 2 * frame, room.height() - 2 * frame);
        room.setRight(room.right() - ButtonPanelWidth);
    }
    FEdit->setGeometry(room);
    if (FDropDown && FDropDown->SearchEdit && FDropDown->SearchEdit != FEdit)
        FDropDown->SearchEdit->setGeometry(room);
}

// ---- properties --------------------------------------------------------------------------

QPixmap TKelEdit::EllipsisGlyph() const {
    return FEllipsisButton->Glyph();
}
void TKelEdit::SetEllipsisGlyph(const QPixmap& glyph) {
    FEllipsisButton->SetGlyph(glyph);
}
QPixmap TKelEdit::ComboGlyph() const {
    return FComboButton->Glyph();
}
void TKelEdit::SetComboGlyph(const QPixmap& glyph) {
    FComboButton->SetGlyph(glyph);
}

void TKelEdit::SetEllipsisVisible(bool visible) {
    if (FEllipsisVisible == visible)
        return;
    FEllipsisVisible = visible;
    LayoutParts();
}

void TKelEdit::SetComboVisible(bool visible) {
    if (FComboVisible == visible)
        return;
    FComboVisible = visible;
    LayoutParts();
}

void TKelEdit::SetEllipsisHint(const QString& hint) {
    if (hint.isEmpty())
        return;
    FEllipsisHint = hint;
    ApplyHints();
}
void TKelEdit::SetEllipsisShowHint(bool show) {
    FEllipsisShowHint = show;
    ApplyHints();
}
void TKelEdit::SetComboHint(const QString& hint) {
    if (hint.isEmpty())
        return;
    FComboHint = hint;
    ApplyHints();
}
void TKelEdit::SetComboShowHint(bool show) {
    FComboShowHint = show;
    ApplyHints();
}
void TKelEdit::SetEditHint(const QString& hint) {
    if (hint.isEmpty())
        return;
    FEditHint = hint;
    ApplyHints();
}
void TKelEdit::SetEditShowHint(bool show) {
    FEditShowHint = show;
    ApplyHints();
}

void TKelEdit::ApplyHints() {
    FEllipsisButton->setToolTip(FEllipsisShowHint ? FEllipsisHint : QString());
    FComboButton->setToolTip(FComboShowHint ? FComboHint : QString());
    FEdit->setToolTip(FEditShowHint ? FEditHint : QString());
}

QCursor TKelEdit::EllipsisCursor() const {
    return FEllipsisButton->cursor();
}
void TKelEdit::SetEllipsisCursor(const QCursor& cursor) {
    FEllipsisButton->setCursor(cursor);
}
QCursor TKelEdit::ComboCursor() const {
    return FComboButton->cursor();
}
void TKelEdit::SetComboCursor(const QCursor& cursor) {
    FComboButton->setCursor(cursor);
}
QCursor TKelEdit::EditCursor() const {
    return FEdit->cursor();
}
void TKelEdit::SetEditCursor(const QCursor& cursor) {
    FEdit->setCursor(cursor);
}

void TKelEdit::AttachPopupMenu(QWidget* widget, TPopupMenu*& slot, TPopupMenu* menu) {
    slot = menu;
    widget->setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
}
void TKelEdit::SetEllipsisPopupMenu(TPopupMenu* menu) {
    AttachPopupMenu(FEllipsisButton, FEllipsisPopupMenu, menu);
}
void TKelEdit::SetComboPopupMenu(TPopupMenu* menu) {
    AttachPopupMenu(FComboButton, FComboPopupMenu, menu);
}
void TKelEdit::SetEditPopupMenu(TPopupMenu* menu) {
    AttachPopupMenu(FEdit, FEditPopupMenu, menu);
}

QString TKelEdit::Text() const {
    return FEdit->text();
}

void TKelEdit::SetText(const QString& text) {
    const QString cased = FCharCase == ecUpperCase   ? text.toUpper()
                          : FCharCase == ecLowerCase ? text.toLower()
                                                     : text;
    if (FEdit->text() != cased)
        FEdit->setText(cased);
}

QFont TKelEdit::Font() const {
    return FEdit->font();
}

void TKelEdit::SetFont(const QFont& font) {
    if (font == FEdit->font())
        return;
    FEllipsisButton->setFont(font);
    FComboButton->setFont(font);
    FEdit->setFont(font);
}

QColor TKelEdit::EditColor() const {
    return FEdit->palette().color(QPalette::Base);
}

void TKelEdit::SetEditColor(const QColor& color) {
    QPalette palette = FEdit->palette();
    palette.setColor(QPalette::Base, color);
    FEdit->setPalette(palette);
}

void TKelEdit::SetEditCharCase(TEditCharCase charCase) {
    if (FCharCase == charCase)
        return;
    FCharCase = charCase;
    delete FEdit->validator();
    FEdit->setValidator(charCase == ecNormal ? nullptr : new TCharCaseValidator(charCase, FEdit));
    if (charCase != ecNormal)
        FEdit->setText(charCase == ecUpperCase ? FEdit->text().toUpper() : FEdit->text().toLower());
}

int TKelEdit::EditMaxLength() const {
    return FEdit->maxLength() == 32767 ? 0 : FEdit->maxLength();
}

void TKelEdit::SetEditMaxLength(int length) {
    FEdit->setMaxLength(length <= 0 ? 32767 : length);
}

bool TKelEdit::ReadOnly() const {
    return FEdit->isReadOnly();
}
void TKelEdit::SetReadOnly(bool readOnly) {
    FEdit->setReadOnly(readOnly);
}

bool TKelEdit::TabStop() const {
    return FEdit->focusPolicy() & Qt::TabFocus;
}
void TKelEdit::SetTabStop(bool tabStop) {
    FEdit->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TKelEdit::Enabled() const {
    return FEdit->isEnabled();
}

void TKelEdit::SetEnabled(bool enabled) {
    if (enabled == Enabled())
        return;
    FEdit->setEnabled(enabled);
    FEllipsisButton->setEnabled(enabled);
    FComboButton->setEnabled(enabled);
}

void TKelEdit::SetAccessibleName(const QString& name) {
    setAccessibleName(name);
    FEdit->setAccessibleName(name);
}

void TKelEdit::SetFocus() {
    setFocus();
    FEdit->setFocus();
}

TCompCN* TKelEdit::DropDown() const {
    return FDropDown;
}

QLineEdit* TKelEdit::EditBox() const {
    return FEdit;
}

TDataSource* TKelEdit::DataSource() const {
    return FDataLink->DataSource();
}

void TKelEdit::SetDataSource(TDataSource* source) {
    FDataLink->SetDataSource(source);
}
