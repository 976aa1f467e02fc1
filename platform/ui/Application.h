#pragma once
// The application object and its error handler.
#include <QApplication>
#include <exception>
#include <functional>

// The application: Bulgarian locale, Qt's Bulgarian texts and the font substitutions at
// start-up, and the error handler around every event handler.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    // Delivers the event; an exception escaping the receiver's handler goes to HandleException
    // and the event counts as handled.
    bool notify(QObject* receiver, QEvent* event) override;
};

// The application's error handler for code that catches by itself: EAbort is swallowed; an
// EDatabaseError shows its Message(), any other std::exception its what() (UTF-8), anything
// else "Неочаквана грешка.", in the standard error box (MessageDlg, mtError, OK).
void HandleException(std::exception_ptr error);

// Runs a handler under the error handler: returns its result, or false when it threw.
bool CallGuarded(const std::function<bool()>& handler);

// The text the error box shows for an error; empty for EAbort.
QString ErrorMessageOf(std::exception_ptr error);

// The application's title, the caption of every message box: the application's display name
// until it is set. Kept on the application object.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// The default locale: Bulgarian (Bulgaria) without group separators in numbers.
void InstallBulgarianLocale();

// "Courier New" -> "Liberation Mono", "MS Sans Serif" and "Arial" -> "Liberation Sans".
void InstallFontSubstitutions();
