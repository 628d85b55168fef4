/*
 * Stands in for a browser that is created late. Until m_explorer exists, Navigate on a hidden pane
 * stores the address in m_pending and ShowText uses m_notice; the host's show event reaches
 * OnShown, which opens the waiting address. MakeExplorer ends this state for good, and calls then
 * pass straight to m_explorer.
 */
#include "ui/PaneBrowser.h"

#include "ui/RemoteTextBrowser.h"

#include <QShowEvent>
#include <QVBoxLayout>

// The pane's widget: it tells its browser when the pane opens.
class CPaneBrowserHost : public QWidget {
public:
    CPaneBrowserHost(CPaneBrowser* owner, QWidget* parent) : QWidget(parent), m_owner(owner) {}

protected:
    void showEvent(QShowEvent* event) override {
        // The base class handles the event first, before a browser may be added to this widget.
        QWidget::showEvent(event);
        m_owner->OnShown();
    }

private:
    CPaneBrowser* m_owner;
};

CPaneBrowser::CPaneBrowser(QWidget* parent)
    : m_host(new CPaneBrowserHost(this, parent)), m_layout(new QVBoxLayout(m_host)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
}

CPaneBrowser::~CPaneBrowser() = default;

QWidget* CPaneBrowser::Widget() {
    return m_host;
}

void CPaneBrowser::Navigate(const QString& url) {
    if (!m_explorer && !m_host->isVisible()) {
        m_pending = url; // a later address replaces one that never showed
        return;
    }
    MakeExplorer();
    m_explorer->Navigate(url);
}

void CPaneBrowser::GoBack() {
    // Before the browser exists there is no history, so the call does nothing.
    if (m_explorer)
        m_explorer->GoBack();
}

void CPaneBrowser::GoForward() {
    if (m_explorer)
        m_explorer->GoForward();
}

void CPaneBrowser::Refresh() {
    if (m_explorer)
        m_explorer->Refresh();
}

void CPaneBrowser::ShowText(const QString& html) {
    if (m_explorer) {
        m_explorer->ShowText(html);
        return;
    }
    // The text replaces whatever page waited.
    m_pending.clear();
    // The notice is created once and reused for later texts.
    if (!m_notice) {
        m_notice = new CRemoteTextBrowser(m_host);
        m_notice->setObjectName(QStringLiteral("notice"));
        m_notice->setOpenLinks(false);
        m_layout->addWidget(m_notice);
    }
    m_notice->ShowPage(html);
}

QString CPaneBrowser::CurrentUrl() const {
    return m_explorer ? m_explorer->CurrentUrl() : m_pending;
}

bool CPaneBrowser::IsLoading() const {
    return m_explorer && m_explorer->IsLoading();
}

bool CPaneBrowser::CanGoBack() const {
    return m_explorer && m_explorer->CanGoBack();
}

void CPaneBrowser::OnShown() {
    if (m_explorer || m_pending.isEmpty())
        return;
    // Copied because MakeExplorer clears m_pending; a reference would leave an empty address to
    // open.
    const QString url = m_pending;
    MakeExplorer();
    m_explorer->Navigate(url);
}

void CPaneBrowser::MakeExplorer() {
    if (m_explorer)
        return;
    m_pending.clear();
    // The notice, a child of the pane's widget, gives way to the browser at once.
    delete m_notice;
    m_explorer = CExplorer1::Create(m_host);
    // This pane's own callbacks are looked up at each call, so they may be set or changed after
    // the browser is made. Without a beforeNavigate, every navigation is allowed.
    m_explorer->beforeNavigate = [this](const QString& url) {
        return !beforeNavigate || beforeNavigate(url);
    };
    m_explorer->loadFinished = [this](bool ok) {
        if (loadFinished)
            loadFinished(ok);
    };
    m_layout->addWidget(m_explorer->Widget());
    m_explorer->Widget()->show();
}
