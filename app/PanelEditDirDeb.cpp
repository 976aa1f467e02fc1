#include "app/PanelEditDirDeb.h"

TPanelEditDirDeb::TPanelEditDirDeb(TDataSource* source, QWidget* parent)
    : TPaperFormEdit(paperforms::TOrderKind::DirDeb, source, parent) {
    SetName(QStringLiteral("PanelEditDirDeb"));
}
