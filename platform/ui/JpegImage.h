#pragma once
// JPEG pictures decoded with libjpeg.
#include <QByteArray>
#include <QImage>

// Decodes a whole JPEG file held in memory into an RGB image. Empty, damaged or truncated data
// (anything libjpeg reports as an error or a warning) gives a null image; the process never exits.
QImage DecodeJpeg(const QByteArray& data);
