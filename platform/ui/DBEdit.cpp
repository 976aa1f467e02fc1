#include "platform/ui/DBEdit.h"

#include <QKeyEvent>
#include <QTimer>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"

class TDBEditLink : public TDataLink {
public:
    explicit TDBEditLink(TDBEdit* edit) : FEdit(edit) {}

protected:
    void ActiveChanged() override { FEdit->Bind(); }
    void DataSetChanged() override { FEdit->Reload(); }
    void DataSetScrolled(int) override { FEdit->Reload(); }
    void LayoutChanged() override { FEdit->Bind(); }
    void RecordChanged(TField* field) override {
        if (!field || field == FEdit->Field())
            FEdit->Reload();
    }
    void UpdateData() override { FEdit->UpdateRecord(); }

private:
    TDBEdit* FEdit;
};

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent), FLink(std::make_unique<TDBEditLink>(this)) {
    Bind();
}

TDBEdit::~TDBEdit() {
    FLink->SetDataSource(nullptr);
}

TDataSource* TDBEdit::DataSource() const {
    return FLink->DataSource();
}

void TDBEdit::SetDataSource(TDataSource* source) {
    FLink->SetDataSource(source);
    Bind();
}

void TDBEdit::SetDataField(const QString& fieldName) {
    FDataField = fieldName;
    Bind();
}

TField* TDBEdit::Field() const {
    TDataSet* dataSet = FLink->DataSet();
    return dataSet && !FDataField.isEmpty() ? dataSet->FindField(FDataField) : nullptr;
}

void TDBEdit::SetColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

void TDBEdit::SetFontColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

void TDBEdit::Bind() {
    const TField* field = Field();
    setMaxLength(field && field->DataType() == TFieldType::ftString && field->Size() > 0
                     ? field->Size()
                     : 32767);
    setAccessibleName(field ? field->DisplayLabel() : FDataField);
    setReadOnly(field && (field->ReadOnly() || field->DataType() == TFieldType::ftAutoInc));
    Reload();
}

void TDBEdit::Reload() {
    if (FStarting)
        return; // the dataset announcing the edit this box started
    const TField* field = FLink->Active() ? Field() : nullptr;
    setText(field ? field->Text() : QString());
    setModified(false);
}

void TDBEdit::UpdateRecord() {
    TField* field = Field();
    if (!field || !isModified())
        return;
    if (OnValidateText)
        OnValidateText(text());
    field->SetText(text()); // a refusal leaves the text and the modified flag
    setModified(false);
}

bool TDBEdit::StartEdit() {
    TDataSet* dataSet = FLink->DataSet();
    if (!Field() || isReadOnly() || !dataSet->Active())
        return false;
    if (dataSet->State() == TDataSetState::dsBrowse) {
        FStarting = true;
        struct TReset {
            bool& Flag;
            ~TReset() { Flag = false; }
        } reset{FStarting};
        dataSet->Edit(); // a read-only dataset refuses here
    }
    return true;
}

void TDBEdit::keyPressEvent(QKeyEvent* event) {
    const bool changes = (!event->text().isEmpty() && event->text()[0].isPrint()) ||
                         event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
                         event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut);
    if (event->key() == Qt::Key_Escape && isModified()) {
        Reload();
        event->accept();
        return;
    }
    if (changes && Field() && !StartEdit()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TDBEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (Field() && !event->commitString().isEmpty() && !StartEdit())
        return;
    QLineEdit::inputMethodEvent(event);
}

void TDBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    try {
        UpdateRecord();
    } catch (...) {
        // Refused: the box keeps its text and takes the focus back.
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
        HandleException(std::current_exception());
    }
}
