#include "platform/db/DataSource.h"

#include <algorithm>

#include "platform/db/DataSet.h"

TDataLink::~TDataLink() {
    SetDataSource(nullptr);
}

void TDataLink::SetDataSource(TDataSource* source) {
    if (FDataSource == source)
        return;
    if (FDataSource)
        FDataSource->RemoveLink(this);
    FDataSource = source;
    if (FDataSource)
        FDataSource->AddLink(this);
    const bool active = Active();
    FActive = active;
    FEditing = active && (DataSet()->State() == TDataSetState::dsEdit ||
                          DataSet()->State() == TDataSetState::dsInsert);
    ActiveChanged();
}

TDataSet* TDataLink::DataSet() const {
    return FDataSource ? FDataSource->DataSet() : nullptr;
}

bool TDataLink::Active() const {
    return DataSet() && DataSet()->Active();
}

void TDataLink::DataEvent(TDataEvent event, TField* field, int distance) {
    switch (event) {
    case TDataEvent::deUpdateState: {
        const bool active = Active();
        if (active != FActive) {
            FActive = active;
            ActiveChanged();
        }
        const bool editing = active && (DataSet()->State() == TDataSetState::dsEdit ||
                                        DataSet()->State() == TDataSetState::dsInsert);
        if (editing != FEditing) {
            FEditing = editing;
            EditingChanged();
        }
        break;
    }
    case TDataEvent::deFieldChange:
    case TDataEvent::deRecordChange:
        if (FActive)
            RecordChanged(field);
        break;
    case TDataEvent::deDataSetChange:
        if (FActive)
            DataSetChanged();
        break;
    case TDataEvent::deDataSetScroll:
        if (FActive)
            DataSetScrolled(distance);
        break;
    case TDataEvent::deLayoutChange:
        if (FActive)
            LayoutChanged();
        break;
    case TDataEvent::deUpdateRecord:
        if (FActive)
            UpdateData();
        break;
    }
}

TDataSource::~TDataSource() {
    SetDataSet(nullptr);
    for (TDataLink* link : std::vector<TDataLink*>(FLinks))
        link->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
    if (FDataSet == dataSet)
        return;
    if (FDataSet) {
        auto& list = FDataSet->FDataSources;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    FDataSet = dataSet;
    if (FDataSet)
        FDataSet->FDataSources.push_back(this);
    DataEvent(TDataEvent::deUpdateState, nullptr, 0);
    DataEvent(TDataEvent::deDataSetChange, nullptr, 0);
}

void TDataSource::AddLink(TDataLink* link) {
    FLinks.push_back(link);
}

void TDataSource::RemoveLink(TDataLink* link) {
    FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), link), FLinks.end());
}

void TDataSource::DataEvent(TDataEvent event, TField* field, int distance) {
    for (TDataLink* link : std::vector<TDataLink*>(FLinks))
        if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end())
            link->DataEvent(event, field, distance);
    switch (event) {
    case TDataEvent::deUpdateState:
        if (OnStateChange)
            OnStateChange(this);
        break;
    case TDataEvent::deFieldChange:
    case TDataEvent::deRecordChange:
        if (OnDataChange)
            OnDataChange(this, field);
        break;
    case TDataEvent::deDataSetChange:
    case TDataEvent::deDataSetScroll:
    case TDataEvent::deLayoutChange:
        if (OnDataChange)
            OnDataChange(this, nullptr);
        break;
    case TDataEvent::deUpdateRecord:
        if (OnUpdateData)
            OnUpdateData(this);
        break;
    }
}
