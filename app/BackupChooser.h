#pragma once
// „Възстановяване от резервно копие“: the copies of the order file, newest first, to pick one.
#include <QString>
#include <vector>

#include "platform/db/Backup.h"
#include "platform/ui/Form.h"

class QListWidget;
class QPushButton;

class TBackupChooser : public TForm {
    Q_OBJECT
public:
    TBackupChooser(const std::vector<backup::TCopy>& copies, QWidget* parent = nullptr);
    QString ClassName() const override { return QStringLiteral("TBackupChooser"); }

    QListWidget* List = nullptr;
    QPushButton* BtnRestore = nullptr;
    QPushButton* BtnCancel = nullptr;
    // The copy chosen, empty when none is.
    QString ChosenFile() const;

private:
    std::vector<backup::TCopy> FCopies; // in the list's order
};
