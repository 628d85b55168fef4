#pragma once
// The record an update handler fills for one command: enabled, checked, its text and a note for its
// controls' tips. The router applies it to the command's shared action afterwards: a check state,
// text or note the handler leaves alone stays as it was; an enabled state it leaves alone follows
// whether the command has a handler.

#include "platform/Types.h"

#include <QString>
#include <optional>

class CCmdUI {
public:
    explicit CCmdUI(UINT id = 0) : m_nID(id) {}

    void Enable(bool on = true) {
        enabled = on;
        enableChanged = true;
    }
    // 0 unchecked, 1 checked, 2 indeterminate.
    void SetCheck(int check = 1) {
        checked = check;
        checkChanged = true;
    }
    void SetRadio(bool on = true) { SetCheck(on ? 1 : 0); }
    void SetText(const QString& t) { text = t; }
    // What the controls of the command say when pointed at, in place of their own label (why a
    // greyed command cannot run, say); an empty note gives them their own label back.
    void SetTip(const QString& note) { tip = note; }

    UINT m_nID;
    bool enabled = true;
    int checked = 0;
    std::optional<QString> text;
    std::optional<QString> tip;
    bool enableChanged = false;
    bool checkChanged = false;
};
