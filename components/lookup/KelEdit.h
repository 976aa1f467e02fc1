#pragma once
// TKelEdit: a one-line edit box with two optional small buttons at its right end, an ellipsis
// button and a drop-down button. Typed characters (with ShowGridOnKeyDown) and the drop-down
// button open the drop-down choice list TCompCN under it over the dataset of its DataSource;
// every typed word narrows the list, Enter or a double click chooses, Escape or a click elsewhere
// cancels. The choice reaches the owner through OnChoise; the control copies no field itself.
#include <QEvent>
#include <QFrame>
#include <QPixmap>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/base/Keys.h"
#include "platform/ui/Controls.h"

class QLineEdit;
class TCompCN;
class TDataSet;
class TDataSource;
class TKelEditBox;
class TKelEditLink;
class TPanel;
class TPopupMenu;
class TSpeedButton;

using WORD = std::uint16_t;

// The messages the drop-down list sends its lookup edit, delivered at once (a direct call).
inline constexpr int WM_USER = 0x0400;
inline constexpr QEvent::Type WM_CHOICE_MADE = QEvent::Type(WM_USER + 1);      // a record chosen
inline constexpr QEvent::Type WM_CHOICE_CANCELLED = QEvent::Type(WM_USER + 2); // closed, no choice
inline constexpr QEvent::Type WM_CHOICE_REFILTER = QEvent::Type(WM_USER + 3);  // filter again

// A record was chosen: DataSet is the list's dataset, still filtered and on the chosen record.
using TChoiseEvent = std::function<void(QObject* Sender, TDataSet& DataSet)>;
// The list's dataset must be made to evaluate its records again by its owner.
using TFiltRec = std::function<void()>;
using TKeyEvent = std::function<void(QObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TKelEdit : public QFrame {
    Q_OBJECT
public:
    // 130 x 22 pixels, soft bevel, both buttons hidden, ShowGridOnKeyDown and ChoiseNew off.
    explicit TKelEdit(QWidget* parent = nullptr);
    // An open list is freed with the control, without reporting to it.
    ~TKelEdit() override;

    // ---- the buttons -------------------------------------------------------------------
    QPixmap EllipsisGlyph() const;
    void SetEllipsisGlyph(const QPixmap& glyph);
    QPixmap ComboGlyph() const;
    void SetComboGlyph(const QPixmap& glyph);
    // The default glyphs: three dots along the bottom; a downward arrow under a bar (15 x 15).
    static QPixmap DefaultEllipsisGlyph();
    static QPixmap DefaultComboGlyph();

    bool EllipsisVisible() const { return FEllipsisVisible; }
    void SetEllipsisVisible(bool visible);
    bool ComboVisible() const { return FComboVisible; }
    void SetComboVisible(bool visible);
    // Hints: an empty text leaves the previous hint. A hint shows only while its ShowHint is on.
    QString EllipsisHint() const { return FEllipsisHint; }
    void SetEllipsisHint(const QString& hint);
    bool EllipsisShowHint() const { return FEllipsisShowHint; }
    void SetEllipsisShowHint(bool show);
    QString ComboHint() const { return FComboHint; }
    void SetComboHint(const QString& hint);
    bool ComboShowHint() const { return FComboShowHint; }
    void SetComboShowHint(bool show);
    QCursor EllipsisCursor() const;
    void SetEllipsisCursor(const QCursor& cursor);
    QCursor ComboCursor() const;
    void SetComboCursor(const QCursor& cursor);
    TPopupMenu* EllipsisPopupMenu() const { return FEllipsisPopupMenu; }
    void SetEllipsisPopupMenu(TPopupMenu* menu);
    TPopupMenu* ComboPopupMenu() const { return FComboPopupMenu; }
    void SetComboPopupMenu(TPopupMenu* menu);

    // ---- the edit box ------------------------------------------------------------------
    // Writing assigns only a different text, so the current value raises no OnEditChange.
    QString Text() const;
    void SetText(const QString& text);
    QString EditHint() const { return FEditHint; }
    void SetEditHint(const QString& hint);
    bool EditShowHint() const { return FEditShowHint; }
    void SetEditShowHint(bool show);
    // The edit box's font; a different font goes to both buttons and the edit box.
    QFont Font() const;
    void SetFont(const QFont& font);
    QColor EditColor() const;
    void SetEditColor(const QColor& color);
    TEditCharCase EditCharCase() const { return FCharCase; }
    void SetEditCharCase(TEditCharCase charCase);
    // Select the whole text when the edit box is entered with Tab (on by default).
    bool EditAutoSelect() const { return FAutoSelect; }
    void SetEditAutoSelect(bool autoSelect) { FAutoSelect = autoSelect; }
    QCursor EditCursor() const;
    void SetEditCursor(const QCursor& cursor);
    // 0: no limit.
    int EditMaxLength() const;
    void SetEditMaxLength(int length);
    TPopupMenu* EditPopupMenu() const { return FEditPopupMenu; }
    void SetEditPopupMenu(TPopupMenu* menu);
    // Typed keys are thrown away; the drop-down button and Alt+Down still open the list.
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    bool TabStop() const;
    void SetTabStop(bool tabStop);
    // Enabled of the edit box; writing sets the edit box and both buttons (the container stays
    // enabled).
    bool Enabled() const;
    void SetEnabled(bool enabled);
    // The accessible name of the control and of its edit box.
    void SetAccessibleName(const QString& name);
    // Focuses the control, then its edit box.
    void SetFocus();

    // ---- the list ----------------------------------------------------------------------
    // The dataset of the data source is the list; a freed data source leaves none.
    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    // Typing a character opens the list.
    bool ShowGridOnKeyDown() const { return FShowGridOnKeyDown; }
    void SetShowGridOnKeyDown(bool show) { FShowGridOnKeyDown = show; }
    // Each list starts a new search text in a temporary box standing where the edit box is.
    bool ChoiseNew() const { return FChoiseNew; }
    void SetChoiseNew(bool choiseNew) { FChoiseNew = choiseNew; }
    // The open list, nullptr while none is open.
    TCompCN* DropDown() const;
    // Opens the list with a typed character (a null character: none). Any failure while opening
    // is swallowed.
    void ShowGrid(QChar typed = QChar());

    // ---- events ------------------------------------------------------------------------
    TChoiseEvent OnChoise;
    TNotifyEvent OnEllipsisClick; // Sender: the lookup edit
    TNotifyEvent OnEllipsisDblClick;
    TMouseEvent OnEllipsisMouseDown, OnEllipsisMouseUp;
    TMouseMoveEvent OnEllipsisMouseMove;
    TNotifyEvent OnComboClick; // Sender: the drop-down button; before the list opens
    TNotifyEvent OnComboDblClick;
    TMouseEvent OnComboMouseDown, OnComboMouseUp;
    TMouseMoveEvent OnComboMouseMove;
    // Forwarded from the edit box, with the edit box as Sender.
    TNotifyEvent OnEditChange, OnEditClick, OnEditDblClick, OnEditEnter, OnEditExit;
    TKeyEvent OnEditKeyDown, OnEditKeyUp;
    TKeyPressEvent OnEditKeyPress;
    TMouseEvent OnEditMouseDoown, OnEditMouseUp;
    TMouseMoveEvent OnEditMouseMove;
    TFiltRec OnNeedToFilter;
    TNotifyEvent BeforeShowGrid; // the list is placed and about to be shown
    TNotifyEvent AfterHideGrid;  // the list closed and the edit box has the focus again

    // ---- parts, for owners and tests ---------------------------------------------------
    QLineEdit* EditBox() const;
    TSpeedButton* EllipsisButton() const { return FEllipsisButton; }
    TSpeedButton* ComboButton() const { return FComboButton; }
    // Clicks the buttons as the mouse does.
    void EllipsisClick();
    void ComboClick();

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TKelEditBox;
    // The key rules of the edit box: key down, then for a character the key press rules.
    void EditKeyPress(QKeyEvent* event);
    void EditKeyRelease(QKeyEvent* event);
    // WM_CHOICE_MADE and WM_CHOICE_CANCELLED.
    void ChoiceClosed(bool made);
    bool CanOpenList() const;
    void LayoutParts();
    void ApplyHints();
    TPanel* CreateButtonPanel(const QString& name, TSpeedButton*& button, const QPixmap& glyph);
    void AttachPopupMenu(QWidget* widget, TPopupMenu*& slot, TPopupMenu* menu);
    // Runs a handler; an error that escapes it reaches the standard error box.
    static void Guarded(const std::function<void()>& handler);

    TPanel* FComboPanel = nullptr;
    TSpeedButton* FComboButton = nullptr;
    TPanel* FEllipsisPanel = nullptr;
    TSpeedButton* FEllipsisButton = nullptr;
    TKelEditBox* FEdit = nullptr;
    std::unique_ptr<TKelEditLink> FDataLink;
    QPointer<TCompCN> FDropDown;

    bool FEllipsisVisible = false;
    bool FComboVisible = false;
    QString FEllipsisHint, FComboHint, FEditHint;
    bool FEllipsisShowHint = false, FComboShowHint = false, FEditShowHint = false;
    TPopupMenu* FEllipsisPopupMenu = nullptr;
    TPopupMenu* FComboPopupMenu = nullptr;
    TPopupMenu* FEditPopupMenu = nullptr;
    TEditCharCase FCharCase = ecNormal;
    bool FAutoSelect = true;
    bool FShowGridOnKeyDown = false;
    bool FChoiseNew = false;
};
