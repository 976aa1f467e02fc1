#pragma once
// A line edit bound to one field of a data source's dataset: shows the field's Text() and writes
// what the operator typed back with SetText, when it loses the focus or when the dataset posts.
#include <QLineEdit>
#include <functional>
#include <memory>

class TDataSet;
class TDataSource;
class TField;
class TDBEditLink;

class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr);
    ~TDBEdit() override;

    QString Name;
    int Tag = 0;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    QString DataField() const { return FDataField; }
    void SetDataField(const QString& fieldName);
    // The bound field, nullptr without an open dataset that has it.
    TField* Field() const;

    // Background, text colour and frame (the edit forms use no frame).
    void SetColor(const QColor& color);
    void SetFontColor(const QColor& color);
    void SetBorder(bool border) { setFrame(border); }

    // Writes the text into the field when the operator changed it; EDatabaseError when the field
    // refuses it (the text stays).
    void UpdateRecord();
    // Runs with the typed text before it is written; an exception it throws refuses the text as
    // the field's own check does (the text stays in the box, modified).
    std::function<void(const QString& text)> OnValidateText;
    // Shows the field's current value, forgetting what was typed.
    void Reload();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    friend class TDBEditLink;
    void Bind();
    bool StartEdit(); // puts the dataset into edit state; false when there is nothing to edit
    std::unique_ptr<TDBEditLink> FLink;
    QString FDataField;
    bool FStarting = false;
};
