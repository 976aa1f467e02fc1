// TKelDBGrid: the column sum and its popup.
#include "components/grid/KelDBGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <span>
#include <vector>

#include "components/grid/KelDBGridWork.h"
#include "components/grid/USuma.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Formats.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guards.h"

namespace {

__extension__ typedef __int128 TWide; // exact sums of cents

QString WideText(TWide value) {
    if (value == 0)
        return QStringLiteral("0");
    const bool negative = value < 0;
    QString digits;
    while (value != 0) {
        const int digit = int(value % 10);
        digits.prepend(QChar(u'0' + std::abs(digit)));
        value /= 10;
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

// Adds what a numeric column shows, exactly: integers as integers, numbers with a display
// format as the decimals the format shows (each value rounded as the column rounds it, then
// added as a whole number of its last decimal place), others in extended precision.
class TColumnSum {
public:
    // Decimals: the places a display format shows, or -1 for none.
    TColumnSum(bool integer, int decimals) : FInteger(integer), FDecimals(decimals) {}

    void Add(const QVariant& value) {
        if (value.isNull())
            return;
        if (FInteger) {
            FWide += value.toLongLong();
            return;
        }
        const double number = value.toDouble();
        AddLong(number);
        if (FDecimals < 0 || !FExact)
            return;
        // The value as the column shows it, as a whole number of its last place.
        TWide whole = 0;
        if (!ShownWhole(std::fabs(number), whole)) {
            const QString shown = QString::number(std::fabs(number), 'f', FDecimals);
            if (!std::isfinite(number) || shown.size() > 34) {
                FExact = false;
                return;
            }
            for (QChar c : shown)
                if (c.isDigit())
                    whole = whole * 10 + (c.unicode() - u'0');
        }
        FWide += number < 0 ? -whole : whole;
    }

    // Adds what another sum of the same column added.
    void Merge(const TColumnSum& other) {
        FWide += other.FWide;
        FExact = FExact && other.FExact;
        AddLong(other.FLong);
        AddLong(other.FCompensation);
    }

    QString Text() const {
        if (FInteger)
            return WideText(FWide);
        if (FDecimals < 0 || !FExact) {
            const double sum = double(FLong + FCompensation);
            return FDecimals < 0 ? dbformat::GeneralFloat(sum) : Fixed(sum);
        }
        TWide scale = 1;
        for (int i = 0; i < FDecimals; ++i)
            scale *= 10;
        const TWide magnitude = FWide < 0 ? -FWide : FWide;
        QString text = WideText(magnitude / scale);
        if (FDecimals > 0)
            text += dbformat::DecimalSeparator() +
                    WideText(magnitude % scale).rightJustified(FDecimals, QLatin1Char('0'));
        return FWide < 0 ? QLatin1Char('-') + text : text;
    }

private:
    // What QString::number(magnitude, 'f', FDecimals) shows as a whole number of its last place
    // (the exact binary value rounded half up), worked out in doubles where that is exact: the
    // product with the scale is p + e exactly, and each comparison below takes the sign of a sum
    // of two exact terms. False for values it cannot tell so.
    bool ShownWhole(double magnitude, TWide& whole) const {
        static constexpr double Scales[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        if (FDecimals > 15 || !(magnitude >= 0))
            return false;
        const double scale = Scales[FDecimals];
        const double p = magnitude * scale;
        if (!(p < 0x1p52))
            return false;
        const double e = std::fma(magnitude, scale, -p);
        if (p < 0.25) { // below a half whatever e is
            whole = 0;
            return true;
        }
        if (p < 1) {
            whole = (p - 0.5) + e >= 0 ? 1 : 0;
            return true;
        }
        double floor = std::floor(p); // of p + e
        if ((p - floor) + e < 0)
            floor -= 1;
        else if ((p - floor - 1) + e >= 0)
            floor += 1;
        whole = TWide(floor) + ((p - floor - 0.5) + e >= 0 ? 1 : 0);
        return true;
    }
    // Neumaier's compensated sum in extended precision.
    void AddLong(long double value) {
        const long double sum = FLong + value;
        if (std::fabs(FLong) >= std::fabs(value))
            FCompensation += (FLong - sum) + value;
        else
            FCompensation += (value - sum) + FLong;
        FLong = sum;
    }
    QString Fixed(double sum) const {
        if (!std::isfinite(sum))
            return dbformat::GeneralFloat(sum);
        QString text = QString::number(sum, 'f', FDecimals);
        text.replace(QLatin1Char('.'), dbformat::DecimalSeparator());
        return text;
    }

    bool FInteger;
    int FDecimals;
    bool FExact = true;
    TWide FWide = 0;
    long double FLong = 0;
    long double FCompensation = 0;
};

// The places a display format shows after its first "." (at most 18); a format without "."
// shows none; -1 for an empty format.
int FormatDecimals(const QString& format) {
    if (format.isEmpty())
        return -1;
    const qsizetype dot = format.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return 0;
    return int(std::min<qsizetype>(format.size() - dot - 1, 18));
}

} // namespace

bool TKelDBGrid::ColumnSum(QString& caption, QString& text) {
    TDataSet* dataSet = DataSet();
    TField* selected = SelectedField();
    if (!dataSet || !dataSet->Active() || !selected)
        return false;
    // 1. The range.
    enum { rgAll, rgBlock, rgMarked } range = rgAll;
    if (FBlockActive) {
        if (SelectedFieldInBlock())
            range = rgBlock;
    } else {
        SelectedRows().Refresh();
        if (SelectedRows().Count() > 0)
            range = rgMarked;
    }
    // 2. The field.
    TField* field = dataSet->FieldByName(selected->FullName());
    const TFieldType type = field->DataType();
    if (type != TFieldType::ftInteger && type != TFieldType::ftFloat) {
        MessageDlg(QStringLiteral("Полето не подлежи на сумиране!"), mtError, mbOK);
        return false;
    }
    // 3. The sum.
    const bool integer = type == TFieldType::ftInteger;
    TColumnSum sum(integer, integer ? -1 : FormatDecimals(field->DisplayFormat()));
    {
        TDisableControlsGuard<TDataSet> controls(dataSet);
        TRememberRecord remember(*dataSet);
        switch (range) {
        case rgAll:
            if (dataSet->ScansBeside() && dataSet->State() == TDataSetState::dsBrowse &&
                !field->Calculated() && !field->Lookup() && field->FieldNo() >= 0) {
                // Only the column, read in parts side by side where the dataset can.
                std::vector<TColumnSum> parts(std::size_t(TDataSet::ScanParts()), sum);
                TField* const fields[] = {field};
                dataSet->ScanRows(0, 1, fields,
                                  [&parts](const TDataSet::TScanRow& row, int part) {
                                      parts[std::size_t(part)].Add(row.Value(0));
                                      return false;
                                  },
                                  {});
                for (const TColumnSum& part : parts)
                    sum.Merge(part);
            } else {
                for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
                    sum.Add(field->Value());
            }
            break;
        case rgBlock:
            if (GoToRecordNumber(*dataSet, FBlockTop))
                for (int i = FBlockTop; i <= FBlockBottom && !dataSet->Eof(); ++i) {
                    sum.Add(field->Value());
                    dataSet->Next();
                }
            break;
        case rgMarked: {
            const TBookmarkList& rows = SelectedRows();
            for (int i = 0; i < rows.Count(); ++i) {
                dataSet->GotoBookmark(rows.Items(i));
                sum.Add(field->Value());
            }
            break;
        }
        }
    }
    caption = QStringLiteral("Сума на ") + field->DisplayLabel(); // 4
    text = sum.Text();                                            // 5
    return true;
}

void TKelDBGrid::ShowColumnSum() {
    TCursorGuard cursor;
    try {
        QString caption, text;
        if (!ColumnSum(caption, text))
            return;
        auto* form = new TSuma();
        form->Label1->setText(caption);
        form->Edit1->setText(text);
        form->ShowPopup(); // 6
    } catch (const std::exception&) {
        // an error while summing (EDatabaseError, a handler's EError or EAbort) shows nothing;
        // the current record is back where it was
    }
}
