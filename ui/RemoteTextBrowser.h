#pragma once
// A text browser for HTML from outside the program (the web service's pages and answers, and the
// program's own texts shown beside them). The page never reaches Qt's rich-text import: it is read
// into a safe page (platform/SafePage.h) and the browser's document is built from that, so the
// page's text, headings, lists, emphasis and web links show and nothing else of it exists: no
// tooltip, picture or style sheet to read from the teacher's computer, no table to lay out.
// loadResource still refuses everything, in case anything ever asked.

#include <QTextBrowser>
#include <QUrl>

class CRemoteTextBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    // Shows a page; its links relative to base are resolved against it (and dropped without one).
    void ShowPage(const QString& html, const QUrl& base = QUrl());
    // Whether the page shown went on past what is read of a page: its text then ends in an
    // ellipsis, and a paragraph of text kTextPageCut says that the rest is not shown.
    bool WasCut() const { return m_cut; }
    static constexpr int kTextPageCut = 1999;

    QVariant loadResource(int type, const QUrl& name) override;

private:
    bool m_cut = false;
};
