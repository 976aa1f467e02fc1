// TKelDBGrid: handing the list, or a copy of its marked rows or block, to the reports library.
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "components/grid/KelDBGrid.h"
#include "platform/base/Error.h"
#include "platform/db/BookmarkList.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/os/AppFolder.h"
#include "platform/os/DynamicLibrary.h"
#include "platform/ui/Guards.h"

namespace {

// A working folder made for one call: what was in it before the call stays, everything the call
// added is deleted afterwards, and the folder itself goes when it is then empty.
class TWorkFolder {
public:
    explicit TWorkFolder(QString path) : FPath(std::move(path)) {
        const QDir dir(FPath);
        if (dir.exists())
            for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
                FBefore.insert(name);
    }
    const QString& Path() const { return FPath; }
    void Make() const { QDir().mkpath(FPath); }
    // Deletes the files that came during the call, then the folder when it is empty; failures
    // are silent.
    void Clear() const {
        QDir dir(FPath);
        if (FPath.isEmpty() || !dir.exists())
            return;
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (!FBefore.contains(name))
                dir.remove(name);
        QDir().rmdir(FPath);
    }

private:
    QString FPath;
    QSet<QString> FBefore;
};

// Calls AfterSendToSpr when it goes, after the other guards have restored the grid.
class TAfterSendGuard {
public:
    explicit TAfterSendGuard(TKelDBGrid& grid) : FGrid(grid) {}
    ~TAfterSendGuard() {
        if (FGrid.AfterSendToSpr)
            FGrid.AfterSendToSpr(&FGrid);
    }
    TAfterSendGuard(const TAfterSendGuard&) = delete;
    TAfterSendGuard& operator=(const TAfterSendGuard&) = delete;

private:
    TKelDBGrid& FGrid;
};

// Clears the report flag of the row buffer's fill on every path.
class TForReportGuard {
public:
    explicit TForReportGuard(TKelDBGrid& grid) : FGrid(grid) { FGrid.SetForReport(true); }
    ~TForReportGuard() { FGrid.SetForReport(false); }
    TForReportGuard(const TForReportGuard&) = delete;
    TForReportGuard& operator=(const TForReportGuard&) = delete;

private:
    TKelDBGrid& FGrid;
};

} // namespace

void TKelDBGrid::SendReport(const QString& mode) {
    SelectedRows().Refresh();
    if (FBlockActive || SelectedRows().Count() > 0)
        SendSelectionToSpr(mode);
    else
        SendToSpr(DataSet(), mode);
}

void TKelDBGrid::SendSelectionToSpr(const QString& mode) {
    SelectedRows().Refresh();
    if (SelectedRows().Count() == 0 && !FBlockActive)
        return;
    bool filled = false;
    {
        TForReportGuard forReport(*this);
        filled = FillRowBuffer();
    }
    if (filled && FRowBuffer)
        SendToSpr(FRowBuffer.get(), mode);
}

void TKelDBGrid::SendToSpr(TDataSet* dataSet, const QString& mode) {
    // 9 runs as the guards go, in the reverse order of their making.
    TAfterSendGuard after(*this);
    if (BeforeSendToSpr) // 1
        BeforeSendToSpr(this);
    TCursorGuard cursor; // 2
    TDisableControlsGuard<TDataSet> controls(DataSet());
    std::optional<TBookmarkGuard> back;
    if (DataSet() && DataSet()->Active())
        back.emplace(*DataSet());

    QString dir = ApplicationFolder(); // 3
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    const TWorkFolder reports(dir + QStringLiteral("/Krestal"));
    const TWorkFolder temp(dir + QStringLiteral("/Krestal/temp"));
    reports.Make();
    temp.Make();

    TDynamicLibrary library; // 4
    if (!library.Attach(ReportLibraryName) && !library.Load(ReportLibraryName))
        throw EError(QStringLiteral("Библиотеката \"%1\" не е намерена!")
                         .arg(QFileInfo(ReportLibraryName).fileName()));
    auto entry = library.Function<TPotrebitelskiMerdol>(MerdolEntryPoint); // 5
    if (!entry)
        throw EError(QStringLiteral("DLL Функцията \"%1\" не е намерена!")
                         .arg(QString::fromLatin1(MerdolEntryPoint)));

    const QByteArray reportFolder = QFile::encodeName(reports.Path()); // 6
    const QByteArray tempFolder = QFile::encodeName(temp.Path());
    // The five parameters every call carries, then what the heading and the columns need.
    const TMasVar parameters({{"txt", "Tarniks", true},
                              {"emptyspr", "", false},
                              {mode.toStdString(), "", false},
                              {"TopText", TopText.toStdString(), true},
                              {"DownText", DownText.toStdString(), true},
                              {"Title", ReportTitle.toStdString(), true},
                              {"Filter", ReportFilterText().toStdString(), true},
                              {"Rows", ReportRowsText(dataSet).toStdString(), true},
                              {"Fields", ReportFieldNames(dataSet).join(',').toStdString(), true},
                              {"KeyField", ReportKeyField.toStdString(), true},
                              {"CurrencyField", ReportCurrencyField.toStdString(), true}});
    std::int32_t one = 1;
    entry(false, reportFolder.constData(), tempFolder.constData(), ".", 0, dataSet, 1, &one,
          "TARNIKS", "Operator", 36535.0, 36666.0, 0, parameters.Data());

    library.Unload(); // 7: a library loaded elsewhere stays loaded
    temp.Clear();     // 8
    reports.Clear();
}

QString TKelDBGrid::ReportRowsText(const TDataSet* dataSet) const {
    if (!dataSet || dataSet != FRowBuffer.get())
        return QStringLiteral("всички");
    if (FBlockActive)
        return QStringLiteral("блок, редове %1–%2").arg(FBlockTop).arg(FBlockBottom);
    const int count = FRowBuffer->RecordCount();
    return count == 1 ? QStringLiteral("1 маркиран") : QStringLiteral("%1 маркирани").arg(count);
}

QString TKelDBGrid::ReportFilterText() {
    QString filter;
    if (OnGetReportFilter)
        OnGetReportFilter(this, filter);
    const TDataSet* dataSet = DataSet();
    if (!FFilterText.isEmpty() && dataSet && dataSet->Filtered()) {
        const QString quick = QStringLiteral("„%1“").arg(FFilterText);
        filter = filter.isEmpty() ? quick : filter + QStringLiteral(", ") + quick;
    }
    return filter;
}

QStringList TKelDBGrid::ReportFieldNames(const TDataSet* dataSet) const {
    QStringList names;
    if (dataSet && dataSet == FRowBuffer.get() && FBlockActive) {
        for (const auto& field : FRowBuffer->Fields())
            if (field->Visible())
                names << field->FieldName();
        return names;
    }
    for (int i = 0; i < Columns().Count(); ++i) {
        const TColumn* column = Columns()[i];
        if (column->Visible() && column->Field())
            names << column->Field()->FieldName();
    }
    return names;
}
