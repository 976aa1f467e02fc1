#pragma once
// A status bar that follows a data source: panel 0 shows how many records the dataset has,
// panel 1 which record is current, or that a record is being edited or added. It hooks the data
// source's OnDataChange, keeping the handler that was there and calling it first.
#include <QString>
#include <functional>

#include "platform/db/DataSource.h"
#include "platform/ui/StatusBar.h"

class TUStatusBarSec : public TStatusBar {
    Q_OBJECT
public:
    enum TOperation { opInsert, opRemove };

    // Two panels of 125 pixels, the default texts, no data source.
    explicit TUStatusBarSec(QWidget* parent = nullptr);
    // The followed data source gets back the handler it had before (or none).
    ~TUStatusBarSec() override;

    TDataSource* DataSource() const { return FDataSource; }
    // Gives the previous source back exactly the handler it had, hooks the new one (keeping its
    // own handler to call first) and updates the panels. Assigning the followed source again
    // does nothing.
    void SetDataSource(TDataSource* source);

    QString RecordCountText() const { return FRecordCountText; }
    void SetRecordCountText(const QString& text) { FRecordCountText = text; }
    QString RecordCurrentText() const { return FRecordCurrentText; }
    void SetRecordCurrentText(const QString& text) { FRecordCurrentText = text; }

    // A component is being inserted or removed. When the followed data source is removed the
    // reference is dropped: nothing is restored on it and the panels are not updated. The status
    // bar calls this itself when the followed data source is destroyed (it follows the source
    // with a data link, which the source detaches in its destructor); an owner that is about to
    // free a data source may call it first.
    void Notification(TDataSource* component, TOperation operation);

    // Sets both panels from the followed dataset: empty when there is none or it is closed.
    void UpdatePanels();

private:
    // Hears the followed data source detaching its links, which it does only when destroyed.
    class TSourceLink : public TDataLink {
    public:
        explicit TSourceLink(TUStatusBarSec& bar) : FBar(bar) {}

    protected:
        void ActiveChanged() override;

    private:
        TUStatusBarSec& FBar;
    };

    void DataChange(TDataSource* sender, TField* field);
    void SetPanelText(int index, const QString& text);

    TDataSource* FDataSource = nullptr;
    // The handler the followed data source had before it was hooked.
    std::function<void(TDataSource*, TField*)> FOldDataChange;
    QString FRecordCountText;
    QString FRecordCurrentText;
    TSourceLink FLink;
};
