// The search bar's searches: in the current column, in all visible columns, in the titles.
#include <QApplication>
#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "components/search/FNAnimateU.h"
#include "components/search/FindFirstNextAdv.h"
#include "components/search/SearchMatch.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Formats.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guards.h"

namespace {

// Pending messages are processed at most this often during a search, so that a long search
// keeps most of its speed and the progress window still answers at once.
constexpr qint64 ProcessIntervalMs = 10;

bool Forward(TFindDirection direction) {
    return direction == fdFirst || direction == fdNext;
}

// Shows the progress window for as long as it lives, when the bar shows one; while it is shown
// the bar's buttons and edit box are disabled, so that no second search starts from the
// messages processed.
class TProgressGuard {
public:
    TProgressGuard(TFindFirstNextAdv& bar, void (TFindFirstNextAdv::*show)(),
                   void (TFindFirstNextAdv::*hide)())
        : FBar(bar), FHide(hide) {
        (FBar.*show)();
    }
    ~TProgressGuard() { (FBar.*FHide)(); }
    TProgressGuard(const TProgressGuard&) = delete;
    TProgressGuard& operator=(const TProgressGuard&) = delete;

private:
    TFindFirstNextAdv& FBar;
    void (TFindFirstNextAdv::*FHide)();
};

// Marks the bar as searching its grid for as long as it lives.
class TSearchingGuard {
public:
    TSearchingGuard(bool& searching, QPointer<TDBGrid>& running, TDBGrid* grid)
        : FSearching(searching), FRunning(running) {
        FSearching = true;
        FRunning = grid;
    }
    ~TSearchingGuard() {
        FSearching = false;
        FRunning = nullptr;
    }
    TSearchingGuard(const TSearchingGuard&) = delete;
    TSearchingGuard& operator=(const TSearchingGuard&) = delete;

private:
    bool& FSearching;
    QPointer<TDBGrid>& FRunning;
};

} // namespace

// ---- texts -----------------------------------------------------------------------------------

namespace {

// Upper-casing by the Unicode tables: the program's Bulgarian locale has no casing rules of its
// own, and the tables are many times faster than the locale's ICU upper-casing.
QString UpperCase(const QString& text) {
    return text.toUpper();
}

} // namespace

QString TFindFirstNextAdv::PrepareSearchText() {
    QString text = FSearchEdit->text();
    if (!FCaseSensitive)
        text = UpperCase(text);
    FSearchText = text.trimmed();
    return FSearchText;
}

int TFindFirstNextAdv::CellDecimals(const TField* field) {
    if (field->DataType() != TFieldType::ftFloat)
        return -1;
    const QString format = field->DisplayFormat();
    const qsizetype point = format.indexOf('.');
    return !format.isEmpty() && point >= 0 ? int(format.size() - point - 1) : -1;
}

QString TFindFirstNextAdv::ValueText(TFieldType type, int decimals, const QVariant& value) {
    if (value.isNull())
        return QString();
    if (type == TFieldType::ftFloat) {
        if (decimals >= 0)
            return QString::number(value.toDouble(), 'f', decimals);
        return dbformat::GeneralFloat(value.toDouble());
    }
    return TField::TextOf(type, value);
}

QString TFindFirstNextAdv::CellText(const TField* field) {
    if (!field)
        return QString();
    return ValueText(field->DataType(), CellDecimals(field), field->Value());
}

QString TFindFirstNextAdv::CellText(const QString& fieldName) const {
    TDBGrid* grid = FGrid ? FGrid.data() : FDbGrid.data();
    TDataSet* dataSet = grid ? grid->DataSet() : nullptr;
    return dataSet ? CellText(dataSet->FieldByName(fieldName)) : QString();
}

bool TFindFirstNextAdv::Matches(QString candidate) const {
    return Matches(candidate, FSearchText, FStringKindFind, FCaseSensitive);
}

bool TFindFirstNextAdv::Matches(QString candidate, const QString& searchText,
                                TStringKindFind method, bool caseSensitive) {
    if (!caseSensitive)
        candidate = UpperCase(candidate);
    candidate = candidate.trimmed();
    switch (method) {
    case skfContain:
        return candidate.contains(searchText);
    case skfWhole:
        return candidate == searchText;
    case skfBegin:
        return candidate.startsWith(searchText);
    case skfFinish: {
        const qsizetype at = candidate.indexOf(searchText);
        return at >= 0 && at + searchText.size() == candidate.size();
    }
    }
    return false;
}

QString TFindFirstNextAdv::NotFoundText(TFindDirection direction) const {
    QString title;
    if (TDBGrid* grid = FGrid ? FGrid.data() : FDbGrid.data()) {
        const int index = grid->SelectedIndex();
        if (index >= 0 && index < grid->Columns().Count())
            title = grid->Columns()[index]->TitleCaption();
    }
    const bool whole = direction == fdFirst || direction == fdLast;
    const QString from = whole                 ? QString()
                         : direction == fdNext ? QStringLiteral(" от текущия запис напред")
                                               : QStringLiteral(" от текущия запис назад");
    switch (FKindFind) {
    case kfInCol:
        return QStringLiteral("Търсеният низ не бе открит в колоната [") + title + "]" + from + ".";
    case kfAll:
        return QStringLiteral("Търсеният низ не бе открит") + from + ".";
    case kfField:
        return QStringLiteral("Търсеният низ не бе открит в заглавията на колоните") +
               (whole                 ? QString()
                : direction == fdNext ? QStringLiteral(" от текущата колона напред")
                                      : QStringLiteral(" от текущата колона назад")) +
               ".";
    }
    return QString();
}

void TFindFirstNextAdv::ShowNotFound(TFindDirection direction) {
    MessageDlg(NotFoundText(direction), mtInformation, mbOK);
}

// ---- progress --------------------------------------------------------------------------------

void TFindFirstNextAdv::ShowProgress() {
    if (!FShowFindForm || !FProgressForm)
        return;
    for (QWidget* part : std::initializer_list<QWidget*>{FButtons[0], FButtons[1], FButtons[2],
                                                         FButtons[3], FSearchEdit})
        part->setEnabled(false);
    FProgressForm->show();
    FProgressForm->raise();
    FProgressForm->repaint();
    FLastProcessed = -ProcessIntervalMs;
}

void TFindFirstNextAdv::HideProgress() {
    if (!FShowFindForm || !FProgressForm)
        return;
    FProgressForm->hide();
    for (QWidget* part : std::initializer_list<QWidget*>{FButtons[0], FButtons[1], FButtons[2],
                                                         FButtons[3], FSearchEdit})
        part->setEnabled(true);
}

void TFindFirstNextAdv::ProcessMessages() {
    if (!FShowFindForm || !FProgressForm || !FProgressForm->isVisible())
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - FLastProcessed < ProcessIntervalMs)
        return;
    QApplication::processEvents();
    FLastProcessed = QDateTime::currentMSecsSinceEpoch();
    FColumnFields.clear(); // the columns may have changed meanwhile
}

bool TFindFirstNextAdv::Stopped(TDataSet* dataSet) const {
    return FInterrupted || !FGrid ||
           (dataSet && (FGrid->DataSet() != dataSet || !dataSet->Active()));
}

void TFindFirstNextAdv::ReturnTo(TDataSet* dataSet, const TBookmark& bookmark) {
    if (FGrid && FGrid->DataSet() == dataSet && dataSet->Active() &&
        dataSet->BookmarkValid(bookmark))
        dataSet->GotoBookmark(bookmark);
}

// ---- the searches ----------------------------------------------------------------------------

void TFindFirstNextAdv::Search(TFindDirection direction) {
    if (FSearching)
        return;
    if (OnSearch)
        OnSearch(this);
    switch (FKindFind) {
    case kfInCol:
        SearchInColumn(direction);
        break;
    case kfAll:
        SearchAllColumns(direction);
        break;
    case kfField:
        SearchTitles(direction);
        break;
    }
}

TDataSet* TFindFirstNextAdv::SearchableDataSet() const {
    TDataSet* dataSet = FGrid ? FGrid->DataSet() : nullptr;
    return dataSet && dataSet->Active() && dataSet->RecordCount() > 0 ? dataSet : nullptr;
}

void TFindFirstNextAdv::RunSearch(const std::function<void(const QPointer<TDBGrid>&)>& search,
                                  const std::function<void()>& finished) {
    if (!FDbGrid)
        return;
    const QPointer<TDBGrid> grid = FDbGrid;
    TSearchingGuard searching(FSearching, FGrid, grid);
    repaint();
    PrepareSearchText();
    FInterrupted = false;

    search(grid);
    if (grid)
        grid->setFocus();
    if (finished)
        finished();
}

bool TFindFirstNextAdv::CanScan(TDataSet* dataSet, const std::vector<TField*>& fields) const {
    // Lists whose records are all held are searched by the loop over the records.
    if (!dataSet->ScansBeside() || dataSet->State() != TDataSetState::dsBrowse ||
        dataSet->DisplayRowOfCurrent() < 0)
        return false;
    for (const TField* field : fields)
        if (field->DataSet() != dataSet || field->Calculated() || field->Lookup() ||
            field->FieldNo() < 0)
            return false;
    return true;
}

TBookmark TFindFirstNextAdv::ScanFor(TDataSet* dataSet, int from, int step,
                                     const std::vector<TField*>& fields) {
    // What the rows are compared with, copied: the scan may read them on other threads. Texts
    // and dates stored as text are compared once for a run of rows with the same stored text (as
    // an index gives them); texts as their bytes, a date once for each stored text in a part of
    // the scan.
    struct TCell {
        TFieldType Type;
        int Decimals;
    };
    struct TLastText {
        std::string Stored;
        bool Found = false;
        bool Known = false;
    };
    struct TTextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>()(text);
        }
    };
    using TDates = std::unordered_map<std::string, bool, TTextHash, std::equal_to<>>;
    // Each part on cache lines of its own: the parts are written side by side.
    struct alignas(64) TPart {
        std::u16string Buffer;
        std::vector<TDates> Dates;
        std::vector<TLastText> Last;
    };
    std::vector<TCell> cells;
    for (const TField* field : fields)
        cells.push_back({field->DataType(), CellDecimals(field)});
    auto parts = std::make_shared<std::vector<TPart>>(std::size_t(TDataSet::ScanParts()));
    for (TPart& part : *parts) {
        part.Dates.resize(cells.size());
        part.Last.resize(cells.size());
    }
    const TSearchMatch match(FSearchText, FStringKindFind, FCaseSensitive);
    const auto visit = [cells, parts, match](const TDataSet::TScanRow& row, int partIndex) {
        TPart& part = (*parts)[std::size_t(partIndex)];
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const TCell& cell = cells[i];
            std::string_view stored;
            const bool text = row.StoredText(int(i), stored);
            const bool textual =
                cell.Type == TFieldType::ftString || cell.Type == TFieldType::ftMemo;
            bool found;
            if (text && (textual || cell.Type == TFieldType::ftDate)) {
                TLastText& last = part.Last[i];
                if (!last.Known || last.Stored != stored) {
                    if (textual) {
                        last.Found = match.MatchesUtf8(stored, part.Buffer);
                    } else {
                        TDates& dates = part.Dates[i];
                        auto it = dates.find(stored);
                        if (it == dates.end())
                            it = dates
                                     .emplace(std::string(stored),
                                              match.Matches(ValueText(cell.Type, cell.Decimals,
                                                                      row.Value(int(i)))))
                                     .first;
                        last.Found = it->second;
                    }
                    last.Stored.assign(stored);
                    last.Known = true;
                }
                found = last.Found;
            } else {
                found = match.Matches(ValueText(cell.Type, cell.Decimals, row.Value(int(i))));
            }
            if (found)
                return true;
        }
        return false;
    };
    return dataSet->ScanRows(from, step, fields, visit, [this, dataSet] {
        ProcessMessages();
        return !Stopped(dataSet);
    });
}

void TFindFirstNextAdv::SearchInColumn(TFindDirection direction) {
    if (BeforeStartSearch)
        BeforeStartSearch(this);
    RunSearch([&](const QPointer<TDBGrid>& grid) { FindInColumn(grid, direction); },
              [this] {
                  if (AfterEndSearch)
                      AfterEndSearch(this);
              });
}

void TFindFirstNextAdv::FindInColumn(const QPointer<TDBGrid>& grid, TFindDirection direction) {
    TDataSet* dataSet = SearchableDataSet();
    TField* field = grid->SelectedField();
    if (dataSet && field && !FSearchText.isEmpty()) {
        field = dataSet->FieldByName(field->FieldName());
        const TBookmark start = dataSet->GetBookmark();
        const bool forward = Forward(direction);
        bool found = false;
        if (CanScan(dataSet, {field})) {
            const int current = dataSet->DisplayRowOfCurrent();
            const int from = direction == fdFirst  ? 0
                             : direction == fdLast ? dataSet->DisplayRowCount() - 1
                             : forward             ? current + 1
                                                   : current - 1;
            TDisableControlsGuard<TDataSet> controls(dataSet);
            TProgressGuard progress(*this, &TFindFirstNextAdv::ShowProgress,
                                    &TFindFirstNextAdv::HideProgress);
            const TBookmark hit = ScanFor(dataSet, from, forward ? 1 : -1, {field});
            if (!hit.IsNull() && !Stopped(dataSet) && dataSet->BookmarkValid(hit)) {
                dataSet->GotoBookmark(hit);
                found = true;
            }
        } else {
            TDisableControlsGuard<TDataSet> controls(dataSet);
            switch (direction) {
            case fdFirst:
                dataSet->First();
                break;
            case fdPrev:
                dataSet->Prior();
                break;
            case fdNext:
                dataSet->Next();
                break;
            case fdLast:
                dataSet->Last();
                break;
            }
            TProgressGuard progress(*this, &TFindFirstNextAdv::ShowProgress,
                                    &TFindFirstNextAdv::HideProgress);
            while (!(forward ? dataSet->Eof() : dataSet->Bof()) && !Stopped(dataSet)) {
                if (Matches(CellText(field))) {
                    found = true;
                    break;
                }
                forward ? dataSet->Next() : dataSet->Prior();
                ProcessMessages();
            }
        }
        if (!found) {
            const bool interrupted = Stopped(dataSet);
            ReturnTo(dataSet, start);
            if (!interrupted)
                ShowNotFound(direction);
        }
    }
}

bool TFindFirstNextAdv::ScanRow(int from, int step, TDataSet* dataSet) {
    const TDBGridColumns& columns = FGrid->Columns();
    if (FColumnFields.size() != std::size_t(columns.Count())) {
        // The field of each visible column, looked up by its FieldName once per layout.
        FColumnFields.assign(std::size_t(columns.Count()), nullptr);
        for (int i = 0; i < columns.Count(); ++i)
            if (columns[i]->Visible())
                FColumnFields[std::size_t(i)] = dataSet->FieldByName(columns[i]->FieldName);
    }
    for (int i = from; i >= 0 && i < columns.Count() && !Stopped(dataSet); i += step) {
        const TField* field = FColumnFields[std::size_t(i)];
        if (!field)
            continue;
        if (Matches(CellText(field))) {
            SelectColumn(i);
            return true;
        }
        ProcessMessages();
    }
    return false;
}

void TFindFirstNextAdv::SelectColumn(int index) {
    FGrid->SetSelectedIndex(index);
}

void TFindFirstNextAdv::SearchAllColumns(TFindDirection direction) {
    RunSearch([&](const QPointer<TDBGrid>& grid) { FindInAllColumns(grid, direction); });
}

void TFindFirstNextAdv::FindInAllColumns(const QPointer<TDBGrid>& grid, TFindDirection direction) {
    TDataSet* dataSet = SearchableDataSet();
    FColumnFields.clear();
    if (dataSet && !FSearchText.isEmpty()) {
        const TBookmark start = dataSet->GetBookmark();
        const int startIndex = grid->SelectedIndex();
        const int last = grid->Columns().Count() - 1;
        const bool forward = Forward(direction);
        bool found = false;
        {
            TDisableControlsGuard<TDataSet> controls(dataSet);
            // The hourglass, unless the progress window shows instead (its button stays ready).
            std::optional<TCursorGuard> hourglass;
            if (!FShowFindForm)
                hourglass.emplace();
            // Where the scan of whole rows starts: the first or last row, or the rest of the
            // current row and then the row after or before it.
            switch (direction) {
            case fdFirst:
                dataSet->First();
                break;
            case fdLast:
                dataSet->Last();
                break;
            case fdNext:
                found = ScanRow(startIndex + 1, 1, dataSet);
                if (!found)
                    dataSet->Next();
                break;
            case fdPrev:
                found = ScanRow(startIndex - 1, -1, dataSet);
                if (!found)
                    dataSet->Prior();
                break;
            }
            // The visible columns' fields, for a scan of the rows.
            std::vector<TField*> fields;
            for (int i = 0; i < grid->Columns().Count(); ++i)
                if (grid->Columns()[i]->Visible())
                    if (TField* field = dataSet->FieldByName(grid->Columns()[i]->FieldName))
                        fields.push_back(field);
            const bool scan = CanScan(dataSet, fields);
            if (!found && !Stopped(dataSet) && scan &&
                !(forward ? dataSet->Eof() : dataSet->Bof())) {
                TProgressGuard progress(*this, &TFindFirstNextAdv::ShowProgress,
                                        &TFindFirstNextAdv::HideProgress);
                const int from = dataSet->DisplayRowOfCurrent();
                const TBookmark hit = ScanFor(dataSet, from, forward ? 1 : -1, fields);
                if (!hit.IsNull() && !Stopped(dataSet) && dataSet->BookmarkValid(hit)) {
                    dataSet->GotoBookmark(hit);
                    found = forward ? ScanRow(0, 1, dataSet) : ScanRow(last, -1, dataSet);
                }
            }
            if (!found && !Stopped(dataSet) && !scan) {
                TProgressGuard progress(*this, &TFindFirstNextAdv::ShowProgress,
                                        &TFindFirstNextAdv::HideProgress);
                while (!(forward ? dataSet->Eof() : dataSet->Bof()) && !Stopped(dataSet)) {
                    if (forward ? ScanRow(0, 1, dataSet) : ScanRow(last, -1, dataSet)) {
                        found = true;
                        break;
                    }
                    forward ? dataSet->Next() : dataSet->Prior();
                }
            }
        }
        if (!found) {
            const bool interrupted = Stopped(dataSet);
            ReturnTo(dataSet, start);
            if (grid)
                grid->SetSelectedIndex(startIndex);
            if (!interrupted)
                ShowNotFound(direction);
        }
    }
}

void TFindFirstNextAdv::SearchTitles(TFindDirection direction) {
    RunSearch([&](const QPointer<TDBGrid>& grid) { FindInTitles(grid, direction); });
}

void TFindFirstNextAdv::FindInTitles(const QPointer<TDBGrid>& grid, TFindDirection direction) {
    if (!FSearchText.isEmpty()) {
        int match = -1;
        {
            TProgressGuard progress(*this, &TFindFirstNextAdv::ShowProgress,
                                    &TFindFirstNextAdv::HideProgress);
            const int count = grid->Columns().Count();
            const int step = Forward(direction) ? 1 : -1;
            int i = direction == fdFirst  ? 0
                    : direction == fdNext ? grid->SelectedIndex() + 1
                    : direction == fdPrev ? grid->SelectedIndex() - 1
                                          : count - 1;
            // Only the first direction ends early when interrupted; the others finish the
            // titles but report nothing.
            for (; grid && i >= 0 && i < grid->Columns().Count(); i += step) {
                if (direction == fdFirst && FInterrupted)
                    break;
                TColumn* column = grid->Columns()[i];
                if (column->Visible() && Matches(column->TitleCaption())) {
                    match = i;
                    break;
                }
                ProcessMessages();
            }
        }
        if (!FInterrupted && grid) {
            if (match >= 0)
                grid->SetSelectedIndex(match);
            else
                ShowNotFound(direction);
        }
    }
}
