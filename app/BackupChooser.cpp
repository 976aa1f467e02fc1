#include "app/BackupChooser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

TBackupChooser::TBackupChooser(const std::vector<backup::TCopy>& copies, QWidget* parent)
    : TForm(parent), FCopies(copies.rbegin(), copies.rend()) {
    SetName(QStringLiteral("BackupChooser"));
    SetCaption(QStringLiteral("Възстановяване от резервно копие"));
    SetPosition(poOwnerFormCenter);
    resize(560, 340);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(
        QStringLiteral("Изберете копие. Текущите нареждания първо се копират в папката с "
                       "резервните копия."),
        this);
    label->setWordWrap(true);
    layout->addWidget(label);
    List = new QListWidget(this);
    List->setObjectName(QStringLiteral("List"));
    List->setAccessibleName(QStringLiteral("Резервни копия"));
    for (const backup::TCopy& copy : FCopies)
        List->addItem(QStringLiteral("%1   %2   %3 KB")
                          .arg(copy.Made.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
                               copy.Kind == backup::TKind::Daily
                                   ? QStringLiteral("при стартиране")
                                   : QStringLiteral("преди %1").arg(copy.Operation))
                          .arg(std::max<qint64>(1, copy.Size / 1024)));
    if (List->count() > 0)
        List->setCurrentRow(0);
    layout->addWidget(List, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnRestore = new QPushButton(QStringLiteral("Възстановяване"), this);
    BtnCancel = new QPushButton(QStringLiteral("Отказ"), this);
    BtnRestore->setEnabled(List->count() > 0);
    BtnRestore->setDefault(true);
    buttons->addWidget(BtnRestore);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    connect(BtnRestore, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(List, &QListWidget::itemDoubleClicked, this, [this] { SetModalResult(mrOk); });
}

QString TBackupChooser::ChosenFile() const {
    const int row = List->currentRow();
    return row >= 0 && row < int(FCopies.size()) ? FCopies[std::size_t(row)].FilePath : QString();
}
