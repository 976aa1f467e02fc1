// The JPEG codec: good data gives its picture, anything else a null image without ending the
// process; an image that cannot be encoded gives no bytes and libjpeg's message.
#include "platform/base/JpegCodec.h"

#include <gtest/gtest.h>

namespace {

// A small picture with known colours, encoded by the codec itself.
QByteArray SampleJpeg() {
    QImage image(40, 24, QImage::Format_RGB32);
    image.fill(QColor(200, 222, 250));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixelColor(x, y, QColor(250, 208, 222));
    QString error;
    const QByteArray bytes = EncodeJpeg(image, 90, &error);
    EXPECT_FALSE(bytes.isEmpty()) << error.toStdString();
    return bytes;
}

bool Near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 &&
           std::abs(a.blue() - b.blue()) < 8;
}

TEST(DecodeJpeg, GivesThePictureOfGoodData) {
    const QImage image = DecodeJpeg(SampleJpeg());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(40, 24));
    EXPECT_TRUE(Near(image.pixelColor(20, 4), QColor(250, 208, 222)));
    EXPECT_TRUE(Near(image.pixelColor(20, 20), QColor(200, 222, 250)));
}

struct TBadData {
    const char* Reason;
    QByteArray Data;
};

TEST(DecodeJpeg, GivesANullImageForBadData) {
    const QByteArray good = SampleJpeg();
    ASSERT_GT(good.size(), 200);
    QByteArray damagedHeader = good;
    damagedHeader[2] = '\x00'; // the first marker after SOI is no marker any more
    const TBadData cases[] = {
        {"no data at all", QByteArray()},
        {"text, not a JPEG", QByteArray("this is not a picture")},
        {"only the start-of-image marker", good.left(2)},
        {"header cut off", good.left(20)},
        {"cut off inside the compressed rows", good.left(good.size() / 2)},
        {"cut off just before the end marker", good.left(good.size() - 2)},
        {"damaged marker after the start of image", damagedHeader},
        {"random bytes", QByteArray::fromHex("ffd8ffe000104a4649460001ffffffffffff0011223344")},
    };
    for (const TBadData& c : cases)
        EXPECT_TRUE(DecodeJpeg(c.Data).isNull()) << c.Reason;
}

TEST(EncodeJpeg, GivesNoBytesAndTheMessageForAnEmptyImage) {
    QString error;
    EXPECT_TRUE(EncodeJpeg(QImage(), 90, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
