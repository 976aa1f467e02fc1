// TKelDBGrid: the key table, the key-down dispatch, F2 editing and the key release.
#include "components/grid/KelDBGrid.h"

#include <QKeyEvent>

#include "components/controls/FieldsChoise.h"
#include "components/grid/GoToRowU.h"
#include "platform/base/Abort.h"
#include "platform/db/DataSet.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Field.h"

namespace {

// An in-place editor is open, or the record is being edited or inserted.
bool Editing(const TKelDBGrid& grid) {
    const TDataSet* dataSet = grid.DataSet();
    return grid.EditorMode() || (dataSet && (dataSet->State() == TDataSetState::dsEdit ||
                                             dataSet->State() == TDataSetState::dsInsert));
}

} // namespace

// ---- key commands ------------------------------------------------------------------------

TKelGridCommand TKelDBGrid::KeyCommand(WORD key, TShiftState shift) {
    const bool ctrl = shift.testFlag(ssCtrl);
    const bool alt = shift.testFlag(ssAlt);
    if (alt && !ctrl && !shift.testFlag(ssShift) && (key == 'G' || key == 'g'))
        return gcGoToRow;
    if (!ctrl && !alt) {
        switch (key) {
        case VK_F3:
            return gcReportSpravka;
        case VK_F5:
            return gcInsertRecord;
        case VK_F6:
            return gcDeleteCurrent;
        case VK_F7:
            return gcMarkBlockStart;
        case VK_F8:
            return gcMarkBlockEnd;
        case VK_F9:
            return gcDuplicateRows;
        case VK_F10:
            return gcChooseFields;
        case VK_ESCAPE:
            // A second way to clear, for desktops whose window manager takes Alt+F4.
            return gcClearMarksAndBlock;
        default:
            return gcNone;
        }
    }
    if (ctrl && !alt) {
        switch (key) {
        case '1':
            return gcColumnSum;
        case 'F':
            return gcQuickFilter;
        case VK_F2:
            return gcReportRedactor;
        case VK_F3:
            return gcClearCell;
        case VK_F4:
            return gcCopyCell;
        case VK_F5:
            return gcPasteCell;
        case VK_F6:
            return gcDeleteSelection;
        case VK_F7:
            return gcReportExcel;
        case VK_F10:
            return gcNoCommand;
        // 'c' (99) is also NumPad 3.
        case 'C':
        case 'c':
        case Cp1251Letter(u'Ц'):
        case Cp1251Letter(u'Ъ'):
        case Cp1251Letter(u'ц'):
        case Cp1251Letter(u'ъ'):
            return gcFillRowBuffer;
        case 'V':
        case Cp1251Letter(u'Ж'):
        case Cp1251Letter(u'Э'):
        case Cp1251Letter(u'ж'):
        case Cp1251Letter(u'э'):
            return gcAppendRowBuffer;
        default:
            return gcNone;
        }
    }
    if (alt && !ctrl) {
        switch (key) {
        case VK_F4:
            return gcClearMarksAndBlock;
        case VK_F5:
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
    case gcGoToRow:
        ShowGoToRow(this);
        return true;
    case gcReportSpravka:
        SendReport(QStringLiteral("directspravka"));
        return true;
    case gcReportRedactor:
        SendReport(QStringLiteral("directredactor"));
        return true;
    case gcReportExcel:
        SendReport(QStringLiteral("directecxel"));
        return true;
    case gcDuplicateRows:
        FillRowBuffer();
        AppendRowBuffer();
        return true;
    case gcColumnSum:
        ShowColumnSum();
        return true;
    case gcQuickFilter:
        ShowQuickFilter();
        return true;
    case gcClearCell:
        ClearCell();
        return true;
    case gcCopyCell:
        CopyCell();
        return true;
    case gcPasteCell:
        PasteCell();
        return true;
    case gcDeleteSelection:
        DeleteSelection();
        return true;
    case gcFillRowBuffer:
        FillRowBuffer();
        return true;
    case gcAppendRowBuffer:
        AppendRowBuffer();
        return true;
    case gcFillBlockColumn:
        FillBlockColumn();
        return true;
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
    case gcChooseFields: {
        TFieldsChoise chooser;
        chooser.Execute(this);
        return true;
    }
    case gcClearMarksAndBlock:
        ClearMarksAndBlock();
        return true;
    default:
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
        // Escape during an edit is the edit's: the platform's handling cancels it (step 8).
        const bool editEscape = key == VK_ESCAPE && Editing(*this);
        if (!ctrl && !alt && CommandEnabled(command) && !editEscape)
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
    // Ctrl+F7 (also the code of "v") appends the row buffer when no command took the key; the
    // report of Ctrl+F7, while switched on, keeps the key.
    const bool reportKeepsKey = command == gcReportExcel && CommandEnabled(gcReportExcel);
    if (shift.testFlag(ssCtrl) && !shift.testFlag(ssAlt) && key == VK_F7 && !reportKeepsKey &&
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
    if (key == VK_F2 && KeyOptions.Contains(dgkF2) && !ReadOnly() && DataSet()) {
        try {
            DataSet()->Edit();
            TField* field = SelectedField();
            if (field && field->IsNumeric() && InplaceEditor())
                InplaceEditor()->SelectAll();
        } catch (const EDatabaseError&) { // the edit start ignores its own errors
        } catch (const EAbort&) {
        }
    }
    FKeyShift = {};
    if (FNewMultiSelect)
        FMarkMode = mmNone;
    TDBGrid::KeyUp(key, shift);
}

void TKelDBGrid::focusOutEvent(QFocusEvent* event) {
    FKeyShift = {};
    FMarkMode = mmNone;
    TDBGrid::focusOutEvent(event);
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
