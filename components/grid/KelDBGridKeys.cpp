// TKelDBGrid: the key table, the key-down dispatch, F2 editing and the key release.
#include "components/grid/KelDBGrid.h"

#include <QKeyEvent>
#include <algorithm>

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

// In order: the first row whose key and modifiers match gives the command of a key.
const TKelDBGrid::TKeyRow TKelDBGrid::KeyTable[] = {
    {{'G', 'g'}, kmAltOnly, gcGoToRow, dgkF2, erActive, [](TKelDBGrid& g) { ShowGoToRow(&g); }},
    {{VK_F3},
     kmPlain,
     gcReportSpravka,
     dgkF3,
     erOption,
     [](TKelDBGrid& g) { g.SendReport(QStringLiteral("directspravka")); }},
    {{VK_F5},
     kmPlain,
     gcInsertRecord,
     dgkF5,
     erOptionWritable,
     [](TKelDBGrid& g) { g.DataSet()->Insert(); }},
    {{VK_F6},
     kmPlain,
     gcDeleteCurrent,
     dgkF6,
     erOptionWritable,
     [](TKelDBGrid& g) { g.DeleteCurrent(); }},
    {{VK_F7},
     kmPlain,
     gcMarkBlockStart,
     dgkF7,
     erOption,
     [](TKelDBGrid& g) {
         g.MarkBlockStart();
         g.Repaint();
     }},
    {{VK_F8},
     kmPlain,
     gcMarkBlockEnd,
     dgkF8,
     erOption,
     [](TKelDBGrid& g) {
         g.MarkBlockEnd();
         g.Repaint();
     }},
    {{VK_F9},
     kmPlain,
     gcDuplicateRows,
     dgkF9,
     erOption,
     [](TKelDBGrid& g) {
         g.FillRowBuffer();
         g.AppendRowBuffer();
     }},
    {{VK_F10},
     kmPlain,
     gcChooseFields,
     dgkF10,
     erOption,
     [](TKelDBGrid& g) {
         TFieldsChoise chooser;
         chooser.Execute(&g);
     }},
    // A second way to clear, for desktops whose window manager takes Alt+F4.
    {{VK_ESCAPE},
     kmPlain,
     gcClearMarksAndBlock,
     dgkAltF4,
     erOption,
     [](TKelDBGrid& g) { g.ClearMarksAndBlock(); }},
    {{'1'}, kmCtrl, gcColumnSum, dgkCtrl1, erOption, [](TKelDBGrid& g) { g.ShowColumnSum(); }},
    {{'F'}, kmCtrl, gcQuickFilter, dgkF2, erFiltrate, [](TKelDBGrid& g) { g.ShowQuickFilter(); }},
    {{VK_F2},
     kmCtrl,
     gcReportRedactor,
     dgkCtrlF2,
     erOption,
     [](TKelDBGrid& g) { g.SendReport(QStringLiteral("directredactor")); }},
    {{VK_F3},
     kmCtrl,
     gcClearCell,
     dgkCtrlF3,
     erOptionWritable,
     [](TKelDBGrid& g) { g.ClearCell(); }},
    {{VK_F4}, kmCtrl, gcCopyCell, dgkCtrlF4, erOption, [](TKelDBGrid& g) { g.CopyCell(); }},
    {{VK_F5},
     kmCtrl,
     gcPasteCell,
     dgkCtrlF5,
     erOptionWritable,
     [](TKelDBGrid& g) { g.PasteCell(); }},
    {{VK_F6},
     kmCtrl,
     gcDeleteSelection,
     dgkCtrlF6,
     erOption,
     [](TKelDBGrid& g) { g.DeleteSelection(); }},
    {{VK_F7},
     kmCtrl,
     gcReportExcel,
     dgkCtrlF7,
     erOption,
     [](TKelDBGrid& g) { g.SendReport(QStringLiteral("directecxel")); }},
    {{VK_F10}, kmCtrl, gcNoCommand, dgkCtrlF10, erOption, nullptr},
    // 'c' (99) is also NumPad 3.
    {{'C', 'c', Cp1251Letter(u'Ц'), Cp1251Letter(u'Ъ'), Cp1251Letter(u'ц'), Cp1251Letter(u'ъ')},
     kmCtrl,
     gcFillRowBuffer,
     dgkCtrC,
     erOption,
     [](TKelDBGrid& g) { g.FillRowBuffer(); }},
    {{'V', Cp1251Letter(u'Ж'), Cp1251Letter(u'Э'), Cp1251Letter(u'ж'), Cp1251Letter(u'э')},
     kmCtrl,
     gcAppendRowBuffer,
     dgkCtrV,
     erOption,
     [](TKelDBGrid& g) { g.AppendRowBuffer(); }},
    {{VK_F4},
     kmAlt,
     gcClearMarksAndBlock,
     dgkAltF4,
     erOption,
     [](TKelDBGrid& g) { g.ClearMarksAndBlock(); }},
    {{VK_F5},
     kmAlt,
     gcFillBlockColumn,
     dgkAltF5,
     erOption,
     [](TKelDBGrid& g) { g.FillBlockColumn(); }},
};

const TKelDBGrid::TKeyRow* TKelDBGrid::FindKeyRow(TKelGridCommand command) {
    for (const TKeyRow& row : KeyTable)
        if (row.Command == command)
            return &row;
    return nullptr;
}

TKelGridCommand TKelDBGrid::KeyCommand(WORD key, TShiftState shift) {
    const bool ctrl = shift.testFlag(ssCtrl);
    const bool alt = shift.testFlag(ssAlt);
    for (const TKeyRow& row : KeyTable) {
        bool modifiers = false;
        switch (row.Modifiers) {
        case kmPlain:
            modifiers = !ctrl && !alt;
            break;
        case kmCtrl:
            modifiers = ctrl && !alt;
            break;
        case kmAlt:
            modifiers = alt && !ctrl;
            break;
        case kmAltOnly:
            modifiers = alt && !ctrl && !shift.testFlag(ssShift);
            break;
        }
        if (modifiers && key != 0 &&
            std::find(row.Keys.begin(), row.Keys.end(), key) != row.Keys.end())
            return row.Command;
    }
    return gcNone;
}

bool TKelDBGrid::CommandEnabled(TKelGridCommand command) const {
    const TKeyRow* row = FindKeyRow(command);
    if (!row)
        return false;
    switch (row->Rule) {
    case erOption:
        return KeyOptions.Contains(row->Option);
    case erOptionWritable:
        return KeyOptions.Contains(row->Option) && !ReadOnly();
    case erActive:
        return DataSet()->Active();
    case erFiltrate:
        return Filtrate;
    }
    return false;
}

bool TKelDBGrid::RunCommand(TKelGridCommand command) {
    const TKeyRow* row = FindKeyRow(command);
    if (!row || !row->Action)
        return false;
    row->Action(*this);
    return true;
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
