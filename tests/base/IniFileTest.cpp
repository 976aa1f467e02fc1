#include "platform/base/IniFile.h"

#include "platform/base/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(IniFile, WritesKeysLiterallyAndKeepsOtherLinesInOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath("ZOREL_SF.ini");
    WriteAll(path,
             "; settings\r\n[0]\r\nTFoo@1Width=10\r\nback\\slash=C:\\x\r\n\r\n[1]\r\nA=1\r\n");
    {
        TIniFile ini(path);
        ini.WriteInteger("0", "TMain@0Width", 781);
        ini.WriteInteger("0", "TMain@0Height", 627);
        ini.WriteString("2", "TMain@0State", "0");
    }
    EXPECT_EQ(ReadAll(path), "; settings\r\n[0]\r\nTFoo@1Width=10\r\nback\\slash=C:\\x\r\n"
                             "TMain@0Width=781\r\nTMain@0Height=627\r\n\r\n[1]\r\nA=1\r\n"
                             "[2]\r\nTMain@0State=0\r\n");

    TIniFile reread(path);
    EXPECT_EQ(reread.ReadInteger("0", "TMain@0Width", 0), 781);
    EXPECT_EQ(reread.ReadInteger("0", "tmain@0width", 0), 781) << "keys compare without case";
    EXPECT_EQ(reread.ReadString("0", "back\\slash", ""), "C:\\x") << "no unescaping";
    EXPECT_EQ(reread.ReadSection("0"),
              QStringList({"TFoo@1Width", "back\\slash", "TMain@0Width", "TMain@0Height"}));
}

TEST(IniFile, ReadsDefaultsAndReplacesValuesInPlace) {
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/folder/FormPos.ini");
    TIniFile ini(path);
    struct {
        QString Section, Key;
        int Expected;
        const char* Reason;
    } reads[] = {
        {"0", "TMain@0Left", -5, "missing file"},
    };
    for (const auto& r : reads)
        EXPECT_EQ(ini.ReadInteger(r.Section, r.Key, -5), r.Expected) << r.Reason;
    EXPECT_FALSE(ini.SectionExists("0"));

    ini.WriteInteger("0", "TMain@0Left", 10);
    ini.WriteString("0", "Text", "abc");
    ini.WriteInteger("0", "TMain@0Left", 20);
    EXPECT_TRUE(ini.SectionExists("0"));
    EXPECT_EQ(ReadAll(path), "[0]\nTMain@0Left=20\nText=abc\n") << "folder made, value replaced";
    EXPECT_EQ(ini.ReadInteger("0", "Text", 7), 7) << "not an integer gives the default";

    ini.DeleteKey("0", "TMain@0Left");
    ini.DeleteKey("0", "Missing");
    EXPECT_EQ(ReadAll(path), "[0]\nText=abc\n");
    EXPECT_FALSE(TIniFile(path).ValueExists("0", "TMain@0Left"));
    EXPECT_EQ(TIniFile(path).ReadString("0", "Text", ""), "abc");
}

TEST(IniFile, UnwritableFileThrows) {
    QTemporaryDir dir;
    WriteAll(dir.filePath("plain"), "x");
    TIniFile ini(dir.filePath("plain/inside.ini"));
    EXPECT_THROW(ini.WriteInteger("0", "A", 1), EError);
}

// Only a regular file is read: a named pipe, a device or a folder of the ini file's name reads as
// empty at once, with what it is named, instead of hanging the reader or reading without end.
TEST(IniFile, ReadsOnlyARegularFile) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.ini");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir(dir.path()).mkdir("folder.ini");
    WriteAll(dir.filePath("plain.ini"), "[S]\nA=1\n");
    const struct {
        QString File;
        const char* Error; // part of ReadError()
        int A;
    } cases[] = {
        {fifo, "именуван канал", 0},        {dir.filePath("folder.ini"), "папка", 0},
        {"/dev/zero", "устройство", 0},     {dir.filePath("missing.ini"), "", 0},
        {dir.filePath("plain.ini"), "", 1},
    };
    for (const auto& c : cases) {
        const TIniFile ini(c.File);
        EXPECT_EQ(ini.ReadInteger("S", "A", 0), c.A) << c.File.toStdString();
        if (*c.Error)
            EXPECT_TRUE(ini.ReadError().contains(QString::fromUtf8(c.Error)))
                << c.File.toStdString() << ": " << ini.ReadError().toStdString();
        else
            EXPECT_EQ(ini.ReadError(), QString()) << c.File.toStdString();
    }
    // Written, the pipe is replaced by a regular file.
    TIniFile ini(fifo);
    ini.WriteInteger("S", "A", 7);
    EXPECT_EQ(TIniFile(fifo).ReadInteger("S", "A", 0), 7);
    EXPECT_EQ(TIniFile(fifo).ReadError(), QString());
}

} // namespace
