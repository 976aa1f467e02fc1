#include "app/PanelEdit.h"

TPanelEdit::TPanelEdit(TDataSource* source, QWidget* parent)
    : TPaperFormEdit(paperforms::TOrderKind::PlNarData, source, parent) {
    SetName(QStringLiteral("PanelEdit"));
}
