#include "app/webengine/WebEngineExplorer.h"

#include "platform/ToolTipText.h"
#include "ui/Explorer.h"

#include <QEvent>
#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <memory>

namespace {
class CWebEngineExplorer;

// The view shows a page's "title" attributes as its own tooltip, which Qt reads as mark-up when it
// looks like some: the pictures it names would be loaded from the teacher's disk. Each tooltip the
// page gives is put back on the view as mark-up that holds only its text.
class PlainToolTips : public QObject {
public:
    explicit PlainToolTips(QWidget* view) : QObject(view) { view->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTipChange) {
            auto* view = static_cast<QWidget*>(watched);
            const QString tip = view->toolTip();
            if (tip != m_shown) {
                m_shown = PlainTextToolTip(tip);
                view->setToolTip(m_shown);
            }
        }
        return false;
    }

private:
    QString m_shown; // the tooltip last put on the view, as text
};

class ExplorerPage : public QWebEnginePage {
public:
    ExplorerPage(QWebEngineProfile* profile, CWebEngineExplorer* owner, QObject* parent)
        : QWebEnginePage(profile, parent), m_owner(owner) {
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                    setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                });
    }
    bool internalLoad = false;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    CWebEngineExplorer* m_owner;
};

class CWebEngineExplorer : public CExplorer1 {
public:
    explicit CWebEngineExplorer(QWidget* parent)
        : m_view(new QWebEngineView(parent)), m_profile(new QWebEngineProfile(m_view)) {
        // No storage name: an off-the-record profile, nothing kept on disk.
        m_profile->setHttpUserAgent(QStringLiteral("ZephkoraWeb"));
        QObject::connect(m_profile, &QWebEngineProfile::downloadRequested, m_view,
                         [](QWebEngineDownloadRequest* download) { download->cancel(); });
        // The page is no child of the view: it must go before the profile, which is.
        m_page = std::make_unique<ExplorerPage>(m_profile, this, nullptr);
        QWebEngineSettings* settings = m_page->settings();
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        m_view->setPage(m_page.get());
        m_view->setObjectName(QStringLiteral("explorer"));
        new PlainToolTips(m_view);
        QObject::connect(m_page.get(), &QWebEnginePage::loadStarted, m_view, [this] { m_loading = true; });
        QObject::connect(m_page.get(), &QWebEnginePage::loadFinished, m_view, [this](bool ok) {
            m_loading = false;
            m_page->internalLoad = false;
            if (loadFinished)
                loadFinished(ok);
        });
    }

    QWidget* Widget() override { return m_view; }
    void Navigate(const QString& url) override {
        if (beforeNavigate && !beforeNavigate(url))
            return;
        const QUrl address(url);
        const QString scheme = address.scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            return;
        m_loading = true;
        m_page->load(address);
    }
    void GoBack() override { m_page->triggerAction(QWebEnginePage::Back); }
    void GoForward() override { m_page->triggerAction(QWebEnginePage::Forward); }
    void Refresh() override { m_page->triggerAction(QWebEnginePage::ReloadAndBypassCache); }
    void ShowText(const QString& html) override {
        m_page->internalLoad = true;
        m_loading = true;
        m_page->setHtml(html, QUrl(QStringLiteral("about:blank")));
    }
    QString CurrentUrl() const override { return m_page->url().toString(); }
    bool IsLoading() const override { return m_loading; }
    bool CanGoBack() const override { return m_page->history()->canGoBack(); }

    QWebEngineView* m_view;
    QWebEngineProfile* m_profile;
    std::unique_ptr<ExplorerPage> m_page;
    bool m_loading = false;
};

bool ExplorerPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    const QString scheme = url.scheme().toLower();
    if (internalLoad && (scheme == QLatin1String("data") || scheme == QLatin1String("about")))
        return true; // the program's own page
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    // Links and the page's own navigations are offered to the window first (".zkf" files go to the
    // program's download); loads the program started itself were offered already.
    if (isMainFrame && type != NavigationTypeTyped && m_owner->beforeNavigate &&
        !m_owner->beforeNavigate(url.toString()))
        return false;
    return web;
}
} // namespace

CExplorer1* CreateWebEngineExplorer(QWidget* parent) {
    return new CWebEngineExplorer(parent);
}

extern "C" Q_DECL_EXPORT CExplorer1* zk_create_web_engine_explorer(QWidget* parent) {
    return CreateWebEngineExplorer(parent);
}
