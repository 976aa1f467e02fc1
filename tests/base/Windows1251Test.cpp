// The one Windows-1251 table against glibc's iconv, byte by byte both ways, and the three users
// of it agreeing: key codes, the data layer's texts, the print job's reading.
#include <gtest/gtest.h>

#include <QString>
#include <iconv.h>

#include "libs/tovrak/TovrakJob.h"
#include "platform/base/Keys.h"
#include "platform/base/Windows1251.h"
#include "platform/db/Formats.h"

namespace {

// What iconv makes of one byte: its character, or 0 when the byte stands for nothing.
char16_t IconvCharacter(std::uint8_t byte) {
    iconv_t cd = iconv_open("UTF-16LE", "WINDOWS-1251");
    EXPECT_NE(cd, iconv_t(-1));
    char in[1] = {char(byte)};
    char16_t out = 0;
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(&out);
    size_t inLeft = 1, outLeft = sizeof out;
    const bool converted = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1);
    iconv_close(cd);
    return converted ? out : 0;
}

TEST(Windows1251, EveryByteAsIconvReadsIt) {
    for (int b = 0; b < 256; ++b) {
        const char16_t expected = IconvCharacter(std::uint8_t(b));
        EXPECT_EQ(cp1251::ToUnicode(std::uint8_t(b)), expected) << "byte " << b;
        if (expected != 0 && b >= 0x80) {
            EXPECT_EQ(cp1251::FromUnicode(expected), b) << "character of byte " << b;
        }
        // The key codes, the texts and the print job read the byte alike.
        EXPECT_EQ(CharFrom1251(b), QChar(expected)) << "key code " << b;
        const QByteArray one(1, char(b));
        const QChar read = expected == 0 && b != 0 ? QChar(0xFFFD) : QChar(expected);
        EXPECT_EQ(dbformat::FromWindows1251(one), QString(read)) << "text byte " << b;
        EXPECT_EQ(tovrak::DecodeWindows1251(one), QString(read)) << "print job byte " << b;
        if (expected != 0) {
            EXPECT_EQ(CharCode1251(QChar(expected)), b);
            EXPECT_EQ(dbformat::ToWindows1251(QString(QChar(expected))), one);
        }
    }
    EXPECT_EQ(cp1251::FromUnicode(u'ä'), 0) << "a letter the code page lacks";
    EXPECT_EQ(dbformat::ToWindows1251(QStringLiteral("ä")), QByteArray("?"));
}

} // namespace
