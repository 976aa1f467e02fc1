#include "platform/base/JpegCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// libjpeg's error manager with the place to jump back to (its default handler calls exit()) and
// the message of the error that ended the work.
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

// Warnings mean damaged data that libjpeg would patch up (a truncated file ends in grey rows):
// they end the work like an error. Trace messages are ignored.
void RefuseWarnings(j_common_ptr info, int msgLevel) {
    if (msgLevel < 0)
        JumpBack(info);
}

void NoOutput(j_common_ptr) {}

// The one error handler of both directions; returns the manager for the libjpeg object.
jpeg_error_mgr* InstallErrorHandler(TJpegError& error) {
    jpeg_error_mgr* mgr = jpeg_std_error(&error.Mgr);
    mgr->error_exit = JumpBack;
    mgr->emit_message = RefuseWarnings;
    mgr->output_message = NoOutput;
    error.Message[0] = '\0';
    return mgr;
}

struct TJpegDecoder {
    jpeg_decompress_struct Info{};
    TJpegError Error{};
    QImage Image;

    TJpegDecoder() {
        Info.err = InstallErrorHandler(Error);
        jpeg_create_decompress(&Info);
    }
    ~TJpegDecoder() { jpeg_destroy_decompress(&Info); }
    TJpegDecoder(const TJpegDecoder&) = delete;
    TJpegDecoder& operator=(const TJpegDecoder&) = delete;
};

struct TJpegEncoder {
    jpeg_compress_struct Info{};
    TJpegError Error{};
    unsigned char* Buffer = nullptr; // allocated by libjpeg's memory destination
    unsigned long Size = 0;

    TJpegEncoder() {
        Info.err = InstallErrorHandler(Error);
        jpeg_create_compress(&Info);
    }
    ~TJpegEncoder() {
        jpeg_destroy_compress(&Info);
        std::free(Buffer);
    }
    TJpegEncoder(const TJpegEncoder&) = delete;
    TJpegEncoder& operator=(const TJpegEncoder&) = delete;
};

// The libjpeg steps of each direction. libjpeg jumps back into these frames on failure, so they
// hold no object with a destructor; what they make lives in the decoder or encoder, which the
// caller owns.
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

QImage DecodeJpeg(const QByteArray& data) {
    if (data.isEmpty())
        return {};
    TJpegDecoder decoder;
    if (!Decompress(decoder, reinterpret_cast<const unsigned char*>(data.constData()),
                    static_cast<unsigned long>(data.size())))
        return {};
    return decoder.Image;
}

QByteArray EncodeJpeg(const QImage& image, int quality, QString* error) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    TJpegEncoder encoder;
    if (!Compress(encoder, rgb, quality)) {
        if (error)
            *error = QString::fromLocal8Bit(encoder.Error.Message);
        return {};
    }
    return QByteArray(reinterpret_cast<const char*>(encoder.Buffer), qsizetype(encoder.Size));
}
