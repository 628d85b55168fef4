/*
 * Shows one supplied page in a fixed-size window that its browser fills. SetPage only stores the
 * page and its size, and OnInitDialog applies them, so SetPage must be called before the dialog
 * initialises.
 */
#include "ui/NewsDlg.h"

#include "document/DocInputHost.h"
#include "platform/SafePage.h"
#include "services/TextHelpers.h"
#include "ui/RemoteTextBrowser.h"

#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

namespace {
constexpr int kTextNewsTitle = 1889;

// This size is provisional: OnInitDialog replaces it with the one given to SetPage.
DlgTemplate NewsTemplate() {
    DlgTemplate t;
    t.cx = 400;
    t.cy = 250;
    t.caption = GetText(kTextNewsTitle);
    return t;
}
} // namespace

CNewsDlg::CNewsDlg(QWidget* parent)
    : CDialog(NewsTemplate(), parent), m_browser(new CRemoteTextBrowser(this)) {
    m_browser->setObjectName(QStringLiteral("1024"));
    // The browser must not follow links itself; it only reports the click, and the handler below
    // drops any link without a valid target.
    m_browser->setOpenLinks(false);
    // Links leave the program only for the web, and for mail without a query that could attach a file.
    connect(m_browser, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
        const QUrl target = SafeLinkTarget(url);
        if (target.isValid())
            OpenUrlOnDesktop(target);
    });
}

void CNewsDlg::SetPage(const OutsidePage& page, int width, int height) {
    m_page = page;
    m_width = width;
    m_height = height;
}

// An 800 by 600 window on a 1920 by 1080 screen goes to (560, 240).
QPoint CNewsDlg::CentredPosition(const QSize& screen, int width, int height) {
    return QPoint((screen.width() - width) / 2, (screen.height() - height) / 2);
}

bool CNewsDlg::OnInitDialog() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the window's own size stands in, which places it at (0, 0).
    const QSize screenSize = screen ? screen->geometry().size() : QSize(m_width, m_height);
    setFixedSize(m_width, m_height);
    move(CentredPosition(screenSize, m_width, m_height));
    m_browser->setGeometry(0, 0, m_width, m_height);
    m_browser->ShowPage(m_page);
    return true;
}
