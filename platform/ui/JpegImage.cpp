#include "platform/ui/JpegImage.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// libjpeg's error manager with the place to jump back to: its default handler calls exit().
struct TJpegError {
    jpeg_error_mgr Mgr;
    std::jmp_buf Jump;
};

[[noreturn]] void JumpBack(j_common_ptr info) {
    std::longjmp(reinterpret_cast<TJpegError*>(info->err)->Jump, 1);
}

// Warnings mean damaged data that libjpeg would patch up (a truncated file ends in grey rows):
// such a picture is refused like an error. Trace messages are ignored.
void RefuseWarnings(j_common_ptr info, int msgLevel) {
    if (msgLevel < 0)
        JumpBack(info);
}

void NoOutput(j_common_ptr) {}

struct TJpegDecoder {
    jpeg_decompress_struct Info{};
    TJpegError Error{};
    QImage Image;

    TJpegDecoder() {
        Info.err = jpeg_std_error(&Error.Mgr);
        Error.Mgr.error_exit = JumpBack;
        Error.Mgr.emit_message = RefuseWarnings;
        Error.Mgr.output_message = NoOutput;
        jpeg_create_decompress(&Info);
    }
    ~TJpegDecoder() { jpeg_destroy_decompress(&Info); }
    TJpegDecoder(const TJpegDecoder&) = delete;
    TJpegDecoder& operator=(const TJpegDecoder&) = delete;
};

// The libjpeg steps. libjpeg jumps back here on failure, so this frame holds no object with a
// destructor; the image lives in the decoder, which the caller owns.
bool Decompress(TJpegDecoder& d, const unsigned char* bytes, unsigned long size) {
    if (setjmp(d.Error.Jump))
        return false;
    jpeg_mem_src(&d.Info, bytes, size);
    jpeg_read_header(&d.Info, TRUE);
    d.Info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d.Info);
    if (d.Info.output_components != 3)
        return false;
    d.Image = QImage(int(d.Info.output_width), int(d.Info.output_height), QImage::Format_RGB888);
    if (d.Image.isNull())
        return false;
    while (d.Info.output_scanline < d.Info.output_height) {
        JSAMPROW row = d.Image.scanLine(int(d.Info.output_scanline));
        jpeg_read_scanlines(&d.Info, &row, 1);
    }
    jpeg_finish_decompress(&d.Info);
    return true;
}

} // namespace

QImage DecodeJpeg(const QByteArray& data) {
    if (data.isEmpty())
        return {};
    TJpegDecoder decoder;
    if (!Decompress(decoder, reinterpret_cast<const unsigned char*>(data.constData()),
                    static_cast<unsigned long>(data.size())))
        return {};
    return decoder.Image;
}
