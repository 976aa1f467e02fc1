#pragma once
#include <array>
// TKelDBGrid: the system's data grid. The platform grid with switchable key commands, its own
// row marking and cell block, deletion of the current row with a question, editing only after
// F2, one record per wheel notch, column auto-fit on a border double click and sorting by a
// title click.
#include <QColor>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include <QVariant>

#include "libs/merdol/Merdol.h"
#include "platform/ui/DBGrid.h"

class TBookmarkList;
class TColumn;
class TDataSet;
class TkbmMemTable;

// A colour value of the form resources: red in the low byte, then green, then blue.
using TColor = std::uint32_t;
// The QColor of such a value.
QColor QColorOfColor(TColor color);

// Key commands that can be switched on one by one.
enum TDBGridKeyOption {
    dgkF2,      // edit only after F2
    dgkF3,      // report "directspravka"
    dgkF5,      // insert a new record
    dgkF6,      // delete the current row
    dgkF7,      // block: upper left corner
    dgkF8,      // block: lower right corner
    dgkF9,      // duplicate rows through the row buffer
    dgkF10,     // visible-fields chooser
    dgkF11,     // no command
    dgkF12,     // no command
    dgkCtrl1,   // column sum
    dgkCtrlF2,  // report "directredactor"
    dgkCtrlF3,  // clear the current cell
    dgkCtrlF4,  // copy the current cell
    dgkCtrlF5,  // paste the copied cell
    dgkCtrlF6,  // delete the marked rows and the block's rows
    dgkCtrlF7,  // report "directecxel"
    dgkCtrlF10, // no command
    dgkCtrC,    // fill the row buffer
    dgkCtrV,    // append the row buffer
    dgkAltF4,   // clear marks and block
    dgkAltF5,   // fill the block's column with the copied cell
};

// A set of key options; stored as bit n for the option of ordinal n (three bytes).
class TDBGridKeyOptions {
public:
    constexpr TDBGridKeyOptions() = default;
    constexpr TDBGridKeyOptions(std::initializer_list<TDBGridKeyOption> options) {
        for (TDBGridKeyOption option : options)
            FBits |= Bit(option);
    }
    static constexpr TDBGridKeyOptions FromStored(std::uint32_t value) {
        TDBGridKeyOptions options;
        options.FBits = value & AllBits;
        return options;
    }
    // Every option except dgkF2 (stored value 4194302).
    static constexpr TDBGridKeyOptions Default() { return FromStored(AllBits & ~Bit(dgkF2)); }

    constexpr std::uint32_t Stored() const { return FBits; }
    constexpr bool Contains(TDBGridKeyOption option) const { return FBits & Bit(option); }
    constexpr void Include(TDBGridKeyOption option) { FBits |= Bit(option); }
    constexpr void Exclude(TDBGridKeyOption option) { FBits &= ~Bit(option); }

private:
    static constexpr std::uint32_t Bit(TDBGridKeyOption option) { return 1u << int(option); }
    static constexpr std::uint32_t AllBits = (1u << 22) - 1;
    std::uint32_t FBits = 0;
};

// What the next cell click does to the marked rows.
enum TMarkMode {
    mmNone,   // no mark changes
    mmToggle, // toggle the clicked row
    mmRange,  // mark from the clicked row to the last marked row
    mmAll,    // mark every row
    mmStep,   // marked already by Shift+arrow; only repaint
};

// The commands of the key table.
enum TKelGridCommand {
    gcNone,
    gcGoToRow,            // Alt+G
    gcReportSpravka,      // F3
    gcInsertRecord,       // F5
    gcDeleteCurrent,      // F6
    gcMarkBlockStart,     // F7
    gcMarkBlockEnd,       // F8
    gcDuplicateRows,      // F9
    gcChooseFields,       // F10
    gcColumnSum,          // Ctrl+1
    gcQuickFilter,        // Ctrl+F
    gcReportRedactor,     // Ctrl+F2
    gcClearCell,          // Ctrl+F3
    gcCopyCell,           // Ctrl+F4
    gcPasteCell,          // Ctrl+F5
    gcDeleteSelection,    // Ctrl+F6
    gcReportExcel,        // Ctrl+F7
    gcNoCommand,          // Ctrl+F10
    gcFillRowBuffer,      // Ctrl+C
    gcAppendRowBuffer,    // Ctrl+V
    gcClearMarksAndBlock, // Alt+F4; Escape while not editing
    gcFillBlockColumn,    // Alt+F5
};

// The sort direction shown in the sort column's title.
enum TKelDBSortDest : std::uint8_t { sdNone = 0, sdAscending = 1, sdDescending = 2 };

// A title click to sort by: the clicked column, the column sorted last (nullptr before the first
// sort or after the columns were rebuilt) and the direction shown, which the handler replaces
// with the direction it applied.
using TOnSort =
    std::function<void(TColumn* column, TColumn* oldSortColumn, TKelDBSortDest& sortDest)>;
// Events of the row-buffer, block and cell-buffer operations.
using TBlokEvent =
    std::function<void(int TopX, int TopY, int DownX, int DownY, TBookmarkList& SelRows)>;
using TOnCopyErrorEvent = std::function<void()>;
using TBeforeFillMemTableEvent =
    std::function<void(int FromColumn, int ToColumn, QString& AddFields)>;
using TAfterFillMemTableEvent = std::function<void(int FromColumn, int ToColumn)>;
using TBeforeCopyInBuffCalcEvent = std::function<void(TColumn* Column, QString& AddFields)>;
using TGridNotifyEvent = std::function<void(TDBGrid* Sender)>;

class TKelDBGrid : public TDBGrid {
    Q_OBJECT
public:
    explicit TKelDBGrid(QWidget* parent = nullptr);
    // Clears the block (which frees the row buffer) before the platform grid goes.
    ~TKelDBGrid() override;

    // ---- properties --------------------------------------------------------------------
    bool ConfirmDelete = true;
    QString DeleteMsg = QStringLiteral("Да бъде ли изтрит текущия запис?");
    QString DeleteMsgSel = QStringLiteral("Да бъдат ли изтрити маркираните записи?");
    QString DeleteMsgBlock = QStringLiteral("Да бъдат ли изтрити редовете на блока?");
    TDBGridKeyOptions KeyOptions = TDBGridKeyOptions::Default();
    TColor NewMultiSelectColor = 0xFF0000;     // blue
    TColor NewMultiSelectFontColor = 0xFFFFFF; // white
    TColor BlockColor = 0x0000FF;              // red
    TColor BlockFontColor = 0xFFFFFF;          // white
    TColor SelectedCellColor = 0x00FF00;       // lime
    TColor SelectedCellFontColor = 0x000000;   // black
    bool ShowErrorMessages = true;
    bool Filtrate = false;
    bool SortKBMEMTABLE = false;
    // Passed to the reports library; empty after construction.
    QString TopText;
    QString DownText;
    // Passed to the reports library for its heading and layout: the list's title, the field
    // repeated at the left of pages that continue a wide report, the field of each row's
    // currency (totals are kept apart per currency). Empty after construction.
    QString ReportTitle;
    QString ReportKeyField;
    QString ReportCurrencyField;
    // The reports library, found by the usual library search (a path for tests).
    QString ReportLibraryName = QString::fromLatin1(MerdolLibraryName);

    // Options with dgMultiSelect switch NewMultiSelect off and clear the block.
    void SetOptions(TDBGridOptions options) override;
    bool NewMultiSelect() const { return FNewMultiSelect; }
    // On: dgMultiSelect is taken out of the options and the block is cleared.
    void SetNewMultiSelect(bool value);

    // ---- events ------------------------------------------------------------------------
    TOnSort OnSort;
    // Raised by the row buffer (copying a block, a refused row, filling its table) and by the
    // deletion of the marked rows or the block.
    TBlokEvent BeforeCopyBlock, AfterCopyBlock;
    TBlokEvent BeforeBlockDelete, AfterBlockDelete;
    TOnCopyErrorEvent OnCopyError;
    TBeforeFillMemTableEvent BeforeFillMemTable;
    TAfterFillMemTableEvent AfterFillMemTable;
    // Raised by the cell buffer: before a cell is copied, before a cell is emptied.
    TBeforeCopyInBuffCalcEvent BeforeCopyInBuffCalc, BeforeDeleteCell;
    // Raised around sending the rows to a report.
    TGridNotifyEvent BeforeSendToSpr, AfterSendToSpr;
    // Asked for the words of the filter in force for a report's heading; left empty, the
    // heading says „всички“. The grid's own quick filter is added to them.
    std::function<void(TKelDBGrid* Sender, QString& Filter)> OnGetReportFilter;

    // ---- operations --------------------------------------------------------------------
    // Deletes the current record, after DeleteMsg when ConfirmDelete is on; a No ends in a
    // silent abort. Empties the marks; a deleted row inside the block lowers the block's bottom
    // by one. Nothing, and no question, on a read-only grid or over a dataset that cannot be
    // modified (a list query).
    void DeleteCurrent();
    // With Ctrl held (the last key press): the width of the title (+20 on the sort column, else
    // +5). Otherwise the widest text of the column's field over every record, + 5.
    void AutoFitColumn(TColumn* column);
    // The shortest general text of the value; with a format containing ".", the value in fixed
    // notation with as many decimals as the format has characters after the ".".
    static QString FormatFloatText(double value, const QString& format);

    // Block corners at the current cell (grid column number, record number); both empty the
    // marks and free the row buffer. The block is active only with both corners set, the first
    // above-left of (or equal to) the second.
    void MarkBlockStart();
    void MarkBlockEnd();
    // All corners -1, the block inactive, the row buffer freed.
    void ClearBlock();
    // Empties the marked rows when NewMultiSelect is on.
    void ClearMarks();
    // The command of Alt+F4 and of Escape outside an edit: ClearMarks, ClearBlock when the block
    // is active, a repaint, and the marking mode forgotten.
    void ClearMarksAndBlock();

    // The caption shortened with "..." (in the end ".") to fit the title room of grid column
    // ACol: Width - 17 on the sort column, else Width - 4.
    QString FitTitle(const QString& caption, int width, int acol);

    // The command of a key (a key code of Keys.h) with its modifiers, whatever the options.
    static TKelGridCommand KeyCommand(WORD key, TShiftState shift);
    // Whether the options, the read-only state and Filtrate let the command run.
    bool CommandEnabled(TKelGridCommand command) const;

    // ---- row buffer and deletion of the selection --------------------------------------
    // Copies the marked rows, else the block's rows and visible columns (with AddFields as
    // hidden fields), else the current row into a new row buffer. False only when copying the
    // block failed; its message has then been shown and the buffer is empty.
    bool FillRowBuffer();
    // Appends every buffer row to the dataset, when rows are marked or a block is active and
    // the grid can change its data. A row that fails is cancelled, OnCopyError is called and the
    // next row follows.
    void AppendRowBuffer();
    // Deletes the marked rows after their question (a No ends in a silent abort), then the
    // block's rows after DeleteMsgBlock (none asked when it is empty).
    void DeleteSelection();
    // While set, the row buffer is filled for the reports library: lookup columns of the block
    // are copied as their shown values under their own names.
    void SetForReport(bool forReport) { FForReport = forReport; }

    // ---- report export -----------------------------------------------------------------
    // Hands dataSet to the reports library in mode ("directspravka", "directredactor",
    // "directecxel"), with the working folders Krestal and Krestal/temp of the application
    // folder made for the call and what the call left in them removed after it. EError when the
    // library or its entry point is missing; the grid is back on its record with the normal
    // cursor on every path, and AfterSendToSpr is called last.
    void SendToSpr(TDataSet* dataSet, const QString& mode);
    // Copies the marked rows or the block into the row buffer for a report and sends it;
    // nothing when no row is marked and no block is active.
    void SendSelectionToSpr(const QString& mode);
    // The key commands: the selection when there is one, else the whole dataset.
    void SendReport(const QString& mode);
    // What a report's heading and columns are told: the rows sent („всички“, „2 маркирани“,
    // the block's rows), the filter, and the names of the fields shown (the grid's visible
    // columns in its order; for the block, its columns).
    QString ReportRowsText(const TDataSet* dataSet) const;
    QString ReportFilterText();
    QStringList ReportFieldNames(const TDataSet* dataSet) const;

    // ---- cell buffer -------------------------------------------------------------------
    // Copies the current cell (for a lookup cell its key value, for a calculated cell the
    // fields BeforeCopyInBuffCalc names).
    void CopyCell();
    // Writes the copied cell into the same column of the current row.
    void PasteCell();
    // Empties the current cell (a lookup cell's key field; a calculated cell's BeforeDeleteCell
    // fields).
    void ClearCell();
    // Writes the copied cell into every block row of its column, when the current column is in
    // the block; stops at the first failure.
    void FillBlockColumn();

    // ---- column sum and quick filter ---------------------------------------------------
    // Shows the sum of the current column over the block's rows (when the column is in the
    // block), the marked rows or all rows, in a popup; a field that cannot be summed gets a
    // message.
    void ShowColumnSum();
    // The sum and its text as ShowColumnSum shows them; false with the message for a field
    // that cannot be summed.
    bool ColumnSum(QString& caption, QString& text);
    // Opens the quick-filter popup for this grid.
    void ShowQuickFilter();
    // Filters the dataset by the words of the text; an empty text shows every row again.
    void SetFilterText(const QString& text);
    // The record filter the quick filter installs: accepts a record whose column texts hold
    // every word of the filter text.
    void QuickFilterRecord(TDataSet& dataSet, bool& accept);

    // ---- state, for owners and tests ---------------------------------------------------
    int BlockLeft() const { return FBlockLeft; }
    int BlockRight() const { return FBlockRight; }
    int BlockTop() const { return FBlockTop; }
    int BlockBottom() const { return FBlockBottom; }
    bool BlockActive() const { return FBlockActive; }
    TMarkMode MarkMode() const { return FMarkMode; }
    TShiftState KeyShift() const { return FKeyShift; }
    // The column sorted last; nullptr when none, or when the columns were rebuilt or moved so
    // that its place no longer shows its field.
    TColumn* SortColumn() const;
    TKelDBSortDest SortDest() const { return FSortDest; }
    // The row buffer; empty until it is filled.
    TkbmMemTable* RowBuffer() const { return FRowBuffer.get(); }

protected:
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(QChar& key) override;
    void KeyUp(WORD& key, TShiftState shift) override;
    void MouseDown(Qt::MouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    // A left-button release sets the marking mode from the modifiers the release carries, so
    // that a modifier held across several clicks, or pressed while the grid had no focus, marks.
    void MouseUp(Qt::MouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;
    void CellClick(TColumn* column) override;
    void TitleClick(TColumn* column) override;
    void ColumnMoved(int fromIndex, int toIndex) override;
    bool DoMouseWheel(int delta) override;
    void DrawCell(int acol, int arow, const QRect& rect, TGridDrawState state) override;
    void DrawColumnCell(const QRect& rect, int dataCol, TColumn* column,
                        TGridDrawState state) override;
    // A key that ended in a silent abort was fully handled: it goes no further (Alt+F4 does
    // not reach the window, a swallowed character reaches no one).
    void keyPressEvent(QKeyEvent* event) override;
    // The release of a key held when the focus leaves goes elsewhere: the modifiers and the
    // marking mode are forgotten here.
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Key-down steps.
    // The eight steps of the key-down handling.
    void DispatchKeyDown(WORD& key, TShiftState& shift);
    // The key table: each command with its keys, the modifiers they need, the option that
    // switches it on, what else it needs to run, and what it does.
    enum TKeyModifiers : std::uint8_t {
        kmPlain,   // neither Ctrl nor Alt (Shift does not matter)
        kmCtrl,    // Ctrl without Alt (Shift does not matter)
        kmAlt,     // Alt without Ctrl (Shift does not matter)
        kmAltOnly, // Alt alone
    };
    enum TEnabledRule : std::uint8_t {
        erOption,         // its key option is on
        erOptionWritable, // its key option is on and the grid is not read-only
        erActive,         // the dataset is open
        erFiltrate,       // the grid has the quick filter
    };
    struct TKeyRow {
        std::array<WORD, 6> Keys; // key codes of Keys.h; 0 ends the list
        TKeyModifiers Modifiers;
        TKelGridCommand Command;
        TDBGridKeyOption Option; // unused by erActive and erFiltrate
        TEnabledRule Rule;
        void (*Action)(TKelDBGrid& grid); // null: the key is taken, nothing runs
    };
    static const TKeyRow KeyTable[];
    static const TKeyRow* FindKeyRow(TKelGridCommand command);
    // Runs a command; false for a command without an action.
    bool RunCommand(TKelGridCommand command);
    void RunCtrlKeyCommand(TKelGridCommand command, WORD key, TShiftState& shift);
    void RunAltKeyCommand(TKelGridCommand command, TShiftState& shift);
    void KeyboardMarking(WORD key, TShiftState shift);
    void KeyboardToggleStep(bool down);
    void KeyboardMarkStep(bool down);
    // Cell-click marking.
    void ToggleCurrentMark();
    void MarkRange();
    void MarkAll();
    // Whether the row being drawn is a marked row.
    bool DrawingRowMarked() const;
    void PaintInColors(const QRect& rect, TColumn* column, int dataCol, TGridDrawState state,
                       TColor color, TColor fontColor);
    // Sorting.
    void SortMemTable(TColumn* column);
    void RememberSortColumn(int index, const QString& fieldName);
    bool IsSortColumnNumber(int acol) const;
    void DrawSortMark(int acol);

    TShiftState FKeyShift;
    TShiftState FMouseShift; // of the last mouse press
    bool FKeyAborted = false;
    int FMouseX = 0;
    int FMouseY = 0;
    bool FNewMultiSelect = false;
    TMarkMode FMarkMode = mmNone;
    int FBlockLeft = -1;
    int FBlockRight = -1;
    int FBlockTop = -1;
    int FBlockBottom = -1;
    bool FBlockActive = false;
    std::unique_ptr<TkbmMemTable> FRowBuffer;
    bool FForReport = false;

    // Row buffer steps.
    void FillFromMarkedRows();
    bool FillFromBlock();
    void FillFromCurrentRow();
    void DefineAllFields();
    void AppendBufferRow();
    void DeleteMarkedRows();
    void DeleteBlockRows();
    // Whether the editing commands may change the dataset: not read-only, and a dataset that
    // can be modified.
    bool CanChangeData() const;

    // Cell buffer.
    QString FCellField;
    QVariant FCellValue;
    TDataSet* FCellLookupDataSet = nullptr;
    QString FCellLookupKeyFields;
    QString FCellLookupResultField;
    QString FCellAddFields;
    std::vector<QVariant> FCellAddValues;
    bool SelectedFieldInBlock() const;
    bool CellValueFilled() const;
    void WriteAddValues();

    // Quick filter.
    QString FFilterText;
    bool FQuickFilterInstalled = false;

    // The sort column is kept by its place (followed through column drags) and its field, never
    // by pointer: a column destroyed by a rebuild is never used. When the place no longer shows
    // that field, the sort column is forgotten.
    mutable int FSortColumnIndex = -1;
    mutable QString FSortFieldName;
    TKelDBSortDest FSortDest = sdNone;
    bool FColumnSized = false;
    bool FColumnMoved = false;
};
