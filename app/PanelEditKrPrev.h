#pragma once
// The edit form of the credit transfer on the picture of its paper form.
#include "app/PaperFormEdit.h"

class TPanelEditKrPrev : public TPaperFormEdit {
    Q_OBJECT
public:
    explicit TPanelEditKrPrev(TDataSource* source, QWidget* parent = nullptr);
    QString ClassName() const override { return QStringLiteral("TPanelEditKrPrev"); }
};
