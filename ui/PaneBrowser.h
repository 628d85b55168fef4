#pragma once
// The browser of a side pane, made the first time the pane shows a page. A pane waits hidden at
// the frame's edge for most of a lesson, and the program's browser brings a whole web engine with
// it: until the pane opens, an address it is asked to show is only kept, and its own texts (no web
// service configured) show in a plain text view. The browser is made when the pane opens with an
// address to show, or when it is asked for one while open; then everything goes to it.

#include "ui/Explorer.h"

#include <QPointer>
#include <QString>

class CRemoteTextBrowser;
class QVBoxLayout;

class CPaneBrowser : public CExplorer1 {
public:
    explicit CPaneBrowser(QWidget* parent);
    ~CPaneBrowser() override;

    // The widget the pane lays out: it holds the browser once made.
    QWidget* Widget() override;
    void Navigate(const QString& url) override;
    void GoBack() override;
    void GoForward() override;
    void Refresh() override;
    void ShowText(const QString& html) override;
    // The shown page, or the one waiting for the pane to open.
    QString CurrentUrl() const override;
    bool IsLoading() const override;
    bool CanGoBack() const override;

    // The browser itself, null until the pane first showed a page.
    CExplorer1* Explorer() const { return m_explorer.get(); }
    // The address kept until the pane opens (empty when none waits).
    QString PendingUrl() const { return m_pending; }

private:
    friend class CPaneBrowserHost;
    void OnShown();
    void MakeExplorer();

    QWidget* m_host;
    QVBoxLayout* m_layout;
    std::unique_ptr<CExplorer1> m_explorer;
    QPointer<CRemoteTextBrowser> m_notice;
    QString m_pending;
};
