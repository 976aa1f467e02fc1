#pragma once
// Buttons that move a data source's dataset to its first, prior, next and last record, enabled
// by where the dataset stands (Bof, Eof).
#include <QStringList>
#include <QWidget>
#include <memory>

class QToolButton;
class TDataSource;
class TDBNavigatorLink;

enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast };
constexpr int NavigateBtnCount = 4;
using TButtonSet = unsigned; // bit n for the button of ordinal n
constexpr TButtonSet NavigateBtn(TNavigateBtn button) {
    return 1u << unsigned(button);
}

class TDBNavigator : public QWidget {
    Q_OBJECT
public:
    explicit TDBNavigator(QWidget* parent = nullptr);
    ~TDBNavigator() override;

    QString Name;
    int Tag = 0;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    void SetVisibleButtons(TButtonSet buttons);
    void SetFlat(bool flat);
    // One hint per button in button order; also the buttons' accessible names.
    void SetHints(const QStringList& hints);
    QToolButton* Button(TNavigateBtn button) const { return FButtons[button]; }
    // Moves the dataset as the button does.
    void BtnClick(TNavigateBtn button);

private:
    friend class TDBNavigatorLink;
    void UpdateButtons();
    std::unique_ptr<TDBNavigatorLink> FLink;
    QToolButton* FButtons[NavigateBtnCount];
};
