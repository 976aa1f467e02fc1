#include "app/PanelEdit.h"

TPanelEdit::TPanelEdit(TDataSource* source, QWidget* parent)
    : TPaperFormEdit(paperforms::TOrderKind::PlNar, source, parent) {
    SetName(QStringLiteral("PanelEdit"));
}
