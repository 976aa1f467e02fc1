#include "platform/os/ShellOpen.h"

#include <QDesktopServices>
#include <QUrl>

bool ShellOpen(const QString& url) {
    const QUrl target = QUrl::fromUserInput(url);
    if (!target.isValid())
        return false;
    return QDesktopServices::openUrl(target);
}
