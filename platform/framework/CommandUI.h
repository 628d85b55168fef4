#pragma once
// The record an update handler fills for one command: enabled, checked, its text and a tip that
// says why it is not available. The router applies it to the command's shared action afterwards:
// a check state or text the handler leaves alone stays as it was; an enabled state it leaves alone
// follows whether the command has a handler; without a tip the controls show their own.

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
    void SetTip(const QString& t) { tip = t; }

    UINT m_nID;
    bool enabled = true;
    int checked = 0;
    std::optional<QString> text;
    std::optional<QString> tip;
    bool enableChanged = false;
    bool checkChanged = false;
};
