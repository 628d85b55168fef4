#pragma once
// A text browser for HTML that came from outside the program (the web service's pages and
// answers). It shows the page's text and nothing the page names: no picture, style sheet or other
// resource is read from anywhere, so a page can neither show a file of the teacher's computer
// (by a file: address, a bare path or a path relative to it) nor make the program read without
// end (a device, a huge file).

#include <QTextBrowser>

class CRemoteTextBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override;
};
