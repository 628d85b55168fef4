#pragma once
// Virtual-key codes, mouse-message flags and the mapping from Qt's key and mouse events to them.

#include "platform/Types.h"

#include <QList>
#include <QString>
#include <Qt>

class QKeyEvent;

constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_RBUTTON = 0x02;
constexpr UINT VK_CANCEL = 0x03;
constexpr UINT VK_MBUTTON = 0x04;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_CLEAR = 0x0C;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_SNAPSHOT = 0x2C;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_HELP = 0x2F;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A, as the characters.
constexpr UINT VK_LWIN = 0x5B;
constexpr UINT VK_RWIN = 0x5C;
constexpr UINT VK_APPS = 0x5D;
constexpr UINT VK_NUMPAD0 = 0x60; // .. VK_NUMPAD9 = 0x69
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SEPARATOR = 0x6C;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_DIVIDE = 0x6F;
constexpr UINT VK_F1 = 0x70; // .. VK_F24 = 0x87
constexpr UINT VK_NUMLOCK = 0x90;
constexpr UINT VK_SCROLL = 0x91;
constexpr UINT VK_OEM_1 = 0xBA;      // ;:
constexpr UINT VK_OEM_PLUS = 0xBB;   // =+
constexpr UINT VK_OEM_COMMA = 0xBC;  // ,<
constexpr UINT VK_OEM_MINUS = 0xBD;  // -_
constexpr UINT VK_OEM_PERIOD = 0xBE; // .>
constexpr UINT VK_OEM_2 = 0xBF;      // /?
constexpr UINT VK_OEM_3 = 0xC0;      // `~
constexpr UINT VK_OEM_4 = 0xDB;      // [{
constexpr UINT VK_OEM_5 = 0xDC;      // backslash |
constexpr UINT VK_OEM_6 = 0xDD;      // ]}
constexpr UINT VK_OEM_7 = 0xDE;      // '"
constexpr UINT VK_OEM_102 = 0xE2;    // <> on non-US keyboards

// Flags of the mouse messages.
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
constexpr UINT MK_MBUTTON = 0x0010;

// Bits of the key-message flags (the high word of the key message's second parameter).
constexpr UINT KF_EXTENDED = 0x0100;
constexpr UINT KF_ALTDOWN = 0x2000;
constexpr UINT KF_REPEAT = 0x4000;
constexpr UINT KF_UP = 0x8000;

// The virtual-key code of a Qt key (keypad digits with the keypad modifier); 0 when none fits.
UINT VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
UINT VirtualKeyFromEvent(const QKeyEvent& event);
// The key-message flags of an event: scan code, extended key, Alt held, previous state down.
UINT KeyFlagsFromEvent(const QKeyEvent& event);
// The character a key press types, as the character message carries it (Enter 13, Backspace 8,
// Tab 9, Esc 27, Ctrl+letter 1..26); 0 when the key types nothing (arrows, Delete, F-keys). A
// character beyond the 16-bit range (an emoji, a rare ideograph) comes whole, as its code point.
UINT CharacterFromEvent(const QKeyEvent& event);
// Every character a key press types, one message each: a key that types more than one character
// (a compose sequence, a keyboard layout's ligature) gives them in order.
QList<UINT> CharactersFromEvent(const QKeyEvent& event);
// The characters of a text an input method commits, as character messages: whole code points,
// control characters left out.
QList<UINT> CharactersFromText(const QString& text);
// MK_ flags from buttons and modifiers.
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// Key states as the keyboard-state queries answer them: the high bit (0x8000 as a negative short)
// when the key or button is down. Keys are known from the key events the program has seen since
// the tracker was installed; buttons and modifiers are asked of the window system.
short GetKeyState(int vk);
short GetAsyncKeyState(int vk);
// Watches every key event of the application; idempotent. The framework's windows install it.
void InstallKeyStateTracker();
