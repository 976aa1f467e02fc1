#pragma once
// TCompCN: the drop-down choice list of the lookup edit. A borderless top-level window filled by
// one data grid over the lookup edit's list dataset. While it is open the text of a search box
// filters the dataset: a record stays only when every word of the text occurs in the values of
// its visible columns. Enter or a double click chooses, Escape or a click outside closes without
// a choice; the outcome is sent to the lookup edit, then the window frees itself. A new window
// is made for every opening.
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <functional>

#include "platform/base/Keys.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Form.h"

class TDataSet;
class TKelDBGrid;

using WORD = std::uint16_t;

class TCompCN : public TForm {
    Q_OBJECT
public:
    // Client area 278 x 130, no frame; the grid fills it. Made without a parent (the application
    // owns it) and freed after it closed.
    TCompCN();
    // A window freed while still open gives the dataset back its own filter handler and reports
    // nothing.
    ~TCompCN() override;
    QString ClassName() const override { return QStringLiteral("TCompCN"); }

    static constexpr int DesignedWidth = 278;
    static constexpr int DesignedHeight = 130;

    TKelDBGrid* DBGrid1 = nullptr;
    TDataSource DS;

    // Set by the lookup edit before the window shows.
    QPointer<QLineEdit> SearchEdit; // its text is the search text
    QString SavedText;              // the lookup edit's text when the list opened
    bool EditReadOnly = false;      // the lookup edit was read-only then
    QPointer<QObject> EditHandle;   // receives WM_CHOICE_MADE, _CANCELLED and _REFILTER
    // Set on activation.
    std::function<void(TDataSet& dataSet, bool& accept)> SavedOnFilterRecord;
    int ChoiceResult = 2; // 1 a record was chosen, 2 closed without a choice
    // Set while a list is closed by Enter, Escape or a double click, for every list.
    static bool ClosingOnPurpose;

    // Makes box the search box; the window frees it with itself.
    void OwnSearchEdit(QLineEdit* box);
    // Widens each visible column of the list to its widest value, so that no name is cut; a
    // column never narrows. PlaceUnder then keeps the whole within the desktop.
    void FitColumnsToValues();
    // Sizes and places the window under the anchor (the lookup edit's rectangle on the screen),
    // inside the desktop: the whole virtual desktop, or the given rectangle.
    void PlaceUnder(const QRect& anchor);
    void PlaceUnder(const QRect& anchor, const QRect& desktop);
    // Shows the window, gives its grid the keyboard and filters the dataset (FormActivate).
    void Open();

    // The search text's words: trimmed, upper case, split at runs of blanks.
    static QStringList SplitSearchWords(const QString& text);
    // " " + the upper-case text of every visible column's value, in display order.
    QString RecordText(TDataSet& dataSet) const;

    // Handlers.
    void FormActivate();
    void FormClose(TCloseAction& action);
    void FormDeactivate();
    void DBGrid1DblClick();
    void DBGrid1KeyDown(WORD& key, TShiftState shift);
    void DBGrid1KeyPress(QChar& key);
    void FilterRecord(TDataSet& dataSet, bool& accept);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Filters the dataset again after the search text changed.
    void FilterAgain();
    // Sends a message to the lookup edit at once.
    void Send(QEvent::Type message);
    // Gives the dataset back its own filter handler and switches its filter off.
    void RemoveFilter();
    void WatchEditWindow(bool watch);

    QPointer<QLineEdit> FOwnedSearchEdit;
    QPointer<QWidget> FEditWindow;
    bool FFilterInstalled = false;
    bool FClosed = false;
    // The words of the search text they were split from.
    QString FWordsText;
    QStringList FWords;
};
