#pragma once
// The wait cursor while an object of this lives: the framework's way of saying that a command
// takes a moment. Nothing happens without a GUI application (tools and tests without one).

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    // The normal cursor back before the object goes (a message box is about to show).
    void Restore();

private:
    bool m_shown = false;
};
