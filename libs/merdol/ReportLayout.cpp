#include "libs/merdol/ReportLayout.h"

#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <numeric>

#include "libs/merdol/ReportTable.h"

namespace {

// Texts are measured at the resolution of a high-resolution printer, where fonts are not hinted
// and widths scale with the size.
constexpr double MeasureDpi = 1200;
constexpr double PointsPerPixel = 72.0 / MeasureDpi;
// What a line may pass its width by, in points: the rounding of sums of advances.
constexpr double Tolerance = 0.01;

double Sum(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0);
}

// Grows the columns named by grow so that the widths add up to room: first each towards its
// want, in proportion to what it lacks, then all of them in proportion to their widths.
void Grow(std::vector<double>& widths, const std::vector<double>& want,
          const std::vector<int>& grow, double room) {
    double lack = 0;
    for (int c : grow)
        lack += std::max(0.0, want[std::size_t(c)] - widths[std::size_t(c)]);
    double extra = room - Sum(widths);
    if (extra <= 0)
        return;
    if (lack > 0) {
        const double share = std::min(1.0, extra / lack);
        for (int c : grow)
            widths[std::size_t(c)] +=
                std::max(0.0, want[std::size_t(c)] - widths[std::size_t(c)]) * share;
        extra = room - Sum(widths);
    }
    double base = 0;
    for (int c : grow)
        base += widths[std::size_t(c)];
    if (extra > 0 && base > 0)
        for (int c : grow)
            widths[std::size_t(c)] += extra * widths[std::size_t(c)] / base;
}

} // namespace

struct TTextMeasure::TMetrics {
    QImage Device;
    QFontMetricsF Metrics;
    TMetrics(const QFont& font, QImage device)
        : Device(std::move(device)), Metrics(font, &Device) {}
};

TTextMeasure::TTextMeasure(const QFont& font) : FAdvance(65536, -1.0f) {
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(int(MeasureDpi / 0.0254 + 0.5));
    device.setDotsPerMeterY(int(MeasureDpi / 0.0254 + 0.5));
    FMetrics = std::make_shared<TMetrics>(font, std::move(device));
    FLineHeight = FMetrics->Metrics.lineSpacing() * PointsPerPixel;
    FAscent = FMetrics->Metrics.ascent() * PointsPerPixel;
}

double TTextMeasure::Advance(QChar c) const {
    float& advance = FAdvance[c.unicode()];
    if (advance < 0)
        advance = float(FMetrics->Metrics.horizontalAdvance(c) * PointsPerPixel);
    return advance;
}

double TTextMeasure::Width(QStringView text) const {
    double width = 0;
    for (const QChar c : text)
        width += Advance(c);
    return width;
}

void MeasureText(QStringView text, const TTextMeasure& measure, double& width, double& word) {
    width = 0;
    word = 0;
    double current = 0;
    for (const QChar c : text) {
        const double advance = measure.Advance(c);
        width += advance;
        if (c == QLatin1Char(' ') || c == QLatin1Char('\n')) {
            word = std::max(word, current);
            current = 0;
        } else {
            current += advance;
        }
    }
    word = std::max(word, current);
}

QFont ReportFont(double pointSize, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

std::vector<std::pair<int, int>> BreakLines(QStringView text, double width,
                                            const TTextMeasure& measure) {
    std::vector<std::pair<int, int>> lines;
    auto addLine = [&](int from, int to) {
        while (to > from && text[to - 1] == QLatin1Char(' '))
            --to;
        lines.emplace_back(from, to - from);
    };
    const int size = int(text.size());
    int paragraph = 0;
    while (paragraph <= size) {
        int end = int(text.indexOf(QLatin1Char('\n'), paragraph));
        if (end < 0)
            end = size;
        int start = paragraph;
        const std::size_t before = lines.size();
        double used = 0;
        int lastBreak = -1; // just after the last space of the line
        for (int i = paragraph; i < end;) {
            const QChar c = text[i];
            const double w = measure.Advance(c);
            if (used + w > width + Tolerance && i > start) {
                if (c == QLatin1Char(' ')) {
                    addLine(start, i);
                } else if (lastBreak > start) {
                    addLine(start, lastBreak);
                    i = lastBreak;
                } else {
                    addLine(start, i);
                }
                while (i < end && text[i] == QLatin1Char(' '))
                    ++i;
                start = i;
                used = 0;
                lastBreak = -1;
                continue;
            }
            used += w;
            if (c == QLatin1Char(' '))
                lastBreak = i + 1;
            ++i;
        }
        if (start < end || lines.size() == before)
            addLine(start, end);
        paragraph = end + 1;
    }
    if (lines.empty())
        lines.emplace_back(0, 0);
    return lines;
}

TColumnLayout LayOutColumns(const std::vector<TColumnNeed>& needs, int keyColumn,
                            const TColumnLimits& limits) {
    const std::size_t count = needs.size();
    std::vector<double> want(count), least(count);
    std::vector<int> texts, all;
    for (std::size_t c = 0; c < count; ++c) {
        // Widths measured at the base size, with room for the rounding of smaller sizes.
        TColumnNeed need = needs[c];
        for (double* width : {&need.Natural, &need.LongestWord, &need.LabelWord})
            *width = *width * 1.01 + 0.1;
        const double pad = 2 * limits.Pad;
        all.push_back(int(c));
        if (need.Whole) {
            want[c] = least[c] = std::max(need.Natural, need.LabelWord) + pad;
            continue;
        }
        texts.push_back(int(c));
        want[c] = std::max(need.LabelWord, std::min(need.Natural, limits.Cap)) + pad;
        const double word = std::min(need.LongestWord, limits.Cap);
        least[c] = std::min(want[c], std::max(need.LabelWord, std::max(word, limits.Floor)) + pad);
    }
    const std::vector<int>& growing = texts.empty() ? all : texts;
    TColumnLayout layout;
    layout.Least = least;
    layout.Want = want;
    // Upright at the base size.
    if (Sum(want) <= limits.PortraitWidth) {
        TSheetColumns sheet{all, want};
        Grow(sheet.Widths, want, growing, limits.PortraitWidth);
        layout.Sheets.push_back(std::move(sheet));
        return layout;
    }
    // Turned, the font smaller as far as needed.
    layout.Landscape = true;
    const double room = limits.LandscapeWidth;
    layout.Scale = std::clamp(room / Sum(want), limits.MinScale, 1.0);
    const double scale = layout.Scale;
    auto scaled = [scale](std::vector<double> widths) {
        for (double& w : widths)
            w *= scale;
        return widths;
    };
    const std::vector<double> wantScaled = scaled(want), leastScaled = scaled(least);
    if (Sum(leastScaled) <= room) {
        TSheetColumns sheet{all, leastScaled};
        Grow(sheet.Widths, wantScaled, growing, room);
        layout.Sheets.push_back(std::move(sheet));
        return layout;
    }
    // Divided over sheets, each beginning with the key column.
    const int key = keyColumn >= 0 && std::size_t(keyColumn) < count ? keyColumn : 0;
    const double keyWidth =
        std::min(wantScaled[std::size_t(key)], std::max(leastScaled[std::size_t(key)], room / 4));
    TSheetColumns sheet{{key}, {keyWidth}};
    double used = keyWidth;
    auto close = [&] {
        std::vector<double> widths(count, 0.0), wants = wantScaled;
        std::vector<int> grow;
        for (std::size_t i = 0; i < sheet.Columns.size(); ++i) {
            widths[std::size_t(sheet.Columns[i])] = sheet.Widths[i];
            if (i > 0 && !needs[std::size_t(sheet.Columns[i])].Whole)
                grow.push_back(sheet.Columns[i]);
        }
        if (grow.empty())
            for (std::size_t i = 1; i < sheet.Columns.size(); ++i)
                grow.push_back(sheet.Columns[i]);
        Grow(widths, wants, grow, room);
        for (std::size_t i = 0; i < sheet.Columns.size(); ++i)
            sheet.Widths[i] = widths[std::size_t(sheet.Columns[i])];
        layout.Sheets.push_back(std::move(sheet));
    };
    for (std::size_t c = 0; c < count; ++c) {
        if (int(c) == key)
            continue;
        if (used + leastScaled[c] > room && sheet.Columns.size() > 1) {
            close();
            sheet = {{key}, {keyWidth}};
            used = keyWidth;
        }
        sheet.Columns.push_back(int(c));
        sheet.Widths.push_back(leastScaled[c]);
        used += leastScaled[c];
    }
    close();
    return layout;
}

TColumnLimits ReportLimits() {
    using namespace reportsize;
    const TTextMeasure cell(ReportFont(Base));
    const double letter = cell.Advance(QChar(u'о'));
    return {A4Short - 2 * Margin,  A4Long - 2 * Margin, CapLetters * letter,
            FloorLetters * letter, Smallest / Base,     Pad};
}

TColumnMeter::TColumnMeter()
    : Cell(ReportFont(reportsize::Base)), Bold(ReportFont(reportsize::Base, true)) {}

void TColumnMeter::Begin(const std::vector<TReportColumn>& columns) {
    Needs.assign(columns.size(), {});
    for (std::size_t c = 0; c < columns.size(); ++c) {
        double width = 0;
        MeasureText(columns[c].Label, Bold, width, Needs[c].LabelWord);
        Needs[c].Whole = columns[c].Whole;
    }
}

void TColumnMeter::Add(std::size_t column, QStringView text, double* width) {
    double w = 0, word = 0;
    MeasureText(text, Cell, w, word);
    TColumnNeed& need = Needs[column];
    need.Natural = std::max(need.Natural, w);
    need.LongestWord = std::max(need.LongestWord, word);
    if (width)
        *width = w;
}

void TColumnMeter::AddTotal(std::size_t column, QStringView text) {
    Needs[column].Natural = std::max(Needs[column].Natural, Bold.Width(text));
}
