/*
 * Provides the program's web page view, from an installed factory or, without one, from a text
 * explorer that fetches pages itself. Navigate checks an address and records it in the history,
 * while GoBack, GoForward and Refresh pick an entry already there; these all end in Load. Load
 * replaces a running fetch and passes the reply to the view, and loadFinished is called once the
 * view signals that the page was read.
 */
#include "ui/Explorer.h"

#include "platform/Http.h"
#include "services/WebService.h"
#include "services/WebText.h"
#include "ui/RemoteTextBrowser.h"

#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include <optional>

namespace {
// A static inside the function is built on first use, so a factory can be installed however early
// SetFactory is called.
CExplorer1::Factory& InstalledFactory() {
    static CExplorer1::Factory factory;
    return factory;
}

constexpr int kPageTimeoutMs = 15000;

// Pages fetched by the program's own client, where no web engine is loaded: each shows as its safe
// page (ui/RemoteTextBrowser.h), its links resolved against its own address.
class CTextExplorer : public CExplorer1 {
public:
    explicit CTextExplorer(QWidget* parent) : m_view(new CRemoteTextBrowser(parent)) {
        // The view must not open links itself: a click goes through Navigate, so beforeNavigate
        // and the address check apply to it.
        m_view->setOpenLinks(false);
        m_view->setObjectName(QStringLiteral("explorer"));
        QObject::connect(m_view, &QTextBrowser::anchorClicked, m_view,
                         [this](const QUrl& link) { Navigate(QUrl(m_current).resolved(link).toString()); });
        // A load ends once its page is read and shown.
        QObject::connect(m_view, &CRemoteTextBrowser::pageRead, m_view, [this] {
            // Pages from ShowText are no loads and leave m_loadShown empty, so they report
            // nothing. The value is cleared before the callback, which may itself start something
            // new.
            if (!m_loadShown)
                return;
            const bool ok = *m_loadShown;
            m_loadShown.reset();
            if (loadFinished)
                loadFinished(ok);
        });
    }
    ~CTextExplorer() override {
        if (m_task)
            m_task->Cancel();
    }

    QWidget* Widget() override { return m_view; }

    void Navigate(const QString& url) override {
        if (beforeNavigate && !beforeNavigate(url))
            return;
        if (!IsFetchableUrl(url))
            return; // not a web address: never followed
        // Entries ahead of the current one are dropped: with A, B, C and the index back at 0,
        // going to D leaves A, D and index 1. From the initial index of -1 the list is cut to
        // nothing first.
        m_history.resize(m_index + 1);
        m_history.append(url);
        m_index = int(m_history.size()) - 1;
        Load(url);
    }
    void GoBack() override {
        // Moving through the history goes straight to Load, so beforeNavigate is not asked again.
        if (m_index > 0)
            Load(m_history[--m_index]);
    }
    void GoForward() override {
        if (m_index + 1 < m_history.size())
            Load(m_history[++m_index]);
    }
    void Refresh() override {
        if (m_index >= 0)
            Load(m_history[m_index]);
    }
    void ShowText(const QString& html) override {
        if (m_task)
            m_task->Cancel();
        // The history and its index stay as they are, so Refresh brings back the last visited
        // page.
        m_current.clear();
        m_loadShown.reset();
        m_view->ShowPage(html);
    }
    QString CurrentUrl() const override { return m_current; }
    // Loading until the page fetched is read and shown.
    bool IsLoading() const override { return m_task != nullptr || m_view->IsReading(); }
    bool CanGoBack() const override { return m_index > 0; }

private:
    void Load(const QString& url) {
        if (m_task)
            m_task->Cancel();
        m_loadShown.reset();
        m_current = url;
        CHttpTask* task = CHttpTask::Get(url, WebTextOptions(kPageTimeoutMs), m_view);
        m_task = task;
        QObject::connect(task, &CHttpTask::finished, m_view, [this, task](const HttpResult& result) {
            if (m_task != task)
                return; // replaced by a later navigation
            m_task = nullptr;
            // Any status but 200 counts as a failure and shows an empty page.
            const bool ok = result.ok && result.status == 200;
            m_view->ShowPage(ok ? QString::fromUtf8(result.body) : QString(), QUrl(m_current));
            m_loadShown = ok;
        });
    }

    CRemoteTextBrowser* m_view;
    // The pointer clears itself when the task is deleted, so Cancel is not called on a dead task.
    QPointer<CHttpTask> m_task;
    std::optional<bool> m_loadShown; // a load's page is being read; whether the load went well
    QString m_current;
    QStringList m_history;
    int m_index = -1;
};
} // namespace

std::unique_ptr<CExplorer1> CExplorer1::CreateTextExplorer(QWidget* parent) {
    return std::make_unique<CTextExplorer>(parent);
}

std::unique_ptr<CExplorer1> CExplorer1::Create(QWidget* parent) {
    // The factory is looked up on each call, so a newly set one affects explorers made later, and
    // an empty one brings the text explorer back.
    if (InstalledFactory())
        return InstalledFactory()(parent);
    return CreateTextExplorer(parent);
}

void CExplorer1::SetFactory(Factory factory) {
    InstalledFactory() = std::move(factory);
}
