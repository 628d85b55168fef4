#pragma once
// What the activity document needs of the main window, the application and the session engine
// beyond their own objects: the status bar's grid text, the mouse hook, the text-style gallery, the
// open documents' titles, the sharing question, the upload after a save, and the session's chips
// and games around the page. The main window installs its own host; until it does, a plain host
// answers with what a program without a main window and without a running session would.

#include "platform/Geometry.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class CDocument;
class CResultSet;
class CScheme;
class CSession;
class CVoteDoc;
class CWall;
class CWizardSettings;
class CZephkoraDoc;
class QPainter;

class CDocumentHost {
public:
    virtual ~CDocumentHost() = default;

    // --- main window ---
    // The status bar's grid button.
    virtual void SetGridText(const QString& text) { m_gridText = text; }
    QString GridText() const { return m_gridText; }
    virtual void UpdateMouseHook() {}
    // The floating toolbar's tile and session buttons follow whether the wall has tiles.
    virtual void UpdateFloatBarButtons(bool wallHasTiles) {}
    // Selects item b of the text-style gallery.
    virtual void SelectTextStyle(int item) {}
    // The document of the active child frame; the plain host asks the framework's main window.
    virtual CDocument* GetActiveChildDocument() const;
    // The main window forgets its remembered active view when that view's document closes.
    virtual void ForgetActiveView(CDocument* document) {}
    // Brings the margin slider and the formatting controls up to date after an open.
    virtual void SyncMarginSlider(CZephkoraDoc& document) {}
    virtual void SyncRibbonToSelection(CZephkoraDoc& document) {}
    // The status bar's margin slider: 0 (wide margin) .. 6 (none); the plain host answers its
    // starting position.
    virtual int GetMarginSliderPosition() const { return 3; }
    // The notes dialog on the activity's subject, age range and notes; true when it ended with
    // OK. The plain host shows nothing and answers false.
    virtual bool EditNotes(CWizardSettings& wizard) { return false; }
    // The text of the insert tab's link box; the plain host has none.
    virtual QString GetLinkText() const { return QString(); }
    // The creation wizard on a document's settings and a new page: how 1 reopens with the
    // page's look, 2 converts; firstKind the kind to start at, -1 the wizard's own choice. True
    // when it ended with OK; pages the kind makes by itself go to generated. The plain host
    // has no wizard and answers false.
    virtual bool RunCreationWizard(CZephkoraDoc& document, CWall& wall, int firstKind, int how,
                                   std::vector<std::unique_ptr<CWall>>& generated) {
        return false;
    }
    // The predictive-text options of the handsets: the options dialog, and after OK the settings
    // stored, the dictionary read again and the settings saved. True when it ended with OK; the
    // plain host has no dialog and answers false.
    virtual bool EditPredictiveTextOptions() { return false; }
    // Leaves the page overview for the page view (window mode 1 to 0); the plain host has none.
    virtual void LeaveOverview() {}
    // The caption bar that offers the firmware update of the handsets' receiver; the plain host
    // has none.
    virtual void ShowCaptionBar(bool show) {}
    // The colour chosen in the background-colour gallery; the plain host answers white.
    virtual COLORREF GetBackgroundColour() const { return RGB(255, 255, 255); }

    // --- application ---
    // True when an open activity document has this title (compared without its extension).
    virtual bool IsDocumentTitleOpen(const QString& title) const;
    virtual bool IsClosing() const { return false; }
    // A random entry of the application's tile scheme presets; null when there are none. The
    // plain host draws from a library of the built-in presets of its own.
    virtual const CScheme* GetRandomScheme() const;
    // The "Web Sharing Permission" question on the activity's wizard settings; true when the
    // teacher allows sharing. The plain host never shares.
    virtual bool AskSharingPermission(CWizardSettings& wizard) { return false; }
    // Runs after a successful save; the plain host queues nothing.
    virtual void PrepareUpload(CZephkoraDoc& document) {}

    // --- session engine ---
    // True when the session has no owning document or this document owns it.
    virtual bool IsSessionFreeFor(const CVoteDoc* document) const { return true; }
    // Stops the running game; false when it refused. The plain host clears the current game.
    virtual bool StopSessionGame(CVoteDoc& document, int flag);
    virtual void DrawGame(QPainter& frame, const CRect& wallRect, CWall* wall) {}
    virtual void SetWallArea(const CRect& wallRect) {}
    virtual void AlignChipColumn() {}
    // The handset chips of the wall go back onto its cells after the grid changed.
    virtual void ReplaceChips(CWall* wall) {}
    virtual void SetWallRedrawNeeded() {}
    virtual void RecordWallQuestion(CWall* wall, int page) {}
    virtual void SetPage(CWall* wall, int page) {}
    virtual void StartSessionGame(CWall* wall) {}
    // An open analysis window of the set follows to the page.
    virtual void FollowPage(CResultSet* set, int page) {}
    // One tick of the chips on the wall: each chip's update, the receiver's chip events, and the
    // squares and labels that changed, as present and restore rectangles.
    virtual void StepChips(CWall* wall, const CRect& wallRect, QList<CRect>& present, QList<CRect>& restore) {
    }
    // Chips marked unchanged that meet a presented rectangle lose that mark (all when full).
    virtual void TouchChips(const QList<CRect>& present, bool full) {}
    // The drop-target frame over a block of cells while something is dragged over the page.
    virtual void DrawDropTarget(QPainter& frame, const CRect& cells) {}

    static CDocumentHost& Instance();
    // Installs a replacement (not owned); null restores the plain host.
    static void SetInstance(CDocumentHost* host);

    // The application's session engine, which documents made from now on take part in (not
    // owned; set by the application object, null without one).
    static CSession* GetSession();
    static void SetSession(CSession* session);

private:
    QString m_gridText;
};
