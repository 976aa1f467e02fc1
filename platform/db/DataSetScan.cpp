// Scans of many rows: the rows near the start through the row window, the rest beside it where
// the kind can read rows by id.
#include <QElapsedTimer>

#include "platform/db/DataSet.h"
#include "platform/db/detail/ReadBeside.h"
#include "platform/db/detail/Record.h"
#include "platform/db/detail/RowWindow.h"
#include "platform/db/detail/ValueCompare.h"

namespace {

// Rows read through the row window before the rest is read beside it: a match close by is found
// at once.
constexpr int NearRows = 1024;

// A record held by the row window, as a row of a scan.
class THeldRow final : public TDataSet::TScanRow {
public:
    THeldRow(const TRecord& record, const std::vector<int>& columns,
             const std::vector<TFieldType>& types)
        : FRecord(record), FColumns(columns), FTypes(types) {}
    QVariant Value(int i) const override {
        return dbvalue::ToFieldType(FRecord.Value(FColumns[std::size_t(i)]),
                                    FTypes[std::size_t(i)]);
    }
    bool StoredText(int i, std::string_view& text) const override {
        const int column = FColumns[std::size_t(i)];
        if (FRecord.Tag(column) != TRecord::TagText)
            return false;
        const std::span<const char> bytes = FRecord.Text(column);
        text = std::string_view(bytes.data(), bytes.size());
        return true;
    }

private:
    const TRecord& FRecord;
    const std::vector<int>& FColumns;
    const std::vector<TFieldType>& FTypes;
};

} // namespace

int TDataSet::ScanParts() {
    return SideThreads();
}

TBookmark TDataSet::ScanRows(int from, int step, std::span<TField* const> fields,
                             const TRowVisit& visit, const std::function<bool()>& goOn) {
    CheckActive();
    if (Editing())
        DatabaseError(
            QStringLiteral("%1: търсенето иска набор в режим на разглеждане.").arg(DisplayName()));
    std::vector<int> columns;
    std::vector<TFieldType> types;
    for (const TField* field : fields) {
        if (field->DataSet() != this || field->Calculated() || field->Lookup() ||
            field->FieldNo() < 0)
            DatabaseError(QStringLiteral("%1: полето %2 не е поле с данни на набора.")
                              .arg(DisplayName(), field->FieldName()));
        columns.push_back(field->FieldNo());
        types.push_back(field->DataType());
    }
    const int count = ViewCount();
    step = step < 0 ? -1 : 1;
    if (from < 0 || from >= count || (goOn && !goOn()))
        return {};
    QElapsedTimer clock;
    clock.start();
    // One row through the window; true when it is found.
    const auto visitHeld = [&](int pos) {
        const TRecordHandle record = ViewRecord(pos);
        if (!record)
            return false;
        return visit(THeldRow(*record, columns, types), 0);
    };
    int pos = from;
    for (int n = 0; n < NearRows && pos >= 0 && pos < count; ++n, pos += step) {
        if (visitHeld(pos))
            return TBookmark{FWindow->Serial(BaseIndex(pos))};
        if (n % 256 == 255 && clock.elapsed() >= 20) {
            if (goOn && !goOn())
                return {};
            clock.restart();
        }
    }
    if (pos < 0 || pos >= count || (goOn && !goOn()))
        return {};
    // The rest, beside the window when the kind can.
    std::vector<std::int64_t> rowIds;
    std::vector<std::uint32_t> serials;
    const std::size_t rest = std::size_t(step > 0 ? count - pos : pos + 1);
    rowIds.reserve(rest);
    serials.reserve(rest);
    for (int p = pos; p >= 0 && p < count; p += step) {
        const int base = BaseIndex(p);
        rowIds.push_back(FWindow->RowId(base));
        serials.push_back(FWindow->Serial(base));
    }
    std::ptrdiff_t found = -1;
    if (DoScanBeside(rowIds, columns, types, visit, goOn, found))
        return found >= 0 ? TBookmark{serials[std::size_t(found)]} : TBookmark{};
    for (std::size_t n = 0; n < rest; ++n) {
        // The rows may have moved meanwhile only through goOn, which must not move them.
        if (visitHeld(pos + int(n) * step))
            return TBookmark{serials[n]};
        if (n % 256 == 255 && clock.elapsed() >= 20) {
            if (goOn && !goOn())
                return {};
            clock.restart();
        }
    }
    return {};
}
