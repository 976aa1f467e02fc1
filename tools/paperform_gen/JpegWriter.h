#pragma once
// Writes pictures as JPEG files with libjpeg.
#include <QImage>
#include <QString>

namespace paperforms {

// Compresses the image at the given quality (0-100) and writes it to the path. On failure
// returns false with a message in error; the file is then left as it was.
bool WriteJpeg(const QImage& image, const QString& path, int quality, QString& error);

} // namespace paperforms
