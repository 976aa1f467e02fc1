#pragma once
// JPEG pictures decoded and encoded with libjpeg. Neither direction ever ends the process: every
// libjpeg error comes back as a result.
#include <QByteArray>
#include <QImage>
#include <QString>

// Decodes a whole JPEG file held in memory into an RGB image. Empty, damaged or truncated data
// (anything libjpeg reports as an error or a warning) gives a null image.
QImage DecodeJpeg(const QByteArray& data);

// Compresses the image as RGB at the given quality (0-100) into the bytes of a JPEG file. On
// failure returns an empty array and, when error is given, libjpeg's message in it.
QByteArray EncodeJpeg(const QImage& image, int quality, QString* error = nullptr);
