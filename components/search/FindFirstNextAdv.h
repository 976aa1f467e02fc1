#pragma once
// The search bar: first and previous buttons, an edit box for the search text, next and last
// buttons. A button searches its grid's dataset in the current column, in all visible columns or
// in the column titles, in the button's direction; what is found becomes the grid's current row
// and column. Right-clicking a button chooses the place; F12 in the edit box opens the options.
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "platform/db/FieldType.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/SpeedButton.h"

class QColor;
class QFont;
class TDataSet;
struct TBookmark;
class TField;
class TFindFirstNextAdv;
class TFNAnimate;
class TPopupMenu;

// The search place: the grid's current column, all its visible columns, the column titles.
enum TKindFind { kfInCol, kfAll, kfField };
// Bit n set for the place of ordinal n.
using TKindFindSet = unsigned;
constexpr TKindFindSet KindFindBit(TKindFind kind) {
    return 1u << unsigned(kind);
}
constexpr TKindFindSet AllKindFinds = 7;

// The match method.
enum TStringKindFind { skfContain, skfWhole, skfBegin, skfFinish };

// A button's direction, its ButtonIndex.
enum TFindDirection { fdFirst, fdPrev, fdNext, fdLast };

// One of the bar's four buttons; a right click pops up the bar's place menu.
class TFirstNextSpeedBtn : public TSpeedButton {
    Q_OBJECT
public:
    TFirstNextSpeedBtn(TFindFirstNextAdv* bar, int buttonIndex);
    int ButtonIndex;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TFindFirstNextAdv* FBar;
};

// The search text box; F12 opens the options dialog when the bar allows it.
class TFirstNextEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TFirstNextEdit(TFindFirstNextAdv* bar);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TFindFirstNextAdv* FBar;
};

class TFindFirstNextAdv : public QWidget {
    Q_OBJECT
public:
    explicit TFindFirstNextAdv(QWidget* parent = nullptr);
    ~TFindFirstNextAdv() override;

    // The grid searched; not owned. A destroyed grid reads as none.
    TDBGrid* DbGrid() const { return FDbGrid; }
    void SetDbGrid(TDBGrid* grid) { FDbGrid = grid; }

    bool FlatButtons() const { return FFlatButtons; }
    void SetFlatButtons(bool flat);

    // The glyphs of the first, previous, next and last button (20 x 20 by default).
    QPixmap SBFirstImg() const { return ButtonGlyph(fdFirst); }
    QPixmap SBPrevImg() const { return ButtonGlyph(fdPrev); }
    QPixmap SBNextImg() const { return ButtonGlyph(fdNext); }
    QPixmap SBLastImg() const { return ButtonGlyph(fdLast); }
    void SetSBFirstImg(const QPixmap& glyph) { SetButtonGlyph(fdFirst, glyph); }
    void SetSBPrevImg(const QPixmap& glyph) { SetButtonGlyph(fdPrev, glyph); }
    void SetSBNextImg(const QPixmap& glyph) { SetButtonGlyph(fdNext, glyph); }
    void SetSBLastImg(const QPixmap& glyph) { SetButtonGlyph(fdLast, glyph); }

    // The options: plain values, stored without side effects (the form-state store reads and
    // writes them); they apply from the next search.
    TKindFind KindFind() const { return FKindFind; }
    void SetKindFind(TKindFind kind) { FKindFind = kind; }
    TStringKindFind StringKindFind() const { return FStringKindFind; }
    void SetStringKindFind(TStringKindFind kind) { FStringKindFind = kind; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool caseSensitive) { FCaseSensitive = caseSensitive; }
    // The text in the edit box, as typed.
    QString SearchText() const;
    void SetSearchText(const QString& text);

    // The places offered by the popup menu and enabled in the options dialog.
    TKindFindSet PopupMenuVisible() const { return FPopupMenuVisible; }
    void SetPopupMenuVisible(TKindFindSet places);

    // True: a progress window with an interrupt button accompanies every search, and pending
    // window messages are processed while it runs. Setting it true creates the window once.
    bool ShowFindForm() const { return FShowFindForm; }
    void SetShowFindForm(bool show);
    bool ShowOptionsForm() const { return FShowOptionsForm; }
    void SetShowOptionsForm(bool show) { FShowOptionsForm = show; }

    QColor EditColor() const;
    void SetEditColor(const QColor& color);
    QFont EditFont() const;
    void SetEditFont(const QFont& font);

    // Called at the start of every in-column search, and at its end when it had a grid.
    TNotifyEvent BeforeStartSearch;
    // Called when a button starts a search of any place, before it runs: the owner may set the
    // options for it (as ShowFindForm for a long list).
    TNotifyEvent OnSearch;
    TNotifyEvent AfterEndSearch;

    // Focuses the edit box.
    void SetFocus();

    // The three searches, by direction. A match moves the grid; not found shows the message and
    // leaves the grid where it was; an interrupt leaves it where it was without a message.
    void SearchInColumn(TFindDirection direction);
    void SearchAllColumns(TFindDirection direction);
    void SearchTitles(TFindDirection direction);
    // The search of the current KindFind, as a button click runs it.
    void Search(TFindDirection direction);

    // Runs the options dialog for the bar.
    void ShowOptions();

    // Tells the running search to stop (the progress window's button and close box).
    void Interrupt() { FInterrupted = true; }
    bool Interrupted() const { return FInterrupted; }
    // True while a search runs.

    // The search text as the running search compares it: trimmed, upper-cased unless
    // CaseSensitive.
    QString PrepareSearchText();
    // The candidate text of a field of the dataset's current record.
    static QString CellText(const TField* field);
    // The candidate text of a value of a field of the type; decimals are those of a float's
    // display format, -1 for the general form (CellDecimals). Safe on any thread.
    static QString ValueText(TFieldType type, int decimals, const QVariant& value);
    static int CellDecimals(const TField* field);
    QString CellText(const QString& fieldName) const;
    // Whether a candidate matches FSearchText by StringKindFind.
    bool Matches(QString candidate) const;
    // The same for a prepared search text, method and case; safe on any thread.
    static bool Matches(QString candidate, const QString& searchText, TStringKindFind method,
                        bool caseSensitive);
    // The not-found text for the current KindFind, the direction and the current column's title.
    QString NotFoundText(TFindDirection direction) const;
    void ShowNotFound(TFindDirection direction);

    // Parts, for the store, tests and the options dialog.
    TFirstNextSpeedBtn* Button(int index) const { return FButtons[index]; }
    TFirstNextEdit* SearchEdit() const { return FSearchEdit; }
    TPopupMenu* Popup() const { return FPopup; }
    TFNAnimate* ProgressForm() const { return FProgressForm; }

    QSize sizeHint() const override { return {200, 24}; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TFirstNextSpeedBtn;
    void ArrangeControls();
    QPixmap ButtonGlyph(int index) const;
    void SetButtonGlyph(int index, const QPixmap& glyph);
    void PopupPopup();

    void ShowProgress();
    void HideProgress();
    // Processes pending window messages while the progress window is shown (at most every few
    // milliseconds); a search step calls it.
    void ProcessMessages();
    // Whether the running search must stop: interrupted, or its grid or dataset went away.
    bool Stopped(TDataSet* dataSet) const;
    // The dataset of the grid when it can be searched: active, with records.
    TDataSet* SearchableDataSet() const;
    // One search against the bar's grid, when it has one: the bar is marked as searching, the text
    // is taken from the edit, then the search runs, the grid (while it still exists) gets the
    // focus back and finished, when given, runs last, all while the bar is still searching.
    void RunSearch(const std::function<void(const QPointer<TDBGrid>& grid)>& search,
                   const std::function<void()>& finished = {});
    void FindInColumn(const QPointer<TDBGrid>& grid, TFindDirection direction);
    void FindInAllColumns(const QPointer<TDBGrid>& grid, TFindDirection direction);
    void FindInTitles(const QPointer<TDBGrid>& grid, TFindDirection direction);
    // Scans the current record's visible columns from index from in the step's direction (+1 or
    // -1); on a match the column becomes the grid's current one.
    bool ScanRow(int from, int step, TDataSet* dataSet);
    // The search of the rows from `from` on (step 1) or back (step -1) for a value of one of the
    // fields that matches, by the dataset's scan of many rows; false, with nothing done, when
    // the fields cannot be scanned so (the loop over the records searches then).
    bool CanScan(TDataSet* dataSet, const std::vector<TField*>& fields) const;
    TBookmark ScanFor(TDataSet* dataSet, int from, int step, const std::vector<TField*>& fields);
    // Makes the column current (its field the grid's selected field).
    void SelectColumn(int index);
    // Goes back to the bookmarked row when the grid still shows the dataset and the row is there.
    void ReturnTo(TDataSet* dataSet, const TBookmark& bookmark);

    TFirstNextSpeedBtn* FButtons[4];
    TFirstNextEdit* FSearchEdit;
    TPopupMenu* FPopup;
    TFNAnimate* FProgressForm = nullptr;
    QPointer<TDBGrid> FDbGrid;
    QPointer<TDBGrid> FGrid; // the grid of the running search
    bool FFlatButtons = true;
    TKindFind FKindFind = kfInCol;
    TKindFindSet FPopupMenuVisible = AllKindFinds;
    TStringKindFind FStringKindFind = skfContain;
    bool FCaseSensitive = false;
    bool FShowFindForm = false;
    bool FShowOptionsForm = true;
    QString FSearchText;
    bool FInterrupted = false;
    bool FSearching = false;
    qint64 FLastProcessed = 0;
    std::vector<TField*> FColumnFields; // of the all-columns search: by column, null if hidden
};
