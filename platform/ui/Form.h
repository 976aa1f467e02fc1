#pragma once
// A top-level window with what the components rely on: identity, placement, show and close
// events, modal showing with a modal result, and the list of components the form owns.
#include "platform/ui/Dialogs.h"

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <vector>

class QEventLoop;

// The window flags of a dialog: a title bar with a close button, no minimise or maximise button.
constexpr Qt::WindowFlags DialogWindowFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// Where a window's client rectangle goes so that, with its frame around it, it lies inside one of
// the areas (the available areas of the screens): the area it overlaps most, the nearest when it
// overlaps none; shrunk to that area when larger, then moved into it, so that its title bar can
// be reached. Unchanged when there are no areas.
QRect FitIntoAreas(const QRect& client, const QMargins& frame, const QList<QRect>& areas);

enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};

enum TWindowState { wsNormal, wsMinimized, wsMaximized };

// What happens to a form after OnClose: caNone keeps it open, caHide hides it (the default),
// caFree hides it and deletes it later, caMinimize minimises it.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    // The class name as the system names it ("TMain"); the store's form key is
    // ClassName() + "@" + Tag.
    virtual QString ClassName() const { return QStringLiteral("TForm"); }

    void SetName(const QString& name) { setObjectName(name); }
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption);

    // Placement on the next show: poScreenCenter and poDesktopCenter centre the window on its
    // screen, poMainFormCenter and poOwnerFormCenter on the parent window (on the screen when
    // there is none); poDesigned and the default kinds keep Left and Top.
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition position) { FPosition = position; }

    // Applied at once when the form is visible, otherwise on the next show.
    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);

    // Left and Top are the window's position including its frame; Width and Height its inner
    // size. While the window is maximised they are those of its normal (restored) placement.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int left, int top, int width, int height);
    // Moves and shrinks the form (in the normal state) to lie inside the available area of a
    // screen, with its frame, or with room for a title bar while it has none yet. Top-level
    // forms do it on every show.
    void FitOnScreen();

    // Fired on every show of the form (not when it is restored from minimised).
    std::function<void()> OnShow;
    // Fired when the form is asked to close; Action starts as caHide.
    std::function<void(TCloseAction& Action)> OnClose;

    // Shows the form modally and returns its ModalResult when it closes: setting ModalResult to
    // anything but mrNone closes it, closing it by its title bar gives mrCancel. While a
    // TDialogSeam is in force the form is shown non-modally and the seam answers (see Dialogs.h).
    TModalResult ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult result);
    bool IsModal() const { return FModal; }

    // Components the form owns, in the order they were registered (their creation order). Each
    // component registers itself once; a destroyed component leaves the list. A composite
    // control's inner parts are not registered: they belong to the control.
    void RegisterComponent(QObject* component);
    const std::vector<QObject*>& Components() const { return FComponents; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    // The registered component with this name (case-insensitive), nullptr when none.
    QObject* FindComponent(const QString& name) const;
    // The form that owns a widget: its top-level window, when that is a TForm.
    static TForm* FormOf(QWidget* widget);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    static constexpr int TitleBarAllowance = 32;
    void ApplyPosition();
    void ApplyWindowState();

    int FTag = 0;
    TPosition FPosition = poDesigned;
    TWindowState FPendingState = wsNormal;
    TModalResult FModalResult = mrNone;
    bool FModal = false;
    QEventLoop* FLoop = nullptr;
    std::vector<QObject*> FComponents;
};
