#pragma once
// The manual: Bulgarian HTML pages shipped inside the program (and installed beside its other
// documents), shown in one window with back, forward and contents buttons.
#include <QString>

#include "platform/ui/Form.h"

class QTextBrowser;

class THelpWindow : public TForm {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);
    QString ClassName() const override { return QStringLiteral("THelpWindow"); }

    // Shows a page of the manual by its file name ("keys.html"); the contents for a name that
    // is not one of its pages.
    void ShowPage(const QString& page);
    QTextBrowser* Browser() const { return FBrowser; }

    // The program's one help window, over the window of from (a modal form included, which
    // would otherwise keep it from taking input), showing the page.
    static THelpWindow* Open(QWidget* from, const QString& page);
    // Makes the pages readable as ":/help/<page>" (the resource of a static library is not
    // loaded until asked for); the window does it itself.
    static void LoadPages();
    // The page of the manual that tells about a window, by its class name.
    static QString PageFor(const QWidget* window);

private:
    QTextBrowser* FBrowser;
};
