#include "platform/base/Keys.h"

#include <QKeyEvent>

#include "platform/base/Windows1251.h"

namespace {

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
    return cp1251::FromUnicode(u);
}

int CharCode1251(const QString& text) {
    return text.isEmpty() ? 0 : CharCode1251(text.at(0));
}

QChar CharFrom1251(int code) {
    if (code < 0 || code > 255)
        return QChar();
    if (code < 128)
        return QChar(char16_t(code));
    return QChar(cp1251::ToUnicode(std::uint8_t(code)));
}
