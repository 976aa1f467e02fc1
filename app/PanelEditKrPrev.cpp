#include "app/PanelEditKrPrev.h"

TPanelEditKrPrev::TPanelEditKrPrev(TDataSource* source, QWidget* parent)
    : TPaperFormEdit(paperforms::TOrderKind::KrPrev, source, parent) {
    SetName(QStringLiteral("PanelEditKrPrev"));
}
