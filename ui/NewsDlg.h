#pragma once
// The news window shown at exit: the HTML page the web service offered, at the size it asked for,
// centred on the screen. The page shows as its safe page (ui/RemoteTextBrowser.h): its text,
// headings, lists, emphasis and web links, and nothing it names is read. It goes from the reply to
// the page reader as the reply holds it: no file is written for it and it is not copied.

#include "platform/framework/Dialog.h"
#include "ui/RemoteTextBrowser.h"

class CNewsDlg : public CDialog {
    Q_OBJECT
public:
    explicit CNewsDlg(QWidget* parent = nullptr);

    // The page, which may go on past what the reply held (shown with the note that it goes on).
    void SetPage(const OutsidePage& page, int width, int height);
    bool OnInitDialog() override;

    CRemoteTextBrowser* Browser() const { return m_browser; }
    // Where the window goes on a screen of the given size (may be negative when it is larger).
    static QPoint CentredPosition(const QSize& screen, int width, int height);

private:
    CRemoteTextBrowser* m_browser;
    OutsidePage m_page;
    int m_width = 0;
    int m_height = 0;
};
