#include "platform/base/Keys.h"

#include <QKeyEvent>
#include <gtest/gtest.h>
#include <iconv.h>

namespace {

struct TKeyCase {
    int QtKey;
    Qt::KeyboardModifiers Modifiers;
    QString Text;
    int Expected;
    const char* Reason;
};

const TKeyCase KeyCodeCases[] = {
    {Qt::Key_C, Qt::ControlModifier, "", 67, "Ctrl+C on a Latin layout"},
    {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, "", 67, "the letter key, not its case"},
    {Qt::Key_3, Qt::KeypadModifier, "3", 99, "NumPad 3"},
    {Qt::Key_1, Qt::KeypadModifier | Qt::ControlModifier, "", 97, "Ctrl+NumPad 1"},
    {Qt::Key_0, Qt::KeypadModifier, "0", 96, "NumPad 0"},
    {Qt::Key_3, Qt::NoModifier, "3", 51, "digit row 3"},
    {0x0426, Qt::ShiftModifier, "Ц", 214, "Ц by its text"},
    {0x042A, Qt::ShiftModifier, "Ъ", 218, "Ъ by its text"},
    {0x0426, Qt::ControlModifier, "ц", 246, "ц by its text"},
    {0x042A, Qt::ControlModifier, "ъ", 250, "ъ by its text"},
    {0x0416, Qt::ShiftModifier, "Ж", 198, "Ж"},
    {0x042D, Qt::ShiftModifier, "Э", 221, "Э"},
    {0x0416, Qt::NoModifier, "ж", 230, "ж"},
    {0x042D, Qt::NoModifier, "э", 253, "э"},
    {0x0426, Qt::ControlModifier, "", 246, "no text with Ctrl: lower case letter of the key"},
    {0x0426, Qt::ControlModifier | Qt::ShiftModifier, "", 214, "no text, Shift: upper case"},
    {0x0401, Qt::ShiftModifier, "Ё", 168, "Ё"},
    {0x0401, Qt::NoModifier, "ё", 184, "ё"},
    {Qt::Key_F2, Qt::NoModifier, "", 113, "F2"},
    {Qt::Key_Delete, Qt::ControlModifier, "", 46, "Ctrl+Delete"},
    {Qt::Key_Insert, Qt::NoModifier, "", 45, "Insert"},
    {Qt::Key_Return, Qt::NoModifier, "\r", 13, "Return"},
    {Qt::Key_Enter, Qt::KeypadModifier, "\r", 13, "keypad Enter"},
    {Qt::Key_Escape, Qt::NoModifier, "\x1b", 27, "Escape"},
    {Qt::Key_Space, Qt::NoModifier, " ", 32, "Space"},
};

TEST(KeyCode, FollowsTheKeyTablesRules) {
    for (const TKeyCase& c : KeyCodeCases) {
        QKeyEvent event(QEvent::KeyPress, c.QtKey, c.Modifiers, c.Text);
        EXPECT_EQ(KeyCode(event), c.Expected) << c.Reason;
    }
}

const TKeyCase VirtualKeyCases[] = {
    {Qt::Key_F1, Qt::NoModifier, "", 112, "F1"},
    {Qt::Key_F12, Qt::NoModifier, "", 123, "F12"},
    {Qt::Key_Left, Qt::NoModifier, "", 37, "Left"},
    {Qt::Key_Up, Qt::NoModifier, "", 38, "Up"},
    {Qt::Key_Right, Qt::NoModifier, "", 39, "Right"},
    {Qt::Key_Down, Qt::NoModifier, "", 40, "Down"},
    {Qt::Key_Home, Qt::NoModifier, "", 36, "Home"},
    {Qt::Key_End, Qt::NoModifier, "", 35, "End"},
    {Qt::Key_PageUp, Qt::NoModifier, "", 33, "Prior"},
    {Qt::Key_PageDown, Qt::NoModifier, "", 34, "Next"},
    {Qt::Key_Tab, Qt::NoModifier, "\t", 9, "Tab"},
    {Qt::Key_Backtab, Qt::ShiftModifier, "", 9, "Shift+Tab"},
    {Qt::Key_Backspace, Qt::NoModifier, "\b", 8, "Backspace"},
    {Qt::Key_A, Qt::NoModifier, "a", 65, "A"},
    {Qt::Key_Z, Qt::ShiftModifier, "Z", 90, "Z"},
    {Qt::Key_9, Qt::NoModifier, "9", 57, "digit 9"},
    {Qt::Key_9, Qt::KeypadModifier, "9", 105, "NumPad 9"},
    {Qt::Key_Plus, Qt::KeypadModifier, "+", 107, "NumPad +"},
    {Qt::Key_Plus, Qt::NoModifier, "+", 0, "main + is not a listed key"},
    {0x0426, Qt::NoModifier, "ц", 0, "Cyrillic key without a scan code"},
};

TEST(VirtualKeyCode, MapsQtKeysToWindowsCodes) {
    for (const TKeyCase& c : VirtualKeyCases) {
        QKeyEvent event(QEvent::KeyPress, c.QtKey, c.Modifiers, c.Text);
        EXPECT_EQ(VirtualKeyCode(event), c.Expected) << c.Reason;
    }
}

TEST(VirtualKeyCode, CyrillicKeyGivesItsPhysicalLatinKeyByScanCode) {
    struct {
        quint32 ScanCode;
        int Expected;
        const char* Reason;
    } cases[] = {
        {25, 'W', "Ц lies on W"},     {54, 'C', "С lies on C"},    {38, 'A', "Ф lies on A"},
        {10, '1', "first digit key"}, {99, 0, "not a letter key"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyCode(0x0426, Qt::NoModifier, c.ScanCode), c.Expected) << c.Reason;
}

TEST(ShiftState, TakesShiftAltCtrlOnly) {
    EXPECT_EQ(ShiftStateOf(Qt::NoModifier), TShiftState());
    EXPECT_EQ(ShiftStateOf(Qt::ControlModifier), TShiftState(ssCtrl));
    EXPECT_EQ(ShiftStateOf(Qt::ShiftModifier | Qt::AltModifier | Qt::KeypadModifier),
              ssShift | ssAlt);
    EXPECT_EQ(ShiftStateOf(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier),
              ssShift | ssAlt | ssCtrl);
}

TEST(CharCode1251, KnownCodes) {
    struct {
        QString Text;
        int Expected;
        const char* Reason;
    } cases[] = {
        {"А", 192, "first capital"},
        {"я", 255, "last small"},
        {"Ё", 168, "Ё"},
        {"ё", 184, "ё"},
        {"a", 97, "ASCII"},
        {"№", 185, "numero sign"},
        {"€", 0x88, "euro"},
        {"ä", 0, "not in the code page"},
        {"", 0, "empty text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharCode1251(c.Text), c.Expected) << c.Reason;
}

// The table agrees with glibc's conversion for every code of the page.
TEST(CharCode1251, AgreesWithIconvOverTheWholeCodePage) {
    iconv_t cd = iconv_open("UTF-16LE", "CP1251");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int code = 1; code < 256; ++code) {
        char in = static_cast<char>(code);
        char16_t out[2] = {0, 0};
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(out);
        size_t inLeft = 1, outLeft = sizeof(out);
        const bool converted = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (!converted) {
            EXPECT_TRUE(CharFrom1251(code).isNull()) << "undefined code " << code;
            continue;
        }
        EXPECT_EQ(CharFrom1251(code).unicode(), out[0]) << "code " << code;
        EXPECT_EQ(CharCode1251(QChar(out[0])), code) << "code " << code;
    }
    iconv_close(cd);
}

TEST(Keys, Cp1251LetterIsTheCodeOfEveryCyrillicLetter) {
    for (char16_t letter = u'А'; letter <= u'я'; ++letter)
        EXPECT_EQ(Cp1251Letter(letter), CharCode1251(QChar(letter))) << int(letter);
}

} // namespace
