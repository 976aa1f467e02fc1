#pragma once
// The calibration page: laid over a pre-printed form against the light, it shows how far the
// printer puts the values from the form's boxes with the job's "Отляво", "Отгоре", "Мащаб X" and
// "Мащаб Y". It holds, at the places of TovrakLayout.h for the first form of a sheet:
// - the form's outer frame (the frame around all its boxes) as a thin rectangle;
// - a thin cross at each corner of each box of a value (and of the amount in words), with the
//   field's name inside the box;
// - millimetre rulers along the top and left edges of the sheet, a longer tick every 5 mm and a
//   number every 10 mm, measured from the paper's edge;
// - a line with the four settings, and how to read the page.
#include <QPointF>
#include <QRectF>
#include <vector>

#include "libs/tovrak/TovrakJob.h"

class QPainter;

namespace tovrak {

// Arm of a cross, from its centre, and the width of the calibration page's thin lines (mm).
constexpr double CrossArmMm = 1.2;
constexpr double ThinLineMm = 0.1;

// Where the crosses stand (mm from the sheet's corner): the four corners of each box, box by box.
std::vector<QPointF> CalibrationCrossesMm(const TTovrakJob& job);

// The form's outer frame on paper (mm).
QRectF CalibrationFrameMm(const TTovrakJob& job);

// Paints the page on the painter's current page; dotsPerMm: the device's resolution.
void PaintCalibrationPage(const TTovrakJob& job, QPainter& painter, double dotsPerMm);

} // namespace tovrak
