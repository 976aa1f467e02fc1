#include "libs/paperforms/SheetFit.h"

#include <algorithm>
#include <cmath>

namespace paperforms {

namespace {

// Sizes are multiples of 1/400 mm; this absorbs the rounding of their sums.
constexpr double Slack = 1e-6;

int FloorLimit(double value) {
    return int(std::clamp(std::floor(value + Slack), -1e9, 1e9));
}

// The fault of one direction: an offset and a scale that must keep `count` scaled lengths of
// `pixels` from the offset within `room`.
std::optional<TSheetFault> CheckDirection(TSheetSetting offsetSetting, int offset,
                                          TSheetSetting scaleSetting, int scale, int pixels,
                                          double room) {
    if (offset < 0)
        return TSheetFault{offsetSetting, offset, 0, true};
    const double length = pixels * MmPerPixel * scale / 100.0;
    if (offset + length <= room + Slack)
        return std::nullopt;
    if (const int offsetLimit = FloorLimit(room - length); offsetLimit >= 0)
        return TSheetFault{offsetSetting, offset, offsetLimit};
    if (const int scaleLimit = FloorLimit((room - offset) * 100.0 / (pixels * MmPerPixel));
        scaleLimit >= 1)
        return TSheetFault{scaleSetting, scale, scaleLimit};
    // Off the sheet at any scale: the offset first, at the smallest scale.
    return TSheetFault{offsetSetting, offset,
                       std::max(0, FloorLimit(room - pixels * MmPerPixel / 100.0))};
}

} // namespace

double FormWidthMm(const TPaperForm& form, int scaleX) {
    return form.Width * MmPerPixel * scaleX / 100.0;
}

double FormHeightMm(const TPaperForm& form, int scaleY) {
    return form.Height * MmPerPixel * scaleY / 100.0;
}

int FormsThatFit(const TPaperForm& form, int top, int scaleY) {
    const double height = FormHeightMm(form, scaleY);
    if (top < 0 || height <= 0)
        return 0;
    return std::max(0, FloorLimit((SheetHeightMm - top) / height));
}

std::optional<TSheetFault> CheckSheet(const TPaperForm& form, const TSheetSettings& settings,
                                      int forms) {
    if (auto fault = CheckDirection(TSheetSetting::ssLeft, settings.Left, TSheetSetting::ssScaleX,
                                    settings.ScaleX, form.Width, SheetWidthMm))
        return fault;
    if (auto fault = CheckDirection(TSheetSetting::ssTop, settings.Top, TSheetSetting::ssScaleY,
                                    settings.ScaleY, form.Height, SheetHeightMm))
        return fault;
    const int onSheet = std::min(settings.PerSheet, forms);
    if (const int fit = FormsThatFit(form, settings.Top, settings.ScaleY); onSheet > fit)
        return TSheetFault{TSheetSetting::ssPerSheet, settings.PerSheet, fit};
    return std::nullopt;
}

} // namespace paperforms
