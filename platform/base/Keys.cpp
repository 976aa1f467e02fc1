#include "platform/base/Keys.h"

#include <QKeyEvent>

namespace {

// Unicode of the Windows-1251 codes 128..255 (0 for the undefined 152).
constexpr char16_t Upper1251[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457,
    // 192..255: А..я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433,
    0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F};

struct TKeyPair {
    int QtKey;
    int Vk;
};

constexpr TKeyPair SpecialKeys[] = {
    {Qt::Key_Backspace, VK_BACK},   {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},    {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},  {Qt::Key_Alt, VK_MENU},      {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},     {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},        {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},      {Qt::Key_Down, VK_DOWN},     {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},    {Qt::Key_Menu, VK_APPS},
};

constexpr TKeyPair KeypadKeys[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},      {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},    {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
};

// X11 key codes (evdev + 8) of the letter and digit keys of a PC keyboard.
constexpr const char* ScanRows[][2] = {
    {"\x0a", "1234567890"}, {"\x18", "QWERTYUIOP"}, {"\x26", "ASDFGHJKL"}, {"\x34", "ZXCVBNM"}};

int PhysicalKey(quint32 scanCode) {
    for (const auto& row : ScanRows) {
        const quint32 first = static_cast<unsigned char>(row[0][0]);
        const QByteArray keys(row[1]);
        if (scanCode >= first && scanCode < first + keys.size())
            return keys.at(scanCode - first);
    }
    return 0;
}

bool IsCyrillicLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x0400 && u <= 0x045F) && c.isLetter();
}

} // namespace

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers) {
    TShiftState shift;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    return shift;
}

int VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode) {
    if (modifiers & Qt::KeypadModifier) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return VK_NUMPAD0 + (qtKey - Qt::Key_0);
        for (const TKeyPair& k : KeypadKeys)
            if (k.QtKey == qtKey)
                return k.Vk;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return VK_F1 + (qtKey - Qt::Key_F1);
    for (const TKeyPair& k : SpecialKeys)
        if (k.QtKey == qtKey)
            return k.Vk;
    if (qtKey > 0xFF && qtKey < 0x10000 && QChar(char16_t(qtKey)).isLetterOrNumber())
        return PhysicalKey(nativeScanCode);
    return 0;
}

int VirtualKeyCode(const QKeyEvent& event) {
    return VirtualKeyCode(event.key(), event.modifiers(), event.nativeScanCode());
}

int KeyCode(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text,
            quint32 nativeScanCode) {
    if ((modifiers & Qt::KeypadModifier) && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return VK_NUMPAD0 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey;
    if (text.size() == 1 && IsCyrillicLetter(text.at(0)))
        return CharCode1251(text.at(0));
    if (qtKey > 0xFF && qtKey < 0x10000 && IsCyrillicLetter(QChar(char16_t(qtKey)))) {
        const QChar letter{char16_t(qtKey)};
        return CharCode1251((modifiers & Qt::ShiftModifier) ? letter.toUpper() : letter.toLower());
    }
    return VirtualKeyCode(qtKey, modifiers, nativeScanCode);
}

int KeyCode(const QKeyEvent& event) {
    return KeyCode(event.key(), event.modifiers(), event.text(), event.nativeScanCode());
}

int CharCode1251(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u;
    if (u >= 0x0410 && u <= 0x044F)
        return 192 + (u - 0x0410);
    for (int i = 0; i < 64; ++i)
        if (Upper1251[i] == u && u != 0)
            return 128 + i;
    return 0;
}

int CharCode1251(const QString& text) {
    return text.isEmpty() ? 0 : CharCode1251(text.at(0));
}

QChar CharFrom1251(int code) {
    if (code < 0 || code > 255)
        return QChar();
    if (code < 128)
        return QChar(char16_t(code));
    return QChar(Upper1251[code - 128]);
}
