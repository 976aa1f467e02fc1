#include "platform/ui/DBNavigator.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"

class TDBNavigatorLink : public TDataLink {
public:
    explicit TDBNavigatorLink(TDBNavigator* navigator) : FNavigator(navigator) {}

protected:
    void ActiveChanged() override { FNavigator->UpdateButtons(); }
    void DataSetChanged() override { FNavigator->UpdateButtons(); }
    void DataSetScrolled(int) override { FNavigator->UpdateButtons(); }
    void EditingChanged() override { FNavigator->UpdateButtons(); }

private:
    TDBNavigator* FNavigator;
};

TDBNavigator::TDBNavigator(QWidget* parent)
    : QWidget(parent), FLink(std::make_unique<TDBNavigatorLink>(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const char* texts[NavigateBtnCount] = {"|◀", "◀", "▶", "▶|"};
    for (int i = 0; i < NavigateBtnCount; ++i) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromUtf8(texts[i]));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumSize(24, 22);
        connect(button, &QToolButton::clicked, this,
                [this, i] { BtnClick(static_cast<TNavigateBtn>(i)); });
        layout->addWidget(button);
        FButtons[i] = button;
    }
    SetFlat(false);
    UpdateButtons();
}

TDBNavigator::~TDBNavigator() {
    FLink->SetDataSource(nullptr);
}

TDataSource* TDBNavigator::DataSource() const {
    return FLink->DataSource();
}

void TDBNavigator::SetDataSource(TDataSource* source) {
    FLink->SetDataSource(source);
    UpdateButtons();
}

void TDBNavigator::SetVisibleButtons(TButtonSet buttons) {
    for (int i = 0; i < NavigateBtnCount; ++i)
        FButtons[i]->setVisible(buttons & NavigateBtn(static_cast<TNavigateBtn>(i)));
}

void TDBNavigator::SetFlat(bool flat) {
    for (QToolButton* button : FButtons)
        button->setAutoRaise(flat);
}

void TDBNavigator::SetHints(const QStringList& hints) {
    for (int i = 0; i < NavigateBtnCount; ++i) {
        const QString hint = i < hints.size() ? hints[i] : QString();
        FButtons[i]->setToolTip(hint);
        FButtons[i]->setAccessibleName(hint);
    }
}

void TDBNavigator::BtnClick(TNavigateBtn button) {
    TDataSet* dataSet = FLink->DataSet();
    if (!dataSet || !dataSet->Active())
        return;
    switch (button) {
    case nbFirst:
        dataSet->First();
        break;
    case nbPrior:
        dataSet->Prior();
        break;
    case nbNext:
        dataSet->Next();
        break;
    case nbLast:
        dataSet->Last();
        break;
    }
    UpdateButtons();
}

void TDBNavigator::UpdateButtons() {
    const TDataSet* dataSet = FLink->DataSet();
    const bool active = dataSet && dataSet->Active();
    const bool back = active && !dataSet->Bof();
    const bool forward = active && !dataSet->Eof();
    FButtons[nbFirst]->setEnabled(back);
    FButtons[nbPrior]->setEnabled(back);
    FButtons[nbNext]->setEnabled(forward);
    FButtons[nbLast]->setEnabled(forward);
}
