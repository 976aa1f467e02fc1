// TFieldsChoise: one modal run of the chooser's dialog.
#include "components/controls/FieldsChoise.h"

#include <memory>

#include "components/controls/ChFieldsCompU.h"

void TFieldsChoise::Execute(TDBGrid* grid) {
    auto dialog = std::make_unique<TChFieldsComp>();
    dialog->Grid = grid;
    dialog->ShowModal();
}
