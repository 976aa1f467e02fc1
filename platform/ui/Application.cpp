#include "platform/ui/Application.h"
#include "platform/ui/AccessibleButtons.h"

#include <new>

#include "platform/base/Abort.h"
#include "platform/base/Error.h"
#include "platform/base/QtTranslation.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/Dialogs.h"

#include <QFont>
#include <QLocale>

namespace {

const char* const TitleProperty = "ApplicationTitle";

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    InstallBulgarianLocale();
    InstallQtTranslation();
    InstallFontSubstitutions();
    InstallAccessibleButtons();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    return CallGuarded([&] { return QApplication::notify(receiver, event); });
}

QString ErrorMessageOf(std::exception_ptr error) {
    if (!error)
        return QString();
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return QString();
    } catch (const EDatabaseError& e) {
        return e.Message();
    } catch (const EError& e) {
        return e.Message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Няма достатъчно памет за тази операция.");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Неочаквана грешка.");
    }
}

void HandleException(std::exception_ptr error) {
    const QString message = ErrorMessageOf(error);
    if (!message.isEmpty())
        MessageDlg(message, mtError, mbOK);
}

bool CallGuarded(const std::function<bool()>& handler) {
    try {
        return handler();
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
}

QString ApplicationTitle() {
    const QCoreApplication* app = QCoreApplication::instance();
    const QVariant title = app ? app->property(TitleProperty) : QVariant();
    return title.isValid() ? title.toString() : QGuiApplication::applicationDisplayName();
}

void SetApplicationTitle(const QString& title) {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->setProperty(TitleProperty, title);
}

void InstallBulgarianLocale() {
    QLocale locale(QLocale::Bulgarian, QLocale::Bulgaria);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(locale);
}

void InstallFontSubstitutions() {
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}
