/*
 * Translates Qt key and mouse input into virtual-key codes, message flags and typed characters,
 * and answers key-state queries. The mapping functions are stateless table lookups. The one shared
 * state is the tracker's set of held keys, filled by an application-wide event filter through the
 * same mapping, so a query uses the codes that the key messages carry. InstallKeyStateTracker must
 * run once the Qt application exists; until then GetAsyncKeyState knows only mouse buttons and
 * modifiers.
 */
#include "platform/framework/VirtualKeys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>

namespace {

// Both ends are inclusive, and the offset into the Qt run is added to vkFirst: Key_C is 2 past
// Key_A and gives 0x41 + 2 = 0x43. A run fits only if both sides number their keys in the same
// order.
struct KeyRange {
    int qtFirst;
    int qtLast;
    UINT vkFirst;
};

// Runs of Qt keys that map onto runs of virtual keys.
constexpr KeyRange kRanges[] = {
    {Qt::Key_0, Qt::Key_9, '0'},
    {Qt::Key_A, Qt::Key_Z, 'A'},
    {Qt::Key_F1, Qt::Key_F24, VK_F1},
    {Qt::Key_Left, Qt::Key_Down, VK_LEFT}, // Left, Up, Right, Down in the same order
};

struct KeyPair {
    int qt;
    UINT vk;
};

// Both symbols of a US key lead to one code, since a virtual key names the key and not what it
// types. The table therefore cannot be searched backwards for a unique Qt key.
constexpr KeyPair kPairs[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_AltGr, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP},
    {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Super_L, VK_LWIN},
    {Qt::Key_Super_R, VK_RWIN},
    {Qt::Key_Menu, VK_APPS},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
};

// Shifted digits of a US layout reach Qt as their symbols; the key is still the digit's.
constexpr KeyPair kShiftedDigits[] = {
    {Qt::Key_Exclam, '1'},    {Qt::Key_At, '2'},          {Qt::Key_NumberSign, '3'}, {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},   {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'},  {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'}, {Qt::Key_ParenRight, '0'},
};

// Covers only the keys whose code differs on the keypad: 7 gives 0x60 + 7 = 0x67. For others, such
// as Enter or Home, the 0 sends the caller on to the general tables.
UINT KeypadKey(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return VK_NUMPAD0 + UINT(qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk:
        return VK_MULTIPLY;
    case Qt::Key_Plus:
        return VK_ADD;
    case Qt::Key_Minus:
        return VK_SUBTRACT;
    case Qt::Key_Period:
    case Qt::Key_Comma:
        return VK_DECIMAL;
    case Qt::Key_Slash:
        return VK_DIVIDE;
    default:
        return 0;
    }
}

class KeyStateTracker : public QObject {
public:
    using QObject::QObject;
    // Holds virtual keys, not Qt keys: a key pressed as "!" with Shift and released as "1" after
    // Shift went up is '1' both times, so the release finds its entry.
    QSet<UINT> down;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Each key event reaches the filter once per widget it propagates through; only the
            // state matters, so repeats do no harm.
            if (const UINT vk = VirtualKeyFromEvent(*key)) {
                if (event->type() == QEvent::KeyPress)
                    down.insert(vk);
                else if (!key->isAutoRepeat())
                    down.remove(vk);
            }
        } else if (event->type() == QEvent::ApplicationDeactivate) {
            down.clear(); // releases while another program has the keyboard are never seen
        }
        // The base filter returns false, so watching does not take the event from its receiver.
        return QObject::eventFilter(watched, event);
    }
};

// The application owns the tracker as its child. When it is destroyed the QPointer turns null, so
// a later application can get a tracker of its own.
QPointer<KeyStateTracker>& TrackerSlot() {
    static QPointer<KeyStateTracker> tracker;
    return tracker;
}

} // namespace

UINT VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
    // The keypad must be tried first, because the ranges below would turn its digits into those of
    // the top row. Likewise "*" is VK_MULTIPLY with the keypad modifier but '8' without it.
    if (modifiers & Qt::KeypadModifier) {
        if (const UINT vk = KeypadKey(qtKey))
            return vk;
    }
    for (const KeyRange& r : kRanges) {
        if (qtKey >= r.qtFirst && qtKey <= r.qtLast)
            return r.vkFirst + UINT(qtKey - r.qtFirst);
    }
    for (const KeyPair& p : kPairs) {
        if (p.qt == qtKey)
            return p.vk;
    }
    for (const KeyPair& p : kShiftedDigits) {
        if (p.qt == qtKey)
            return p.vk;
    }
    return 0;
}

UINT VirtualKeyFromEvent(const QKeyEvent& event) {
    return VirtualKeyFromQt(event.key(), event.modifiers());
}

UINT KeyFlagsFromEvent(const QKeyEvent& event) {
    // The mask keeps the scan code below KF_EXTENDED, the next bit up. Releasing Left with scan
    // code 0x4B gives 0x4B + 0x0100 + 0xC000 = 0xC14B.
    UINT flags = event.nativeScanCode() & 0xFF;
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        flags |= KF_EXTENDED;
        break;
    case Qt::Key_Enter:
        flags |= KF_EXTENDED;
        break; // the keypad's Enter
    default:
        break;
    }
    if (event.modifiers() & Qt::AltModifier)
        flags |= KF_ALTDOWN;
    if (event.isAutoRepeat())
        flags |= KF_REPEAT;
    if (event.type() == QEvent::KeyRelease)
        flags |= KF_UP | KF_REPEAT;
    return flags;
}

namespace {

// Other control characters and the platforms' private-use codes of function keys type nothing.
bool TypesNothing(char32_t c) {
    // Backspace, Tab, Enter and Esc (8, 9, 13, 27) are let through, as they count as typed
    // characters.
    return c == 0x7F || (c < 0x20 && c != 8 && c != 9 && c != 13 && c != 27) || (c >= 0xF700 && c <= 0xF8FF);
}

} // namespace

QList<UINT> CharactersFromEvent(const QKeyEvent& event) {
    // These keys are settled by key code, so their result does not depend on the text the platform
    // reports. Ctrl+Backspace returns 0x7F from here, which the filter below would drop.
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return {13};
    case Qt::Key_Backspace:
        return {(event.modifiers() & Qt::ControlModifier) ? 0x7Fu : 8u};
    case Qt::Key_Tab:
        return {9};
    case Qt::Key_Escape:
        return {27};
    case Qt::Key_Delete:
        return {}; // Delete types nothing, whatever text the platform reports
    default:
        break;
    }
    const Qt::KeyboardModifiers mods = event.modifiers();
    // Ctrl+C gives 3, whatever the event's text holds. Ctrl with Alt is left out because AltGr can
    // arrive as that pair, and its symbol must come from the text.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && event.key() >= Qt::Key_A &&
        event.key() <= Qt::Key_Z)
        return {UINT(event.key() - Qt::Key_A + 1)};
    QList<UINT> characters;
    // Surrogate pairs are joined here, so an emoji counts as one character.
    const QList<uint> codePoints = event.text().toUcs4();
    for (uint c : codePoints) {
        // A control character among several is a platform's oddity; alone it is the key's own.
        if (TypesNothing(c) || (c < 0x20 && codePoints.size() > 1))
            continue;
        characters << UINT(c);
    }
    return characters;
}

// Gives only the first character; a key that types several needs CharactersFromEvent.
UINT CharacterFromEvent(const QKeyEvent& event) {
    const QList<UINT> characters = CharactersFromEvent(event);
    return characters.isEmpty() ? 0 : characters.first();
}

QList<UINT> CharactersFromText(const QString& text) {
    QList<UINT> characters;
    // Tabs and line breaks are dropped too. An unpaired surrogate converts to the replacement
    // character and is left out with them.
    for (uint c : text.toUcs4())
        if (c >= 0x20 && c != 0x7F && c != QChar::ReplacementCharacter)
            characters << UINT(c);
    return characters;
}

// Left button with Shift gives 0x0001 | 0x0004 = 5. Alt has no bit here.
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    UINT flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

void InstallKeyStateTracker() {
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application nothing is stored, so a later call can still install the tracker.
    if (!app || TrackerSlot())
        return;
    TrackerSlot() = new KeyStateTracker(app);
    app->installEventFilter(TrackerSlot());
}

short GetAsyncKeyState(int vk) {
    constexpr short kDown = short(0x8000);
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    // Asks for the modifiers as they are now, not as they were at the last event Qt delivered.
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    switch (UINT(vk)) {
    case VK_LBUTTON:
        return (buttons & Qt::LeftButton) ? kDown : 0;
    case VK_RBUTTON:
        return (buttons & Qt::RightButton) ? kDown : 0;
    case VK_MBUTTON:
        return (buttons & Qt::MiddleButton) ? kDown : 0;
    case VK_SHIFT:
        return (mods & Qt::ShiftModifier) ? kDown : 0;
    case VK_CONTROL:
        return (mods & Qt::ControlModifier) ? kDown : 0;
    case VK_MENU:
        return (mods & Qt::AltModifier) ? kDown : 0;
    default:
        break;
    }
    // With no tracker, other keys read as up.
    const KeyStateTracker* tracker = TrackerSlot();
    return tracker && tracker->down.contains(UINT(vk)) ? kDown : 0;
}

// Same answer as GetAsyncKeyState. The low bit stays clear, so asking about Caps Lock tells
// whether the key is held, not whether the lock is on.
short GetKeyState(int vk) {
    return GetAsyncKeyState(vk);
}
