#include "app/HelpWindow.h"
#include "app/PaperFormEdit.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

const char* const Prefix = "qrc:/help/";

// Which page tells about which window.
const std::pair<const char*, const char*> WindowPages[] = {
    {"TChFieldsComp", "reports.html"}, {"TFNOptions", "lists.html"},
    {"TGoToRow", "reports.html"},      {"TSuma", "reports.html"},
    {"TGridFilter", "reports.html"},   {"TBackupChooser", "data.html"},
};

QPointer<THelpWindow>& TheWindow() {
    static QPointer<THelpWindow> window;
    return window;
}

} // namespace

void THelpWindow::LoadPages() {
    Q_INIT_RESOURCE(Help);
}

THelpWindow::THelpWindow(QWidget* parent) : TForm(parent) {
    LoadPages();
    SetName(QStringLiteral("HelpWindow"));
    SetCaption(QStringLiteral("ЗОРЕЛ — помощ"));
    resize(720, 540);
    FBrowser = new QTextBrowser(this);
    FBrowser->setObjectName(QStringLiteral("Browser"));
    FBrowser->setAccessibleName(QStringLiteral("Ръководство"));
    FBrowser->setOpenExternalLinks(false);
    auto* back = new QPushButton(QStringLiteral("Назад"), this);
    auto* forward = new QPushButton(QStringLiteral("Напред"), this);
    auto* contents = new QPushButton(QStringLiteral("Съдържание"), this);
    auto* close = new QPushButton(QStringLiteral("Затваряне"), this);
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(FBrowser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(FBrowser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    connect(back, &QPushButton::clicked, FBrowser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, FBrowser, &QTextBrowser::forward);
    connect(contents, &QPushButton::clicked, this,
            [this] { ShowPage(QStringLiteral("index.html")); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {back, forward, contents})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(FBrowser, 1);
}

void THelpWindow::ShowPage(const QString& page) {
    const bool known = QFile::exists(QStringLiteral(":/help/") + page);
    FBrowser->setSource(
        QUrl(QString::fromLatin1(Prefix) + (known ? page : QStringLiteral("index.html"))));
}

QString THelpWindow::PageFor(const QWidget* window) {
    if (qobject_cast<const TPaperFormEdit*>(window))
        return QStringLiteral("order.html");
    const TForm* form = qobject_cast<const TForm*>(window);
    const QString name = form ? form->ClassName() : QString();
    for (const auto& [className, page] : WindowPages)
        if (name == QLatin1String(className))
            return QString::fromLatin1(page);
    return QStringLiteral("index.html");
}

THelpWindow* THelpWindow::Open(QWidget* from, const QString& page) {
    QWidget* owner = from ? from->window() : nullptr;
    if (qobject_cast<THelpWindow*>(owner))
        owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
    QPointer<THelpWindow>& window = TheWindow();
    if (!window)
        window = new THelpWindow(owner);
    else if (window->parentWidget() != owner) {
        const QRect place = window->geometry();
        window->setParent(owner, window->windowFlags());
        window->setGeometry(place);
    }
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->ShowPage(page);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
