#include "platform/ui/Dialogs.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

TDialogSeam* GSeam = nullptr;

constexpr TMsgDlgBtn ButtonOrder[] = {mbYes, mbNo, mbOK, mbCancel};

QString ButtonText(TMsgDlgBtn button) {
    switch (button) {
    case mbYes:
        return QStringLiteral("Да");
    case mbNo:
        return QStringLiteral("Не");
    case mbOK:
        return QStringLiteral("OK");
    case mbCancel:
        return QStringLiteral("Отказ");
    }
    return QString();
}

QMessageBox::Icon IconOf(TMsgDlgType type) {
    switch (type) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole RoleOf(TMsgDlgBtn button) {
    switch (button) {
    case mbYes:
        return QMessageBox::YesRole;
    case mbNo:
        return QMessageBox::NoRole;
    case mbOK:
        return QMessageBox::AcceptRole;
    case mbCancel:
        return QMessageBox::RejectRole;
    }
    return QMessageBox::InvalidRole;
}

TMsgDlgButtons Normalised(TMsgDlgButtons buttons) {
    buttons &= mbYes | mbNo | mbOK | mbCancel;
    return buttons ? buttons : TMsgDlgButtons(mbOK);
}

TModalResult DefaultResult(TMsgDlgButtons buttons) {
    for (TMsgDlgBtn b : ButtonOrder)
        if (buttons & b)
            return ModalResultOf(b);
    return mrOk;
}

} // namespace

TModalResult ModalResultOf(TMsgDlgBtn button) {
    switch (button) {
    case mbYes:
        return mrYes;
    case mbNo:
        return mrNo;
    case mbOK:
        return mrOk;
    case mbCancel:
        return mrCancel;
    }
    return mrNone;
}

TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    buttons = Normalised(buttons);
    if (TDialogSeam* seam = TDialogSeam::Current())
        return seam->TakeMessage(text, type, buttons);

    QMessageBox box(IconOf(type), ApplicationTitle(), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QAbstractButton* last = nullptr;
    QAbstractButton* cancel = nullptr;
    bool first = true;
    std::vector<std::pair<QAbstractButton*, TModalResult>> results;
    for (TMsgDlgBtn b : ButtonOrder) {
        if (!(buttons & b))
            continue;
        QPushButton* pushButton = box.addButton(ButtonText(b), RoleOf(b));
        pushButton->setAccessibleName(ButtonText(b));
        if (first)
            box.setDefaultButton(pushButton);
        first = false;
        last = pushButton;
        if (b == mbCancel)
            cancel = pushButton;
        results.emplace_back(pushButton, ModalResultOf(b));
    }
    box.setEscapeButton(cancel ? cancel : last);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& [button, result] : results)
        if (button == clicked)
            return result;
    return cancel ? mrCancel : results.back().second;
}

TDialogSeam::TDialogSeam() : FPrevious(GSeam) {
    GSeam = this;
}

TDialogSeam::~TDialogSeam() {
    GSeam = FPrevious;
}

TDialogSeam* TDialogSeam::Current() {
    return GSeam;
}

void TDialogSeam::Answer(TModalResult result) {
    FAnswers.push_back(result);
}

void TDialogSeam::AnswerForm(TFormAnswer answer) {
    FFormAnswers.push_back(std::move(answer));
}

TModalResult TDialogSeam::TakeMessage(const QString& text, TMsgDlgType type,
                                      TMsgDlgButtons buttons) {
    TModalResult result = DefaultResult(buttons);
    if (!FAnswers.empty()) {
        result = FAnswers.front();
        FAnswers.pop_front();
    }
    FMessages.push_back({text, type, buttons, result, ApplicationTitle()});
    return result;
}

TModalResult TDialogSeam::RunForm(TForm& form) {
    FForms.push_back(form.ClassName());
    TFormAnswer answer;
    if (!FFormAnswers.empty()) {
        answer = std::move(FFormAnswers.front());
        FFormAnswers.pop_front();
    }
    if (answer && form.ModalResult() == mrNone) {
        const TModalResult result = answer(form);
        if (result != mrNone && form.ModalResult() == mrNone)
            form.SetModalResult(result);
    }
    if (form.ModalResult() == mrNone)
        form.SetModalResult(mrCancel);
    return form.ModalResult();
}
