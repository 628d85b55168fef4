#pragma once
// What the session engine and the receiver drivers need of the main window: the set-up progress on
// its status bar, the session's status line, the caption bar that offers a firmware update, the
// text-bank pane, the floating toolbar, the desktop mouse hook and the active document. The main
// window implements it and installs it on the session; without one (a test of the lower folders)
// the session answers the plain stand-in, which shows nothing.

#include <QString>

#include <memory>

class CDocument;
class CInteractive;
class CRecordSet;
class CTextResource;
class tile;

class CSessionHost {
public:
    virtual ~CSessionHost() = default;

    // The stand-in of a session without a main window: every answer is "nothing there".
    static CSessionHost& Plain();
    // The session's host; the stand-in without a session.
    static CSessionHost& Of(const CInteractive* session);

    // Shows the progress control at position of total with the label.
    virtual void ShowSetupProgress(int position, int total, const QString& label) {}
    // Hides the progress control, leaving the label in its place.
    virtual void HideSetupProgress(const QString& label) {}
    // The status bar's progress element: a negative position hides it, total 0 shows a bar that
    // only moves, otherwise position of total; the text beside it.
    virtual void SetProgress(const QString& text, int position, int total) {}
    // Redraws the session's status line (handset count, receiver name, channel).
    virtual void ShowConnectionStatus() {}
    // The status bar's message; state 0 clears the session's line.
    virtual void SetStatusMessage(const QString& text, int state) {}
    // The caption bar that offers the firmware update.
    virtual void ShowCaptionBar(bool show) {}
    virtual bool IsSidePanelShown() const { return true; }
    // The chips are drawn only in the main window.
    virtual bool HasMainWindow() const { return false; }
    // The main window is closing: its documents are being settled, and nothing waits for a
    // receiver any more.
    virtual bool IsClosing() const { return false; }
    // The document of the active view, or null.
    virtual CDocument* GetActiveDocument() const { return nullptr; }
    // The text-bank pane: filled from the session's answers and brought up, and its list mode.
    virtual void FillTextBank() {}
    virtual void SetTextBankMode(int mode) {}
    // The application's text bank: takes the entry over (without an application it is let go),
    // counts the entries bound to a tile, and lists again those of a tile and those without one
    // (all for null).
    virtual void AddTextBankEntry(std::unique_ptr<CTextResource> entry);
    virtual int CountTextBankEntries(const tile* t) const { return 0; }
    virtual void RefillTextBankPane(const tile* t) {}
    // The desktop mouse hook follows a game start that left a drawing mode.
    virtual void UpdateMouseHook() {}
    // A result set is about to be deleted: open documents let go of it.
    virtual void NotifyResultSetDeleted(CRecordSet* set) {}
    // A receiver finished its set-up: the class register comes forward in the layout it has, so
    // that the handsets get their new session and their first screens at once.
    virtual void ShowClassRegister() {}
    // The session's poll may be due sooner than the host's timer waits: it asks
    // CInteractive::GetPollDelay again.
    virtual void PollPaceChanged() {}
};
