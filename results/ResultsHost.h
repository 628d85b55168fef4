#pragma once
// What the results side asks of the main window and the application: the analysis window, the
// help pane, the page status, the ribbon's boxes and the dialogs that live there. The main window
// installs its own at start-up; until then (and in tests that install none) nothing is shown.

#include <QString>

class CDocument;
class CRecordSet;

class CResultsHost {
public:
    virtual ~CResultsHost() = default;
    // Opens (or brings forward) the analysis of the set in a grouping (0 per question, 1 per
    // pupil, 2 the class); grouping 0 goes to the page's question.
    virtual void ShowAnalysis(CRecordSet* set, int grouping, int page) {}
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
};

// The installed host; a plain one that shows nothing while none is installed.
CResultsHost& GetResultsHost();
// Not owned; null puts the plain host back.
void SetResultsHost(CResultsHost* host);
