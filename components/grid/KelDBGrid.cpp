// TKelDBGrid: properties, key commands, F2 editing, deletion, wheel and column auto-fit.
#include "components/grid/KelDBGrid.h"

#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Formats.h"
#include "platform/db/MemTable.h"
#include "platform/ui/Abort.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guards.h"

namespace {

constexpr WORD KeyF2 = 113, KeyF3 = 114, KeyF4 = 115, KeyF5 = 116, KeyF6 = 117, KeyF7 = 118,
               KeyF8 = 119, KeyF9 = 120, KeyF10 = 121;

// Goes back to the record that was current when it was made.
class TRestoreRecord {
public:
    explicit TRestoreRecord(TDataSet& dataSet)
        : FDataSet(dataSet), FBookmark(dataSet.GetBookmark()) {}
    ~TRestoreRecord() {
        if (FDataSet.BookmarkValid(FBookmark))
            FDataSet.GotoBookmark(FBookmark);
    }
    TRestoreRecord(const TRestoreRecord&) = delete;
    TRestoreRecord& operator=(const TRestoreRecord&) = delete;

private:
    TDataSet& FDataSet;
    TBookmark FBookmark;
};

// Repaints the grid when it goes, on every path.
class TRepaintOnExit {
public:
    explicit TRepaintOnExit(TDBGrid& grid) : FGrid(grid) {}
    ~TRepaintOnExit() { FGrid.Repaint(); }
    TRepaintOnExit(const TRepaintOnExit&) = delete;
    TRepaintOnExit& operator=(const TRepaintOnExit&) = delete;

private:
    TDBGrid& FGrid;
};

// The widest of many texts in a font. Shaping every text is slow, so each is first estimated from
// cached advances of its characters and of its character pairs (which carry the kerning); only a
// text that estimates wider than every text before it is measured in full.
class TWidestText {
public:
    explicit TWidestText(const QFont& font) : FMetrics(font), FMetricsF(font) {}

    void Add(const QString& text) {
        const qreal estimate = Estimate(text);
        if (estimate <= FBestEstimate)
            return;
        FBestEstimate = estimate;
        FWidth = std::max(FWidth, FMetrics.horizontalAdvance(text));
    }
    int Width() const { return FWidth; }

private:
    qreal Advance(QChar c) {
        auto it = FAdvances.constFind(c.unicode());
        if (it == FAdvances.constEnd())
            it = FAdvances.insert(c.unicode(), FMetricsF.horizontalAdvance(c));
        return it.value();
    }
    qreal Kerning(QChar a, QChar b) {
        const quint32 key = (quint32(a.unicode()) << 16) | b.unicode();
        auto it = FKernings.constFind(key);
        if (it == FKernings.constEnd()) {
            const qreal pair = FMetricsF.horizontalAdvance(QString(a) + b);
            it = FKernings.insert(key, pair - Advance(a) - Advance(b));
        }
        return it.value();
    }
    qreal Estimate(const QString& text) {
        qreal width = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            width += Advance(text[i]);
            if (i > 0)
                width += Kerning(text[i - 1], text[i]);
        }
        return width;
    }

    QFontMetrics FMetrics;
    QFontMetricsF FMetricsF;
    QHash<char16_t, qreal> FAdvances;
    QHash<quint32, qreal> FKernings;
    qreal FBestEstimate = -1;
    int FWidth = 0;
};

} // namespace

QColor QColorOfColor(TColor color) {
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TKelDBGrid::TKelDBGrid(QWidget* parent) : TDBGrid(parent) {
    SetOptions(DefaultDBGridOptions);
}

TKelDBGrid::~TKelDBGrid() {
    ClearBlock();
}

void TKelDBGrid::SetOptions(TDBGridOptions options) {
    TDBGrid::SetOptions(options);
    if (options & DBGridOption(dgMultiSelect)) {
        FNewMultiSelect = false;
        ClearBlock();
    }
}

// ---- key commands ------------------------------------------------------------------------

TKelGridCommand TKelDBGrid::KeyCommand(WORD key, TShiftState shift) {
    const bool ctrl = shift.testFlag(ssCtrl);
    const bool alt = shift.testFlag(ssAlt);
    if (alt && !ctrl && !shift.testFlag(ssShift) && (key == 71 || key == 103))
        return gcGoToRow;
    if (!ctrl && !alt) {
        switch (key) {
        case KeyF3:
            return gcReportSpravka;
        case KeyF5:
            return gcInsertRecord;
        case KeyF6:
            return gcDeleteCurrent;
        case KeyF7:
            return gcMarkBlockStart;
        case KeyF8:
            return gcMarkBlockEnd;
        case KeyF9:
            return gcDuplicateRows;
        case KeyF10:
            return gcChooseFields;
        default:
            return gcNone;
        }
    }
    if (ctrl && !alt) {
        switch (key) {
        case 49:
            return gcColumnSum;
        case 70:
            return gcQuickFilter;
        case KeyF2:
            return gcReportRedactor;
        case KeyF3:
            return gcClearCell;
        case KeyF4:
            return gcCopyCell;
        case KeyF5:
            return gcPasteCell;
        case KeyF6:
            return gcDeleteSelection;
        case KeyF7:
            return gcReportExcel;
        case KeyF10:
            return gcNoCommand;
        // C, c, Ц, Ъ, ц, ъ in Windows-1251 (99 is also NumPad 3).
        case 67:
        case 99:
        case 214:
        case 218:
        case 246:
        case 250:
            return gcFillRowBuffer;
        // V, Ж, Э, ж, э.
        case 86:
        case 198:
        case 221:
        case 230:
        case 253:
            return gcAppendRowBuffer;
        default:
            return gcNone;
        }
    }
    if (alt && !ctrl) {
        switch (key) {
        case KeyF4:
            return gcClearMarksAndBlock;
        case KeyF5:
            return gcFillBlockColumn;
        default:
            return gcNone;
        }
    }
    return gcNone;
}

bool TKelDBGrid::CommandEnabled(TKelGridCommand command) const {
    switch (command) {
    case gcNone:
        return false;
    case gcGoToRow:
        return DataSet()->Active();
    case gcReportSpravka:
        return KeyOptions.Contains(dgkF3);
    case gcInsertRecord:
        return KeyOptions.Contains(dgkF5) && !ReadOnly();
    case gcDeleteCurrent:
        return KeyOptions.Contains(dgkF6) && !ReadOnly();
    case gcMarkBlockStart:
        return KeyOptions.Contains(dgkF7);
    case gcMarkBlockEnd:
        return KeyOptions.Contains(dgkF8);
    case gcDuplicateRows:
        return KeyOptions.Contains(dgkF9);
    case gcChooseFields:
        return KeyOptions.Contains(dgkF10);
    case gcColumnSum:
        return KeyOptions.Contains(dgkCtrl1);
    case gcQuickFilter:
        return Filtrate;
    case gcReportRedactor:
        return KeyOptions.Contains(dgkCtrlF2);
    case gcClearCell:
        return KeyOptions.Contains(dgkCtrlF3) && !ReadOnly();
    case gcCopyCell:
        return KeyOptions.Contains(dgkCtrlF4);
    case gcPasteCell:
        return KeyOptions.Contains(dgkCtrlF5) && !ReadOnly();
    case gcDeleteSelection:
        return KeyOptions.Contains(dgkCtrlF6);
    case gcReportExcel:
        return KeyOptions.Contains(dgkCtrlF7);
    case gcNoCommand:
        return KeyOptions.Contains(dgkCtrlF10);
    case gcFillRowBuffer:
        return KeyOptions.Contains(dgkCtrC);
    case gcAppendRowBuffer:
        return KeyOptions.Contains(dgkCtrV);
    case gcClearMarksAndBlock:
        return KeyOptions.Contains(dgkAltF4);
    case gcFillBlockColumn:
        return KeyOptions.Contains(dgkAltF5);
    }
    return false;
}

bool TKelDBGrid::RunCommand(TKelGridCommand command) {
    switch (command) {
    case gcInsertRecord:
        DataSet()->Insert();
        return true;
    case gcDeleteCurrent:
        DeleteCurrent();
        return true;
    case gcMarkBlockStart:
        MarkBlockStart();
        Repaint();
        return true;
    case gcMarkBlockEnd:
        MarkBlockEnd();
        Repaint();
        return true;
    case gcClearMarksAndBlock:
        if (FNewMultiSelect)
            ClearMarks();
        if (FBlockActive)
            ClearBlock();
        Repaint();
        FMarkMode = mmNone;
        return true;
    default:
        // The go-to-row dialog, the reports, the row and cell buffers, the column sum, the
        // quick filter, the deletion of the selection and the field chooser are not part of
        // this grid yet: their keys go on as if their option were off.
        return false;
    }
}

void TKelDBGrid::keyPressEvent(QKeyEvent* event) {
    FKeyAborted = false;
    TDBGrid::keyPressEvent(event);
    if (FKeyAborted)
        event->accept();
}

void TKelDBGrid::KeyDown(WORD& key, TShiftState shift) {
    try {
        DispatchKeyDown(key, shift);
    } catch (const EAbort&) {
        FKeyAborted = true;
        throw;
    }
}

void TKelDBGrid::DispatchKeyDown(WORD& key, TShiftState& shift) {
    FKeyShift = shift;               // 1
    if (DataSource() && DataSet()) { // 2
        const TKelGridCommand command = KeyCommand(key, shift);
        if (command == gcGoToRow && CommandEnabled(command))
            RunCommand(command); // 3, then on
        const bool ctrl = shift.testFlag(ssCtrl);
        const bool alt = shift.testFlag(ssAlt);
        if (!ctrl && !alt && CommandEnabled(command))
            RunCommand(command); // 4
        if (ctrl && !alt)
            RunCtrlKeyCommand(command, key, shift); // 5
        if (alt && !ctrl)
            RunAltKeyCommand(command, shift); // 6
        if (FNewMultiSelect)
            KeyboardMarking(key, shift); // 7
    }
    TDBGrid::KeyDown(key, shift); // 8
}

void TKelDBGrid::RunCtrlKeyCommand(TKelGridCommand command, WORD key, TShiftState& shift) {
    if (CommandEnabled(command) && RunCommand(command) && command != gcQuickFilter &&
        command != gcNoCommand) {
        shift &= ~TShiftState(ssCtrl);
        FMarkMode = mmNone;
    }
    // Ctrl+F7 (also the code of "v") appends the row buffer when no command took the key.
    if (shift.testFlag(ssCtrl) && !shift.testFlag(ssAlt) && key == KeyF7 &&
        KeyOptions.Contains(dgkCtrV) && RunCommand(gcAppendRowBuffer)) {
        shift &= ~TShiftState(ssCtrl);
        FMarkMode = mmNone;
    }
}

void TKelDBGrid::RunAltKeyCommand(TKelGridCommand command, TShiftState& shift) {
    if (command != gcClearMarksAndBlock && command != gcFillBlockColumn)
        return;
    if (!CommandEnabled(command) || !RunCommand(command))
        return;
    if (command == gcClearMarksAndBlock)
        Abort(); // the window must not close
    shift &= ~TShiftState(ssAlt);
    FMarkMode = mmNone;
}

void TKelDBGrid::KeyUp(WORD& key, TShiftState shift) {
    if (key == KeyF2 && KeyOptions.Contains(dgkF2) && !ReadOnly() && DataSet()) {
        try {
            DataSet()->Edit();
            TField* field = SelectedField();
            if (field && field->IsNumeric() && InplaceEditor())
                InplaceEditor()->SelectAll();
        } catch (...) {
            // the edit start ignores its own errors
        }
    }
    FKeyShift = {};
    if (FNewMultiSelect)
        FMarkMode = mmNone;
    TDBGrid::KeyUp(key, shift);
}

void TKelDBGrid::KeyPress(QChar& key) {
    TDataSet* dataSet = DataSet();
    if (KeyOptions.Contains(dgkF2) && dataSet && dataSet->State() != TDataSetState::dsEdit &&
        dataSet->State() != TDataSetState::dsInsert) {
        const int code = CharCode1251(key);
        if (code == 8 || (code >= 32 && code <= 126) || (code >= 192 && code <= 255)) {
            FKeyAborted = true;
            Abort();
        }
    }
    TDBGrid::KeyPress(key);
}

// ---- deletion ----------------------------------------------------------------------------

void TKelDBGrid::DeleteCurrent() {
    TDataSet* dataSet = DataSet();
    if (ReadOnly() || !dataSet)
        return;
    const int recNo = dataSet->RecNo();
    const bool inBlock = FBlockActive && recNo >= FBlockTop && recNo <= FBlockBottom;
    TRepaintOnExit repaint(*this);
    TDisableControlsGuard<TDataSet> controls(dataSet);
    if (ConfirmDelete && MessageDlg(DeleteMsg, mtConfirmation, mbYes | mbNo) != mrYes)
        Abort();
    SelectedRows().Clear();
    dataSet->Delete();
    if (inBlock)
        --FBlockBottom;
}

// ---- mouse -------------------------------------------------------------------------------

bool TKelDBGrid::DoMouseWheel(int delta) {
    TDataSet* dataSet = DataSet();
    if (dataSet && dataSet->Active()) {
        if (delta <= 0)
            dataSet->Next();
        else
            dataSet->Prior();
    }
    return true;
}

void TKelDBGrid::MouseDown(Qt::MouseButton button, TShiftState shift, int x, int y) {
    FMouseX = x;
    FMouseY = y;
    // The auto-fit of a double click swallows only the title click of that double click; the
    // platform reports none for a press on a border, so a new press forgets it.
    FColumnSized = false;
    TDBGrid::MouseDown(button, shift, x, y);
}

void TKelDBGrid::MouseMove(TShiftState shift, int x, int y) {
    FMouseX = x;
    FMouseY = y;
    TDBGrid::MouseMove(shift, x, y);
}

void TKelDBGrid::DblClick() {
    int borderCol = 0;
    if (InColumnSizing(FMouseX, FMouseY, &borderCol)) {
        const int index = borderCol - 1;
        if (index >= 0 && index < Columns().Count())
            AutoFitColumn(Columns()[index]);
        FColumnSized = true;
    }
    TDBGrid::DblClick();
}

void TKelDBGrid::AutoFitColumn(TColumn* column) {
    if (!column)
        return;
    if (FKeyShift == TShiftState(ssCtrl)) {
        const int width = std::max(1, Canvas().TextWidth(column->TitleCaption()));
        column->SetWidth(width + (column == SortColumn() ? 20 : 5));
        return;
    }
    TDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active())
        return;
    int widest = 1;
    {
        TCursorGuard cursor;
        TDisableControlsGuard<TDataSet> controls(dataSet);
        TRestoreRecord restore(*dataSet);
        TField* field = column->Field();
        const bool isFloat = field && field->DataType() == TFieldType::ftFloat;
        const QString format = field ? field->DisplayFormat() : QString();
        TWidestText texts(Canvas().Font);
        for (dataSet->First(); field && !dataSet->Eof(); dataSet->Next()) {
            QString text;
            if (!isFloat)
                text = field->AsString();
            else if (!field->IsNull())
                text = FormatFloatText(field->AsFloat(), format);
            texts.Add(text);
        }
        widest = std::max(widest, texts.Width());
    }
    column->SetWidth(widest + 5);
}

QString TKelDBGrid::FormatFloatText(double value, const QString& format) {
    const int dot = format.indexOf(QLatin1Char('.'));
    if (format.isEmpty() || dot < 0)
        return dbformat::GeneralFloat(value);
    const int decimals = int(format.size()) - dot - 1;
    QString text = QString::number(value, 'f', decimals).trimmed();
    text.replace(QLatin1Char('.'), dbformat::DecimalSeparator());
    return text;
}
