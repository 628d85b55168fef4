#pragma once
// What the results side asks of the main window and the application, answered by the main
// window: the analysis window of a set (through the application's analysis template), the help
// pane, the page status, the word-frequency dialog, and which view is active. It lives as a child
// of the frame and is installed while the frame is.

#include "results/ResultsHost.h"

#include <QObject>
#include <QPointer>

class CAnalysisDoc;
class CMainFrame;

class CFrameResultsHost : public QObject, public CResultsHost {
    Q_OBJECT
public:
    explicit CFrameResultsHost(CMainFrame* frame);
    ~CFrameResultsHost() override;

    // The help page of the analysis, the normal window mode, then the set's open analysis bound
    // again and brought forward, or a new one; grouping 0 with a page goes to its question.
    void ShowAnalysis(CRecordSet* set, int grouping, int page) override;
    void ShowHelpPage(const QString& page) override;
    void SetPageStatus(const QString& label, int n, int m) override;
    void OnViewActivated() override;
    CDocument* GetActiveDocument() const override;
    void ShowTextFrequency(CRecordSet* set) override;
    // The class register's ribbon boxes and what its commands ask of the window and the
    // application.
    QString GetRegisterEmailText() const override;
    int GetTeamCountBox() override;
    bool IsSidePanelShown() const override;
    bool PostFileToWeb(const QString& page, const QString& localFile, const QString& uploadName,
                       bool showReply) override;
    QString GetInstallationNumber() const override;

    // The analysis document ShowAnalysis last showed, or null.
    CAnalysisDoc* LastShown() const { return m_lastShown; }

private:
    QPointer<CMainFrame> m_frame;
    CAnalysisDoc* m_lastShown = nullptr;
};

// Made while the frame is created, taken away before it goes.
void InstallFrameResultsHost(CMainFrame* frame);
void UninstallFrameResultsHost(CMainFrame* frame);
