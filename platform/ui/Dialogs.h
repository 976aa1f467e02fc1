#pragma once
// Message boxes and the test seam that answers them (and modal forms) instead of the operator.
#include <QString>
#include <deque>
#include <functional>
#include <vector>

class TForm;

// Modal results, as returned by MessageDlg and TForm::ShowModal.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

// Buttons of a box, combined with |; they appear in this order, the first one is the default.
enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
using TMsgDlgButtons = unsigned;

// Shows a modal box with the icon of its type (questions get the confirmation icon), the
// buttons "Да", "Не", "OK", "Отказ" and the application's title (ApplicationTitle) as caption.
// Returns the result of the button pressed (mrYes, mrNo, mrOk, mrCancel); closing the box by its
// title bar or Escape gives mrCancel when there is a Cancel button, otherwise the last button's
// result. While a TDialogSeam lives, the box is not shown: the seam records it and answers.
TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons);

// The result a button gives.
TModalResult ModalResultOf(TMsgDlgBtn button);

// A message box that would have been shown.
struct TShownMessage {
    QString Text;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    TModalResult Result; // the answer it got
    QString Caption;
};

// The test seam. While an object of this class lives (one at a time), message boxes and modal
// forms are not shown modally: boxes take the answers queued with Answer(), in order, or their
// default (the first button) when none is queued; a modal form is shown non-modally, the
// callback queued with AnswerForm() runs while it is shown (it may drive the form's real widgets
// and set its ModalResult, or return a result), and ShowModal() then returns. A form with no
// callback queued, or whose callback leaves no result, closes with mrCancel, as if closed by its
// title bar. Everything shown is recorded.
class TDialogSeam {
public:
    // Runs while the modal form is shown; a result other than mrNone becomes the form's
    // ModalResult.
    using TFormAnswer = std::function<TModalResult(TForm& form)>;

    TDialogSeam();
    ~TDialogSeam();
    TDialogSeam(const TDialogSeam&) = delete;
    TDialogSeam& operator=(const TDialogSeam&) = delete;

    // The seam in force, nullptr when none is.
    static TDialogSeam* Current();

    void Answer(TModalResult result);
    void AnswerForm(TFormAnswer answer);

    const std::vector<TShownMessage>& Messages() const { return FMessages; }
    // Class names of the modal forms shown, in order.
    const std::vector<QString>& Forms() const { return FForms; }
    // Answers queued and not used yet.
    int PendingAnswers() const { return static_cast<int>(FAnswers.size()); }

    // Used by MessageDlg and TForm::ShowModal.
    TModalResult TakeMessage(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons);
    TModalResult RunForm(TForm& form);

private:
    TDialogSeam* FPrevious;
    std::deque<TModalResult> FAnswers;
    std::deque<TFormAnswer> FFormAnswers;
    std::vector<TShownMessage> FMessages;
    std::vector<QString> FForms;
};
