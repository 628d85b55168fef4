#pragma once
// What the session engine and the receiver drivers need of the main window: the set-up progress on
// its status bar, the session's status line, the caption bar that offers a firmware update, and the
// active document. The main window implements it and installs it on the session; without one (a
// test of the lower folders) nothing is shown.

#include <QString>

class CDocument;

class CSessionHost {
public:
    virtual ~CSessionHost() = default;

    // Shows the progress control at position of total with the label.
    virtual void ShowSetupProgress(int position, int total, const QString& label) = 0;
    // Hides the progress control, leaving the label in its place.
    virtual void HideSetupProgress(const QString& label) = 0;
    // Redraws the session's status line (handset count, receiver name, channel).
    virtual void ShowConnectionStatus() {}
    // The status bar's message; state 0 clears the session's line.
    virtual void SetStatusMessage(const QString& text, int state) {}
    // The caption bar that offers the firmware update.
    virtual void ShowCaptionBar(bool show) {}
    virtual bool IsSidePanelShown() const { return true; }
    // The document of the active view, or null.
    virtual CDocument* GetActiveDocument() const { return nullptr; }
};
