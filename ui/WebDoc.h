#pragma once
// The web window: a document holding the address to open and a view with the program's browser.
// Pages are opened with the teacher's account and the installation's details in the query (the
// account only to the service's own host, the password only over https); links to activity files
// are not followed but downloaded by the program and opened as activities.

#include "platform/framework/Document.h"
#include "platform/framework/View.h"

#include <memory>

class CExplorer1;

class CWebDoc : public CDocument {
public:
    CWebDoc();
    void OnCloseDocument() override;

    // Remembers the address and opens it (as the home command).
    void Navigate(const QString& address);
    void OnHome();
    void OnRefresh();
    void OnBack();
    void OnForward();
    // An address ending in ".zkf": an http or https one is downloaded and opened as an activity,
    // any other says text 143. Other addresses are left alone.
    void OpenActivityLink(const QString& address);
    QString GetUrl() const { return m_url; }

    QString m_url;

private:
    class CWebView* FirstView() const;
};

class CWebView : public CView {
    Q_OBJECT
public:
    explicit CWebView(QWidget* parent = nullptr);
    ~CWebView() override;

    void OnInitialUpdate() override;
    // Opens the document's address with the account parameters.
    void NavigateWithAccount();
    // True cancels the navigation: links to activity files (ending in ".zkf") never load as pages.
    bool OnBeforeNavigate2(const QString& address);

    CExplorer1* Browser() const { return m_browser.get(); }
    QString m_startUrl;

    // The start address: text 164 (under the service's base unless it is complete), or the
    // "web.ini" file of the data folder when it holds an http or https address (trimmed, under
    // 1024 bytes). Empty without a service and without such a file.
    static QString StartAddress();

private:
    std::unique_ptr<CExplorer1> m_browser;
};
