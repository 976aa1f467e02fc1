#pragma once
// An edit form that shows the picture of a bank's paper form with a borderless data-aware box
// over every box of it, so that what is typed stands where it will be printed; "Запис" and
// "Отказ" close it with OK and Cancel. TPanelEdit, TPanelEditKrPrev and TPanelEditDirDeb are
// this form for their order kind.
#include <QLabel>
#include <functional>
#include <vector>

#include "components/controls/FlatBtn.h"
#include "libs/paperforms/PaperForms.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/Form.h"

class TDataSource;
class TField;

class TPaperFormEdit : public TForm {
    Q_OBJECT
public:
    // Dialog border, centred on the screen, client area fixed to the picture's size. The boxes
    // are bound to Source's dataset, box "fN" to the field of that name (case ignored).
    TPaperFormEdit(paperforms::TOrderKind kind, TDataSource* source, QWidget* parent = nullptr);
    // The boxes die after this destructor, in QWidget's: their last changes reach the form no more.
    ~TPaperFormEdit() override;

    paperforms::TOrderKind Kind() const { return FKind; }

    // The picture of the paper form, filling the client area.
    QLabel* Image1;
    // DBEdit1 upwards, in field order (which is also the Tab order). The amount's box refuses
    // an amount with more than two decimals as it is written: „Сумата може да има най-много два
    // знака след десетичната запетая.“, the typing kept.
    const std::vector<TDBEdit*>& DBEdits() const { return FDBEdits; }
    // DBEdit1 is number 1; nullptr out of range.
    TDBEdit* DBEdit(int number) const;
    // The amount in words ("Словом") over its box of the paper form, read-only, following what
    // the amount and currency boxes show as they are typed; nullptr on a form without that box.
    QLabel* AmountWords = nullptr;
    // "Запис" (top 8) and "Отказ" (top 36), both at left 316, 75 x 25.
    TFlatBtn* FlatBtn1;
    TFlatBtn* FlatBtn2;

    // Stores the order when "Запис" is clicked; an error it throws is shown and keeps the form
    // open with everything typed.
    std::function<void()> OnSave;
    // Closes the form with mrOk, unless a box still holds text its field refused or OnSave
    // failed: the form then stays open, with the focus in the refused box.
    void FlatBtn1Click(QObject* Sender);
    // Closes the form with mrCancel.
    void FlatBtn2Click(QObject* Sender);

    // Follows the edition of the paper form the order is on, once its row is ready: the boxes
    // the current form dropped are disabled when the order holds none of them, editable (and
    // printed) when it holds any, as an old order or one filled from it does.
    void FollowFormEdition();

    // The font's pixel size a box of the given width gets: Nominal, or the largest below it at
    // which Widest shows whole in the box (the box's text margins included).
    static int FittingPixelSize(int nominal, const QString& widest, int boxWidth);
    // The longest text a box shows for a field: Size characters for a string, a date as the box
    // writes it, an amount with its print width.
    static QString WidestText(const TField& field);
    // Pixels a frameless line edit keeps free on each side of its text.
    static constexpr int TextMargin = 2;
    // The amount in words shrinks on one line from the boxes' font down to this pixel size, then
    // wraps to a second line.
    static constexpr int WordsFloorPixelSize = 14;

private:
    void CreateBoxes(TDataSource* source);
    void CreateButtons();
    void CreateAmountWords();
    void UpdateAmountWords();

    paperforms::TOrderKind FKind;
    std::vector<TDBEdit*> FDBEdits;
    TDBEdit* FAmountEdit = nullptr;
    TDBEdit* FCurrencyEdit = nullptr;
};
