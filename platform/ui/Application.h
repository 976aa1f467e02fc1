#pragma once
// The application object and its error handler.
//
// How errors are handled:
// - Throw when an operation cannot do what it promises and its caller cannot go on: the data
//   layer throws EDatabaseError, everything else EError (platform/base/Error.h), both with a
//   message a person can act on, in Bulgarian. Abort() (EAbort) ends a command or a key the
//   operator cancelled, without a message. Nothing throws std::runtime_error or other types.
// - Show a box and return, without throwing, where the operator's input is refused and the
//   command goes on or simply ends: a wrong IBAN, an order that is not there any more, a box
//   that keeps text its field refused. These use MessageDlg (platform/ui/Dialogs.h) directly.
// - The top-level guard: TApplication::notify runs every event handler under CallGuarded, and
//   code that runs outside an event (a handler called directly, a start-up step) calls
//   CallGuarded itself. An exception that reaches it ends that handler only: EAbort is
//   swallowed, any other error's message is shown in the standard error box, and the program
//   goes on. Code catches an exception itself only to undo or to pass it on to HandleException;
//   a catch that drops an error names the types it drops.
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
// EDatabaseError or EError shows its Message(), any other std::exception its what() (UTF-8),
// anything else "Неочаквана грешка.", in the standard error box (MessageDlg, mtError, OK).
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
