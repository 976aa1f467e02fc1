#include "tools/paperform_gen/JpegWriter.h"

#include <QSaveFile>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace paperforms {

namespace {

struct TJpegError {
    jpeg_error_mgr Mgr;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JumpBack(j_common_ptr info) {
    auto* error = reinterpret_cast<TJpegError*>(info->err);
    info->err->format_message(info, error->Message);
    std::longjmp(error->Jump, 1);
}

struct TJpegEncoder {
    jpeg_compress_struct Info{};
    TJpegError Error{};
    unsigned char* Buffer = nullptr; // allocated by libjpeg's memory destination
    unsigned long Size = 0;

    TJpegEncoder() {
        Info.err = jpeg_std_error(&Error.Mgr);
        Error.Mgr.error_exit = JumpBack;
        jpeg_create_compress(&Info);
    }
    ~TJpegEncoder() {
        jpeg_destroy_compress(&Info);
        std::free(Buffer);
    }
    TJpegEncoder(const TJpegEncoder&) = delete;
    TJpegEncoder& operator=(const TJpegEncoder&) = delete;
};

// The libjpeg steps; libjpeg jumps back here on failure, so this frame holds no object with a
// destructor.
bool Compress(TJpegEncoder& e, const QImage& rgb, int quality) {
    if (setjmp(e.Error.Jump))
        return false;
    jpeg_mem_dest(&e.Info, &e.Buffer, &e.Size);
    e.Info.image_width = JDIMENSION(rgb.width());
    e.Info.image_height = JDIMENSION(rgb.height());
    e.Info.input_components = 3;
    e.Info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&e.Info);
    jpeg_set_quality(&e.Info, quality, TRUE);
    jpeg_start_compress(&e.Info, TRUE);
    while (e.Info.next_scanline < e.Info.image_height) {
        auto row = const_cast<JSAMPROW>(rgb.constScanLine(int(e.Info.next_scanline)));
        jpeg_write_scanlines(&e.Info, &row, 1);
    }
    jpeg_finish_compress(&e.Info);
    return true;
}

} // namespace

bool WriteJpeg(const QImage& image, const QString& path, int quality, QString& error) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    TJpegEncoder encoder;
    if (!Compress(encoder, rgb, quality)) {
        error = QString::fromLocal8Bit(encoder.Error.Message);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(encoder.Buffer), qint64(encoder.Size)) !=
            qint64(encoder.Size) ||
        !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace paperforms
