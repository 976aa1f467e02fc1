// TKelDBGrid: properties, deletion, wheel and column auto-fit.
#include "components/grid/KelDBGrid.h"

#include <QFontMetrics>
#include <QHash>
#include <algorithm>

#include "platform/base/Abort.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Formats.h"
#include "platform/db/MemTable.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guards.h"

namespace {

// Repaints the grid when it goes, on every path.
class TRepaintOnExit {
public:
    explicit TRepaintOnExit(TDBGrid& grid) : FGrid(grid) {}
    ~TRepaintOnExit() { FGrid.Repaint(); }
    TRepaintOnExit(const TRepaintOnExit&) = delete;
    TRepaintOnExit& operator=(const TRepaintOnExit&) = delete;

private:
    TDBGrid& FGrid;
};

// The widest of many texts in a font. Shaping every text is slow, so each is first estimated from
// cached advances of its characters and of its character pairs (which carry the kerning); only a
// text that estimates wider than every text before it is measured in full.
class TWidestText {
public:
    explicit TWidestText(const QFont& font) : FMetrics(font), FMetricsF(font) {}

    void Add(const QString& text) {
        const qreal estimate = Estimate(text);
        if (estimate <= FBestEstimate)
            return;
        FBestEstimate = estimate;
        FWidth = std::max(FWidth, FMetrics.horizontalAdvance(text));
    }
    int Width() const { return FWidth; }

private:
    qreal Advance(QChar c) {
        auto it = FAdvances.constFind(c.unicode());
        if (it == FAdvances.constEnd())
            it = FAdvances.insert(c.unicode(), FMetricsF.horizontalAdvance(c));
        return it.value();
    }
    qreal Kerning(QChar a, QChar b) {
        const quint32 key = (quint32(a.unicode()) << 16) | b.unicode();
        auto it = FKernings.constFind(key);
        if (it == FKernings.constEnd()) {
            const qreal pair = FMetricsF.horizontalAdvance(QString(a) + b);
            it = FKernings.insert(key, pair - Advance(a) - Advance(b));
        }
        return it.value();
    }
    qreal Estimate(const QString& text) {
        qreal width = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            width += Advance(text[i]);
            if (i > 0)
                width += Kerning(text[i - 1], text[i]);
        }
        return width;
    }

    QFontMetrics FMetrics;
    QFontMetricsF FMetricsF;
    QHash<char16_t, qreal> FAdvances;
    QHash<quint32, qreal> FKernings;
    qreal FBestEstimate = -1;
    int FWidth = 0;
};

} // namespace

QColor QColorOfColor(TColor color) {
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TKelDBGrid::TKelDBGrid(QWidget* parent) : TDBGrid(parent) {
    SetOptions(DefaultDBGridOptions);
}

TKelDBGrid::~TKelDBGrid() {
    ClearBlock();
}

void TKelDBGrid::SetOptions(TDBGridOptions options) {
    TDBGrid::SetOptions(options);
    if (options & DBGridOption(dgMultiSelect)) {
        FNewMultiSelect = false;
        ClearBlock();
    }
}

// ---- deletion ----------------------------------------------------------------------------

void TKelDBGrid::DeleteCurrent() {
    TDataSet* dataSet = DataSet();
    // A read-only grid or a dataset that cannot delete (a list) asks nothing.
    if (!CanChangeData())
        return;
    const int recNo = dataSet->RecNo();
    const bool inBlock = FBlockActive && recNo >= FBlockTop && recNo <= FBlockBottom;
    TRepaintOnExit repaint(*this);
    TDisableControlsGuard<TDataSet> controls(dataSet);
    if (ConfirmDelete && MessageDlg(DeleteMsg, mtConfirmation, mbYes | mbNo) != mrYes)
        Abort();
    SelectedRows().Clear();
    dataSet->Delete();
    if (inBlock)
        --FBlockBottom;
}

// ---- mouse -------------------------------------------------------------------------------

bool TKelDBGrid::DoMouseWheel(int delta) {
    TDataSet* dataSet = DataSet();
    if (dataSet && dataSet->Active()) {
        if (delta <= 0)
            dataSet->Next();
        else
            dataSet->Prior();
    }
    return true;
}

void TKelDBGrid::MouseDown(Qt::MouseButton button, TShiftState shift, int x, int y) {
    FMouseX = x;
    FMouseY = y;
    FMouseShift = shift;
    // The auto-fit of a double click swallows only the title click of that double click; the
    // platform reports none for a press on a border, so a new press forgets it.
    FColumnSized = false;
    TDBGrid::MouseDown(button, shift, x, y);
}

void TKelDBGrid::MouseMove(TShiftState shift, int x, int y) {
    FMouseX = x;
    FMouseY = y;
    TDBGrid::MouseMove(shift, x, y);
}

void TKelDBGrid::DblClick() {
    int borderCol = 0;
    if (InColumnSizing(FMouseX, FMouseY, &borderCol)) {
        const int index = borderCol - 1;
        if (index >= 0 && index < Columns().Count())
            AutoFitColumn(Columns()[index]);
        FColumnSized = true;
    }
    TDBGrid::DblClick();
}

void TKelDBGrid::AutoFitColumn(TColumn* column) {
    if (!column)
        return;
    // Ctrl held as the border was double-clicked, whether or not the grid saw it pressed.
    if (FKeyShift == TShiftState(ssCtrl) || FMouseShift == TShiftState(ssCtrl)) {
        const int width = std::max(1, Canvas().TextWidth(column->TitleCaption()));
        column->SetWidth(width + (column == SortColumn() ? 20 : 5));
        return;
    }
    TDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active())
        return;
    int widest = 1;
    {
        TCursorGuard cursor;
        TDisableControlsGuard<TDataSet> controls(dataSet);
        TBookmarkGuard restore(*dataSet);
        TField* field = column->Field();
        const bool isFloat = field && field->DataType() == TFieldType::ftFloat;
        const QString format = field ? field->DisplayFormat() : QString();
        TWidestText texts(Canvas().Font);
        for (dataSet->First(); field && !dataSet->Eof(); dataSet->Next()) {
            QString text;
            if (!isFloat)
                text = field->AsString();
            else if (!field->IsNull())
                text = FormatFloatText(field->AsFloat(), format);
            texts.Add(text);
        }
        widest = std::max(widest, texts.Width());
    }
    column->SetWidth(widest + 5);
}

QString TKelDBGrid::FormatFloatText(double value, const QString& format) {
    const int dot = format.indexOf(QLatin1Char('.'));
    if (format.isEmpty() || dot < 0)
        return dbformat::GeneralFloat(value);
    const int decimals = int(format.size()) - dot - 1;
    QString text = QString::number(value, 'f', decimals).trimmed();
    text.replace(QLatin1Char('.'), dbformat::DecimalSeparator());
    return text;
}
