// The main window with the orders on a PostgreSQL server: other operators' changes refresh the
// lists (keeping the current row and the marks), a save over another operator's change is told,
// and a connection that goes away is made again when the server is back.
#include <QApplication>
#include <cstdio>

#include "app/Main.h"
#include "app/ServerDatabase.h"
#include "app/ServerWatch.h"
#include "components/grid/KelDBGrid.h"
#include "platform/db/BookmarkList.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Field.h"
#include "platform/ui/Guards.h"

void TMain::WatchServer() {
    if (!Database1.IsServer())
        return;
    if (!FServerWatch) {
        FServerWatch = std::make_unique<TServerWatch>(Database1, this);
        FServerWatch->Busy = [this] {
            if (QApplication::activeModalWidget() || QApplication::overrideCursor())
                return true;
            for (const TPage& page : FPages)
                if (page.List->ControlsDisabled() || page.List->State() != TDataSetState::dsBrowse)
                    return true;
            return false;
        };
        FServerWatch->OnChanged = [this](const QSet<QString>& tables) {
            RefreshChangedLists(tables);
        };
        FServerWatch->OnLost = [this](const QString& message) {
            std::fprintf(stderr, "zorel: %s\n", message.toLocal8Bit().constData());
            ShowNotice(message);
        };
        FServerWatch->OnBack = [this] {
            ShowNotice(QStringLiteral("Връзката със сървъра %1 е възстановена.")
                           .arg(Database1.ServerName()));
            OpenLists(true);
        };
    }
    FServerWatch->Start();
}

void TMain::RefreshChangedLists(const QSet<QString>& tables) {
    for (TPage& page : FPages)
        if (tables.contains(QString::fromLatin1(OrderTableName(page.Kind)).toLower()))
            Guarded([&] { RefreshKeepingMarks(page); });
}

void TMain::RefreshKeepingMarks(TPage& page) {
    TQuery& list = *page.List;
    if (!list.Active() || list.State() != TDataSetState::dsBrowse)
        return;
    TBookmarkList& marks = page.Grid->SelectedRows();
    std::vector<qint64> marked;
    if (marks.Count() > 0) {
        TDisableControlsGuard<TQuery> quiet(list);
        TBookmarkGuard back(list);
        for (int i = 0; i < marks.Count(); ++i) {
            if (!list.BookmarkValid(marks.Items(i)))
                continue;
            list.GotoBookmark(marks.Items(i));
            marked.push_back(list.FieldByName(QStringLiteral("ID"))->AsInteger());
        }
    }
    const int current = CurrentID(list);
    Refresh(page, true, current);
    if (marked.empty())
        return;
    TDisableControlsGuard<TQuery> quiet(list);
    for (const qint64 id : marked)
        if (list.Locate(QStringLiteral("ID"), id))
            marks.Insert(list.GetBookmark());
    if (current != 0)
        list.Locate(QStringLiteral("ID"), current);
}

void TMain::StoreGuarded(TTable& table, const std::function<void()>& store) {
    try {
        store();
    } catch (const EDatabaseConflict& conflict) {
        throw EDatabaseError(ConflictMessage(conflict, table));
    } catch (const EDatabaseConnectionLost&) {
        if (FServerWatch)
            FServerWatch->Lost();
        throw;
    }
}
