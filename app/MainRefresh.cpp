// The lists of the main window: where line from the filter bar, sort line, reopening and the
// return to the row that was current.
#include <QCheckBox>

#include "app/Main.h"
#include "components/grid/KelDBGrid.h"
#include "components/lookup/KelEdit.h"
#include "platform/ui/DatePicker.h"

namespace {

// The where line of the filter bar and the parameters it binds.
struct TWhere {
    QString Line;
    TParams Params;
};

TWhere BuildWhere(bool byRecipient, const QString& recipient, bool fromDate, const QDate& from,
                  bool toDate, const QDate& to) {
    TWhere where;
    QStringList conditions;
    if (byRecipient) {
        // A blank recipient is stored as Null: an empty text finds the orders without one.
        conditions << QStringLiteral("(IFNULL(F4, '') = :Pol)");
        where.Params.emplace_back(QStringLiteral("Pol"));
        where.Params.back().SetAsString(recipient);
    }
    if (fromDate) {
        conditions << QStringLiteral("(F3 >= :Ot)");
        where.Params.emplace_back(QStringLiteral("Ot"));
        where.Params.back().SetAsDate(from);
    }
    if (toDate) {
        conditions << QStringLiteral("(F3 <= :Do)");
        where.Params.emplace_back(QStringLiteral("Do"));
        where.Params.back().SetAsDate(to);
    }
    if (!conditions.isEmpty())
        where.Line = QStringLiteral("where ") + conditions.join(QStringLiteral(" and "));
    return where;
}

} // namespace

QString TMain::ReportFilterText() const {
    QStringList parts;
    if (CheckBoxPol->isChecked())
        parts << QStringLiteral("получател „%1“").arg(KelEditPol->Text());
    const QString day = QStringLiteral("dd.MM.yyyy");
    if (CheckBoxOt->isChecked())
        parts << QStringLiteral("от дата %1").arg(DateTimePicker1->Date().toString(day));
    if (CheckBoxDo->isChecked())
        parts << QStringLiteral("до дата %1").arg(DateTimePicker2->Date().toString(day));
    return parts.join(QStringLiteral(", "));
}

void TMain::RefreshPlNarData(bool Force, int LocateID) {
    Refresh(FPages[0], Force, LocateID);
}
void TMain::RefreshKrPrevData(bool Force, int LocateID) {
    Refresh(FPages[1], Force, LocateID);
}
void TMain::RefreshDirDebData(bool Force, int LocateID) {
    Refresh(FPages[2], Force, LocateID);
}

void TMain::Refresh(TPage& page, bool force, int locateID) {
    std::exception_ptr failure;
    RefreshBeside(page, force, locateID, true,
                  [&failure](std::exception_ptr error) { failure = error; });
    page.List->FinishRead();
    if (failure)
        std::rethrow_exception(failure);
}

void TMain::RefreshBeside(TPage& page, bool force, int locateID, bool recipients, TThen then) {
    TQuery& list = *page.List;
    list.FinishRead();
    // 1. The where line from the filter state.
    const TWhere where =
        BuildWhere(CheckBoxPol->isChecked(), KelEditPol->Text(), CheckBoxOt->isChecked(),
                   DateTimePicker1->Date(), CheckBoxDo->isChecked(), DateTimePicker2->Date());
    // 2. Nothing to do when the list is open with the same lines and values.
    if (!force && list.Active() && list.SQL.value(1) == where.Line &&
        list.Params() == where.Params && list.SQL.value(2) == *page.Sort) {
        if (then)
            then(nullptr);
        return;
    }
    // 3. A new order of the same rows sorts what the list has; anything else reopens it. The
    // rest follows when the rows are there.
    const auto finish = [this, &page, then](const std::function<void()>& rest) {
        return [this, &page, then, rest](std::exception_ptr error) {
            if (!error) {
                try {
                    rest();
                } catch (...) {
                    error = std::current_exception();
                }
            }
            ReleaseInput();
            if (then)
                then(error);
            else
                Report(error);
        };
    };
    if (!force && list.Active() && list.SQL.value(1) == where.Line &&
        list.Params() == where.Params && list.SQL.size() == 3 &&
        list.ReorderBeside(*page.Sort, finish([this, recipients] {
            if (recipients)
                ReloadRecipientsBeside({});
        })))
        return;
    list.Close();
    list.SQL = QStringList{list.SQL.value(0), where.Line, *page.Sort};
    list.Params() = where.Params;
    list.OpenBeside(finish([this, &page, locateID, recipients, filtered = !where.Line.isEmpty()] {
        FinishRefresh(page, locateID, recipients, filtered);
    }));
}

void TMain::FinishRefresh(TPage& page, int locateID, bool recipients, bool filtered) {
    // 4. Back to the row by its ID.
    if (locateID != 0)
        page.List->Locate(QStringLiteral("ID"), locateID);
    // 5. The recipient list as the tables are now (unless the lists' order reads it after them).
    if (recipients)
        ReloadRecipientsBeside({});
    // 6. An empty table says how to begin.
    UpdateEmptyHint(page, filtered);
}

void TMain::Report(std::exception_ptr error) {
    if (error)
        Guarded([&error] { std::rethrow_exception(error); });
}

void TMain::UpdateEmptyHint(TPage& page, bool filtered) {
    bool noOrders = page.List->Active() && page.List->IsEmpty();
    if (noOrders && filtered) {
        // Under a filter the list can be empty while the table is not.
        TQuery first;
        first.Database = &Database1;
        first.SQL = QStringList{QStringLiteral("select min(ID) as First from ") +
                                QString::fromLatin1(OrderTableName(page.Kind))};
        first.Open();
        noOrders = first.FieldByName(QStringLiteral("First"))->IsNull();
    }
    page.Grid->SetEmptyHint(noOrders ? QString::fromUtf8(EmptyListHint) : QString());
}

void TMain::ReloadRecipientsBeside(TThen then) {
    const TDatabase::TChangeStamp stamp = Database1.ChangeStamp();
    // Read (or being read) as the tables are now: nothing to do.
    if (FRecipientsStamp == stamp && (qryPol.ReadPending() || qryPol.Active())) {
        if (then)
            then(nullptr);
        return;
    }
    FRecipientsStamp = stamp;
    qryPol.Close();
    qryPol.SQL = RecipientListSql(Database1);
    qryPol.OpenBeside([this, then](std::exception_ptr error) {
        if (error)
            FRecipientsStamp.reset();
        if (then)
            then(error);
        else
            Report(error);
    });
}

void TMain::RefreshAll() {
    OpenListsInOrder(false);
}

void TMain::CheckBoxPolClick() {
    KelEditPol->SetEnabled(CheckBoxPol->isChecked());
    RefreshAll();
}

void TMain::CheckBoxOtClick() {
    DateTimePicker1->setEnabled(CheckBoxOt->isChecked());
    RefreshAll();
}

void TMain::CheckBoxDoClick() {
    DateTimePicker2->setEnabled(CheckBoxDo->isChecked());
    RefreshAll();
}

void TMain::DateTimePickerChange() {
    RefreshAll();
}

void TMain::KelEditPolChoise(TDataSet& dataSet) {
    KelEditPol->SetText(dataSet.FieldByName(QStringLiteral("F4"))->AsString());
    RefreshAll();
}

void TMain::KelEditPolEditKeyDown(WORD& key, TShiftState) {
    if (key == VK_DELETE) {
        KelEditPol->SetText(QString());
        RefreshAll();
    }
}

void TMain::KelDBGrid1Sort(TColumn* column, TColumn* oldSortColumn, TKelDBSortDest& sortDest) {
    SortPage(FPages[0], column, oldSortColumn, sortDest);
}

void TMain::KelDBGrid2Sort(TColumn* column, TColumn* oldSortColumn, TKelDBSortDest& sortDest) {
    SortPage(FPages[1], column, oldSortColumn, sortDest);
}

void TMain::KelDBGrid3Sort(TColumn* column, TColumn* oldSortColumn, TKelDBSortDest& sortDest) {
    SortPage(FPages[2], column, oldSortColumn, sortDest);
}

void TMain::SortPage(TPage& page, TColumn* column, TColumn* oldSortColumn,
                     TKelDBSortDest& sortDest) {
    const QString order = QStringLiteral("order by ") + column->FieldName;
    if (column != oldSortColumn || sortDest == 0 || sortDest == 2) {
        *page.Sort = order;
        RefreshBeside(page, false, CurrentID(*page.List), true, {});
        sortDest = TKelDBSortDest(1);
    } else if (sortDest == 1) {
        *page.Sort = order + QStringLiteral(" desc");
        RefreshBeside(page, false, CurrentID(*page.List), true, {});
        sortDest = TKelDBSortDest(2);
    }
}
