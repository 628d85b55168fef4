#pragma once
// What the activity document asks of the main window and the application, answered by them: the
// status bar's grid text, the active child document, forgetting a closing document, the open
// activities' titles, the closing flag and the application's tile scheme presets. What the main
// window does not offer yet (the session around the page, the ribbon's formatting controls) keeps
// the plain host's answers.

#include "document/DocHost.h"

#include <QPointer>

class CMainFrame;

class CFrameDocumentHost : public CDocumentHost {
public:
    explicit CFrameDocumentHost(CMainFrame* frame) : m_frame(frame) {}

    void SetGridText(const QString& text) override;
    CDocument* GetActiveChildDocument() const override;
    void ForgetActiveView(CDocument* document) override;
    bool IsDocumentTitleOpen(const QString& title) const override;
    bool IsClosing() const override;
    const CScheme* GetRandomScheme() const override;

private:
    QPointer<CMainFrame> m_frame;
};
