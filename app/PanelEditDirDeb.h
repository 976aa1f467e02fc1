#pragma once
// The edit form of the direct debit on the picture of its paper form.
#include "app/PaperFormEdit.h"

class TPanelEditDirDeb : public TPaperFormEdit {
    Q_OBJECT
public:
    explicit TPanelEditDirDeb(TDataSource* source, QWidget* parent = nullptr);
    QString ClassName() const override { return QStringLiteral("TPanelEditDirDeb"); }
};
