#pragma once
// What the results side asks of the main window and the application: the analysis window, the
// help pane, the page status, the ribbon's boxes and the dialogs that live there. The main window
// installs its own at start-up; until then (and in tests that install none) nothing is shown.

#include "platform/InstalledSlot.h"
#include "results/AnalysisDisplay.h"

#include <QString>

class CDocument;
class CRecordSet;

class CResultsHost {
public:
    virtual ~CResultsHost() = default;
    // Opens (or brings forward) the analysis of the set in a grouping; by item it goes to the
    // page's question.
    virtual void ShowAnalysis(CRecordSet* set, AnalysisGrouping grouping, int page) {}
    // The help pane shows a page of the help folder.
    virtual void ShowHelpPage(const QString& page) {}
    // The status bar's page pane: the label, then n of m.
    virtual void SetPageStatus(const QString& label, int n, int m) {}
    // The main window follows a view that became active (its tabs, progress and toolbar).
    virtual void OnViewActivated() {}
    // The document of the main window's active view; null when none (or no main window).
    virtual CDocument* GetActiveDocument() const { return nullptr; }
    // The word-frequency dialog on a set of typed answers, modal over the main window.
    virtual void ShowTextFrequency(CRecordSet* set) {}
    // The class list's pupils in use were listed again (after an import or an edit).
    virtual void OnRegisterListChanged() {}

    // --- the ribbon's boxes ---
    // The e-mail address boxes of the analysis and register categories (empty when none typed).
    virtual QString GetAnalysisEmailText() const { return QString(); }
    virtual QString GetRegisterEmailText() const { return QString(); }
    // The team count box: 1..8, else the session's team count, written back into the box.
    virtual int GetTeamCountBox() { return 0; }

    // --- files ---
    // Uploads a local file to a page of the web service (the application's upload); false when
    // there is no service or the upload failed (already reported).
    virtual bool PostFileToWeb(const QString& page, const QString& localFile, const QString& uploadName,
                               bool showReply) {
        return false;
    }
    // Opens a file the program wrote with the desktop's program for it; false when that failed.
    virtual bool OpenFile(const QString& path) { return false; }
    // The installation's number, used in names of uploaded exports.
    virtual QString GetInstallationNumber() const { return QString(); }

    // --- the main window's state ---
    virtual bool IsSidePanelShown() const { return false; }
    // The status bar's progress: a text and a position 0..100; -1 hides it.
    virtual void SetProgress(const QString& text, int position) {}
};

// The host installed (InstalledSlot<CResultsHost>); a plain one that shows nothing while none is.
CResultsHost& GetResultsHost();
