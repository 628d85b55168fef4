#pragma once
// What the results side asks of the main window and the application, answered by the main
// window: the analysis window of a set (through the application's analysis template), the help
// pane, the page status, the word-frequency dialog, which view is active, the ribbon's boxes, the
// progress bar, the web upload and opening written files. It lives as a child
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
    // again and brought forward, or a new one; grouped by item, with a page, it goes to its question.
    void ShowAnalysis(CRecordSet* set, AnalysisGrouping grouping, int page) override;
    void ShowHelpPage(const QString& page) override;
    void SetPageStatus(const QString& label, int n, int m) override;
    void OnViewActivated() override;
    CDocument* GetActiveDocument() const override;
    void ShowTextFrequency(CRecordSet* set) override;

    // The ribbon's e-mail boxes of the analysis and the register.
    QString GetAnalysisEmailText() const override;
    QString GetRegisterEmailText() const override;
    // The register's team box: 1..8 as typed, else the session's team count written back.
    int GetTeamCountBox() override;
    // The application's upload; without an application the teacher is told there is no service.
    bool PostFileToWeb(const QString& page, const QString& localFile, const QString& uploadName,
                       bool showReply) override;
    // The main window's opener of links, given the file's address.
    bool OpenFile(const QString& path) override;
    QString GetInstallationNumber() const override;
    bool IsSidePanelShown() const override;
    // A position 0..100 of the status bar's progress; a negative one hides it.
    void SetProgress(const QString& text, int position) override;

    // The analysis document ShowAnalysis last showed, or null.
    CAnalysisDoc* LastShown() const { return m_lastShown; }

private:
    QPointer<CMainFrame> m_frame;
    CAnalysisDoc* m_lastShown = nullptr;
};
