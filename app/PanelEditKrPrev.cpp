#include "app/PanelEditKrPrev.h"

TPanelEditKrPrev::TPanelEditKrPrev(TDataSource* source, QWidget* parent)
    : TPaperFormEdit(paperforms::TOrderKind::KrPrevData, source, parent) {
    SetName(QStringLiteral("PanelEditKrPrev"));
}
