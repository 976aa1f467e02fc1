// Scans of many rows: the rows near the start through the row window, the rest beside it where
// the kind can read rows by id.
#include <QElapsedTimer>
#include <tuple>

#include "platform/db/DataSet.h"
#include "platform/db/detail/ReadBeside.h"
#include "platform/db/detail/Record.h"
#include "platform/db/detail/RowWindow.h"
#include "platform/db/detail/ScanPlaces.h"
#include "platform/db/detail/ValueCompare.h"

namespace {

// Rows read through the row window before the rest is read beside it: a match close by is found
// at once.
constexpr int NearRows = 1024;
// Row ids spread over a scan, for a kind that splits the scan by the values of a column.
constexpr int ScanSamples = 256;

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
    const int rest = step > 0 ? count - pos : pos + 1;
    if (CanScanBeside()) {
        // Where each row id stands, kept for the next scan while the rows stay as they are; a
        // new one when they changed, since a scan may still read the old one.
        if (!FScanPlaces || !FScanPlaces->Holds(*FWindow)) {
            auto places = std::make_shared<TScanPlaces>();
            places->Build(*FWindow);
            FScanPlaces = std::move(places);
        }
        const std::shared_ptr<const TScanPlaces> places = FScanPlaces;
        const std::uint64_t stamp = FWindow->Stamp();
        TScanOrder order(*places, pos, step, rest);
        const int first = step > 0 ? pos : 0;
        const int last = step > 0 ? count - 1 : pos;
        std::tie(order.LowId, order.HighId) = places->IdRange(*FWindow, first, last);
        for (int i = 0; i < ScanSamples; ++i)
            order.Samples.push_back(FWindow->RowId(
                BaseIndex(first + int(std::int64_t(last - first) * i / (ScanSamples - 1)))));
        std::ptrdiff_t found = -1;
        if (DoScanBeside(order, columns, types, visit, goOn, found)) {
            // goOn must not change the rows; where it did, the place found no longer tells.
            if (found < 0 || FWindow->Stamp() != stamp)
                return {};
            return TBookmark{FWindow->Serial(BaseIndex(order.ViewOfPlace(found)))};
        }
    }
    for (int n = 0; n < rest; ++n) {
        // The rows may have moved meanwhile only through goOn, which must not move them.
        const int at = pos + n * step;
        if (visitHeld(at))
            return TBookmark{FWindow->Serial(BaseIndex(at))};
        if (n % 256 == 255 && clock.elapsed() >= 20) {
            if (goOn && !goOn())
                return {};
            clock.restart();
        }
    }
    return {};
}
