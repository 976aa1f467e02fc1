#pragma once
// Key codes as the components' key tables know them: Windows virtual-key codes and
// Windows-1251 character codes, computed from Qt key events.
//
// VirtualKeyCode (the key itself):
//   F1..F12 112..123; Left 37, Up 38, Right 39, Down 40; Insert 45, Delete 46, Home 36, End 35,
//   PageUp (Prior) 33, PageDown (Next) 34; Return and Enter 13, Escape 27, Tab and Backtab 9,
//   Backspace 8, Space 32; Shift 16, Control 17, Alt 18, Pause 19, CapsLock 20, Menu 93;
//   with the keypad modifier: digits 96..105, * 106, + 107, - 109, . 110, / 111;
//   letters 65..90 and digits 48..57 by the physical key: a Latin key code gives its letter, a
//   key of another layout (Cyrillic) the Latin letter of its physical key when the platform
//   reports the key's scan code (X11/evdev), otherwise 0; 0 for keys not listed.
//
// KeyCode (what a key table compares, e.g. 67, 99, 214, 218, 246, 250 for Ctrl+C):
//   1. keypad digits 96..105 (97 NumPad 1, 99 NumPad 3);
//   2. a Latin letter key: its virtual-key code 65..90, whatever the case or modifiers;
//   3. a key whose text is one Cyrillic letter: that letter's Windows-1251 code (Ц 214, ц 246);
//      when the event carries no printable text (as with Ctrl on some platforms), the key's
//      letter, lower case unless Shift is held;
//   4. otherwise VirtualKeyCode.
//
// CharCode1251: ASCII as is, Cyrillic А..я 192..255, Ё 168, ё 184, and the other characters of
// the Windows-1251 code page at their codes; 0 when the character is not representable.
#include <QFlags>
#include <QString>

class QKeyEvent;

enum TShiftStateFlag : unsigned {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssLeft = 0x08,
    ssRight = 0x10,
    ssMiddle = 0x20,
    ssDouble = 0x40
};
Q_DECLARE_FLAGS(TShiftState, TShiftStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)

// Windows virtual-key codes used by the key tables.
enum : int {
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_SHIFT = 16,
    VK_CONTROL = 17,
    VK_MENU = 18,
    VK_PAUSE = 19,
    VK_CAPITAL = 20,
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_PRIOR = 33,
    VK_NEXT = 34,
    VK_END = 35,
    VK_HOME = 36,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_INSERT = 45,
    VK_DELETE = 46,
    VK_APPS = 93,
    VK_NUMPAD0 = 96,
    VK_MULTIPLY = 106,
    VK_ADD = 107,
    VK_SUBTRACT = 109,
    VK_DECIMAL = 110,
    VK_DIVIDE = 111,
    VK_F1 = 112,
    VK_F2 = 113,
    VK_F3 = 114,
    VK_F4 = 115,
    VK_F5 = 116,
    VK_F6 = 117,
    VK_F7 = 118,
    VK_F8 = 119,
    VK_F9 = 120,
    VK_F10 = 121,
    VK_F11 = 122,
    VK_F12 = 123
};
// Letter and digit keys have the codes of their ASCII characters ('A' 65, '1' 49), and a key
// table that compares KeyCode writes them so; a lower-case letter's character code ('g' 103) is
// also the code of a keypad key (NumPad 7).

// The Windows-1251 code of a Cyrillic letter А..я, as KeyCode gives it: Cp1251Letter(u'Ц') is 214.
constexpr int Cp1251Letter(char16_t letter) {
    return 192 + (letter - u'А');
}

// Shift, Alt and Ctrl of the modifiers (the keypad and meta modifiers are left out).
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);

int VirtualKeyCode(const QKeyEvent& event);
int VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode = 0);

int KeyCode(const QKeyEvent& event);
int KeyCode(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text,
            quint32 nativeScanCode = 0);

int CharCode1251(QChar c);
// The code of the first character, 0 for empty text.
int CharCode1251(const QString& text);
// The character of a Windows-1251 code, a null QChar for the one undefined code (152) and for
// codes outside 0..255.
QChar CharFrom1251(int code);
