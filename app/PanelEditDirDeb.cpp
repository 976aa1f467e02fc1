#include "app/PanelEditDirDeb.h"

TPanelEditDirDeb::TPanelEditDirDeb(TDataSource* source, QWidget* parent)
    : TPaperFormEdit(paperforms::TOrderKind::DirDebData, source, parent) {
    SetName(QStringLiteral("PanelEditDirDeb"));
}
