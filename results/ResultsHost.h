#pragma once
// What the results side asks of the main window and the application: the analysis window, the
// help pane, the page status, the ribbon's boxes and the dialogs that live there. The main window
// installs its own at start-up; until then (and in tests that install none) nothing is shown.

class CRecordSet;

class CResultsHost {
public:
    virtual ~CResultsHost() = default;
    // Opens (or brings forward) the analysis of the set in a grouping (0 per question, 1 per
    // pupil, 2 the class); grouping 0 goes to the page's question.
    virtual void ShowAnalysis(CRecordSet* set, int grouping, int page) {}
    // The class list's pupils in use were listed again (after an import or an edit).
    virtual void OnRegisterListChanged() {}
};

// The installed host; a plain one that shows nothing while none is installed.
CResultsHost& GetResultsHost();
// Not owned; null puts the plain host back.
void SetResultsHost(CResultsHost* host);
