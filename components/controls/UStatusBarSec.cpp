#include "components/controls/UStatusBarSec.h"

#include <QPointer>

#include "platform/db/DataSet.h"

TUStatusBarSec::TUStatusBarSec(QWidget* parent)
    : TStatusBar(parent), FRecordCountText(QStringLiteral("Брой записи:")),
      FRecordCurrentText(QStringLiteral("Текущ запис:")), FLink(*this) {
    AddPanel()->SetWidth(125);
    AddPanel()->SetWidth(125);
}

TUStatusBarSec::~TUStatusBarSec() {
    if (FDataSource)
        FDataSource->OnDataChange = std::move(FOldDataChange);
    FOldDataChange = nullptr;
    FDataSource = nullptr;
    FLink.SetDataSource(nullptr);
}

void TUStatusBarSec::SetDataSource(TDataSource* source) {
    // 1. The followed source again: nothing to do.
    if (source == FDataSource)
        return;
    // 2. The old source gets back its own handler, or none.
    if (FDataSource)
        FDataSource->OnDataChange = std::move(FOldDataChange);
    FOldDataChange = nullptr;
    // 3. Follow the new one.
    FDataSource = source;
    FLink.SetDataSource(source);
    // 4. Remember its handler and put ours in its place. The handler checks that the bar still
    // lives and still follows that source, since a dropped source keeps it.
    if (source) {
        FOldDataChange = std::move(source->OnDataChange);
        source->OnDataChange = [bar = QPointer<TUStatusBarSec>(this), source](TDataSource* sender,
                                                                              TField* field) {
            if (bar && bar->FDataSource == source)
                bar->DataChange(sender, field);
        };
    }
    // 5.
    UpdatePanels();
}

void TUStatusBarSec::Notification(TDataSource* component, TOperation operation) {
    if (operation != opRemove || component == nullptr || component != FDataSource)
        return;
    FDataSource = nullptr;
    FOldDataChange = nullptr;
    FLink.SetDataSource(nullptr);
}

void TUStatusBarSec::DataChange(TDataSource* sender, TField* field) {
    if (FOldDataChange)
        FOldDataChange(sender, field);
    UpdatePanels();
}

void TUStatusBarSec::UpdatePanels() {
    TDataSet* dataSet = FDataSource ? FDataSource->DataSet() : nullptr;
    // 1. Nothing to show.
    if (!dataSet || !dataSet->Active()) {
        SetPanelText(0, QString());
        SetPanelText(1, QString());
        return;
    }
    // 2. The count, only while browsing; while editing or inserting panel 0 keeps its text.
    const TDataSetState state = dataSet->State();
    if (state != TDataSetState::dsEdit && state != TDataSetState::dsInsert)
        SetPanelText(0, FRecordCountText + ' ' + QString::number(dataSet->RecordCount()));
    // 3. The current record.
    QString current;
    if (dataSet->Filtered())
        current = QString();
    else if (state == TDataSetState::dsEdit)
        current = FRecordCurrentText + ' ' + QString::number(dataSet->RecNo()) +
                  QStringLiteral(" - редакция");
    else if (state == TDataSetState::dsInsert)
        current = QStringLiteral("Добавяне на елемент");
    else if (dataSet->RecordCount() != 0)
        current = FRecordCurrentText + ' ' + QString::number(dataSet->RecNo());
    SetPanelText(1, current);
}

void TUStatusBarSec::SetPanelText(int index, const QString& text) {
    if (TStatusPanel* panel = Panel(index))
        panel->SetText(text);
}

void TUStatusBarSec::TSourceLink::ActiveChanged() {
    // Only the source's destructor detaches a link that the bar has not let go of.
    if (!DataSource() && FBar.FDataSource)
        FBar.Notification(FBar.FDataSource, opRemove);
}
