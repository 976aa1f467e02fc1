#include "platform/ui/Form.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>

TForm::TForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose, false);
}

TForm::~TForm() {
    if (FLoop)
        FLoop->quit();
    // The widget destructor deletes the child components after FComponents is gone: their
    // destruction must not reach the list any more.
    for (QObject* component : FComponents)
        disconnect(component, &QObject::destroyed, this, nullptr);
}

void TForm::SetCaption(const QString& caption) {
    setWindowTitle(caption);
    setAccessibleName(caption);
}

TWindowState TForm::WindowState() const {
    if (!isVisible())
        return FPendingState;
    const Qt::WindowStates states = windowState();
    if (states & Qt::WindowMinimized)
        return wsMinimized;
    if (states & Qt::WindowMaximized)
        return wsMaximized;
    return wsNormal;
}

void TForm::SetWindowState(TWindowState state) {
    FPendingState = state;
    if (isVisible())
        ApplyWindowState();
}

void TForm::ApplyWindowState() {
    switch (FPendingState) {
    case wsNormal:
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        break;
    case wsMinimized:
        setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
        break;
    case wsMaximized:
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        break;
    }
}

int TForm::Left() const {
    return WindowState() == wsNormal ? x() : normalGeometry().x();
}
int TForm::Top() const {
    return WindowState() == wsNormal ? y() : normalGeometry().y();
}

int TForm::Width() const {
    const QRect normal = normalGeometry();
    return WindowState() == wsNormal || !normal.isValid() ? width() : normal.width();
}

int TForm::Height() const {
    const QRect normal = normalGeometry();
    return WindowState() == wsNormal || !normal.isValid() ? height() : normal.height();
}

void TForm::SetBounds(int left, int top, int width, int height) {
    move(left, top);
    resize(width, height);
}

QRect FitIntoAreas(const QRect& client, const QMargins& frame, const QList<QRect>& areas) {
    if (areas.isEmpty())
        return client;
    QRect outer = client.marginsAdded(frame);
    // The area it overlaps most; when it overlaps none, the one nearest to its centre.
    const QRect* area = nullptr;
    qint64 best = -1;
    for (const QRect& candidate : areas) {
        const QRect common = candidate.intersected(outer);
        qint64 score = 0;
        if (!common.isEmpty()) {
            score = qint64(common.width()) * common.height();
        } else {
            const QPoint c = outer.center();
            const qint64 dx = std::max({0, candidate.left() - c.x(), c.x() - candidate.right()});
            const qint64 dy = std::max({0, candidate.top() - c.y(), c.y() - candidate.bottom()});
            score = -(dx * dx + dy * dy) - 1;
        }
        if (!area || score > best) {
            best = score;
            area = &candidate;
        }
    }
    outer.setWidth(std::min(outer.width(), area->width()));
    outer.setHeight(std::min(outer.height(), area->height()));
    outer.moveLeft(std::clamp(outer.left(), area->left(), area->right() - outer.width() + 1));
    outer.moveTop(std::clamp(outer.top(), area->top(), area->bottom() - outer.height() + 1));
    return outer.marginsRemoved(frame);
}

void TForm::FitOnScreen() {
    if (!isWindow() || WindowState() != wsNormal)
        return;
    QList<QRect> areas;
    for (const QScreen* s : QGuiApplication::screens())
        areas << s->availableGeometry();
    // Before the window manager framed the window its frame is not known: room for a title bar.
    const QRect outer = frameGeometry(), inner = geometry();
    const QMargins frame =
        outer != inner && isVisible()
            ? QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                       outer.right() - inner.right(), outer.bottom() - inner.bottom())
            : QMargins(0, TitleBarAllowance, 0, 0);
    const QRect fitted = FitIntoAreas(inner, frame, areas);
    if (fitted != inner)
        setGeometry(fitted);
}

void TForm::ApplyPosition() {
    QRect area;
    switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
        if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
            area = s->availableGeometry();
        break;
    case poMainFormCenter:
    case poOwnerFormCenter:
        if (parentWidget())
            area = parentWidget()->window()->frameGeometry();
        else if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
            area = s->availableGeometry();
        break;
    default:
        return;
    }
    if (!area.isValid())
        return;
    const QSize frame = frameGeometry().size();
    move(area.x() + (area.width() - frame.width()) / 2,
         area.y() + (area.height() - frame.height()) / 2);
}

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    ApplyPosition();
    FitOnScreen();
    if (FPendingState != wsNormal)
        ApplyWindowState();
    if (OnShow)
        OnShow();
}

void TForm::closeEvent(QCloseEvent* event) {
    if (FModal && FModalResult == mrNone)
        FModalResult = mrCancel;
    TCloseAction action = caHide;
    if (OnClose)
        OnClose(action);
    if (action == caNone) {
        if (FModal)
            FModalResult = mrNone;
        event->ignore();
        return;
    }
    if (action == caMinimize && !FModal) {
        event->ignore();
        showMinimized();
        return;
    }
    FPendingState = WindowState();
    event->accept();
    if (FLoop)
        FLoop->quit();
    if (action == caFree)
        QTimer::singleShot(0, this, &QObject::deleteLater);
}

void TForm::SetModalResult(TModalResult result) {
    FModalResult = result;
    if (FModal && result != mrNone && isVisible())
        close();
}

TModalResult TForm::ShowModal() {
    FModalResult = mrNone;
    FModal = true;
    struct TModalEnd {
        TForm* Form;
        ~TModalEnd() { Form->FModal = false; }
    } modalEnd{this};

    if (TDialogSeam* seam = TDialogSeam::Current()) {
        show();
        seam->RunForm(*this);
        if (isVisible())
            hide();
        return FModalResult;
    }

    const Qt::WindowModality modality = windowModality();
    setWindowModality(Qt::ApplicationModal);
    show();
    if (FModalResult == mrNone && isVisible()) {
        QEventLoop loop;
        FLoop = &loop;
        loop.exec(QEventLoop::DialogExec);
        FLoop = nullptr;
    }
    if (isVisible())
        hide();
    setWindowModality(modality);
    return FModalResult;
}

void TForm::RegisterComponent(QObject* component) {
    if (!component ||
        std::find(FComponents.begin(), FComponents.end(), component) != FComponents.end())
        return;
    FComponents.push_back(component);
    connect(component, &QObject::destroyed, this, [this](QObject* gone) {
        FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), gone),
                          FComponents.end());
    });
}

QObject* TForm::FindComponent(const QString& name) const {
    for (QObject* c : FComponents)
        if (c->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

TForm* TForm::FormOf(QWidget* widget) {
    return widget ? qobject_cast<TForm*>(widget->window()) : nullptr;
}
