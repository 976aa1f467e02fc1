#pragma once
// The edit form of the budget payment order on the picture of its paper form.
#include "app/PaperFormEdit.h"

class TPanelEdit : public TPaperFormEdit {
    Q_OBJECT
public:
    explicit TPanelEdit(TDataSource* source, QWidget* parent = nullptr);
    QString ClassName() const override { return QStringLiteral("TPanelEdit"); }
};
