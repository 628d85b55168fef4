#pragma once
// The record an update handler fills for one command: enabled, checked and its text.

#include "platform/Types.h"

#include <QString>
#include <optional>

class CCmdUI {
public:
    explicit CCmdUI(UINT id = 0) : m_nID(id) {}

    void Enable(bool on = true) { enabled = on; }
    void SetCheck(int check = 1) { checked = check; }
    void SetText(const QString& t) { text = t; }

    UINT m_nID;
    bool enabled = true;
    int checked = 0;
    std::optional<QString> text;
};
