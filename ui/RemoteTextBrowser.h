#pragma once
// A text browser for HTML that came from outside the program (the web service's pages and
// answers). It shows the page's text and nothing the page names: no picture, style sheet or other
// resource is read from anywhere, so a page can neither show a file of the teacher's computer
// (by a file: address, a bare path or a path relative to it) nor make the program read without
// end (a device, a huge file). The page's tooltips (its "title" attributes) are shown as the text
// they hold, and its pictures take no room, as they show nothing.
//
// Qt lays out a page in the program's own thread, in a time that doubles with every table nested
// in another and grows with every cell, every tag and every character; a page can keep the program
// busy for good. So a page is read as a page only within limits that keep its reading and layout
// short, and past them it is shown as its text alone.

#include <QTextBrowser>

class QTextDocument;

// How a page was shown: laid out as a page, or as its text without mark-up.
enum class RemotePageShown { Page, Text };

class CRemoteTextBrowser : public QTextBrowser {
public:
    // Characters of mark-up read as a page.
    static constexpr qsizetype kMaxPageChars = 256 * 1024;
    // Tags (every "<") read as a page: Qt reads deeply nested elements in a time that grows with
    // the square of their depth.
    static constexpr int kMaxPageTags = 5000;
    // Table cells the mark-up can make at most (rows times columns, over every table together),
    // bounded from the tags and their spans before the page is read.
    static constexpr qint64 kMaxTableGrid = 100000;
    // Table cells laid out, each counted twice for every table around its own.
    static constexpr qint64 kMaxTableLayoutCost = 3000;
    // Characters of a page shown as text.
    static constexpr qsizetype kMaxTextChars = 64 * 1024;

    using QTextBrowser::QTextBrowser;

    // Shows a page of mark-up from outside (or the program's own text): as a page within the
    // limits above, else as its text.
    RemotePageShown ShowPage(const QString& html);
    // How the last page was shown.
    RemotePageShown Shown() const { return m_shown; }

    QVariant loadResource(int type, const QUrl& name) override;

    // Whether mark-up is within the length, the tags and the table cells read as a page. The cells
    // are bounded whatever nests in what: all rows of all tables times all their cells and spans.
    static bool MarkupWithinLimits(const QString& html);
    // What laying out a read page's tables costs: each table's cells, doubled for every table
    // around it (the layout of a table lays out what it holds twice).
    static qint64 TableLayoutCost(const QTextDocument& page);
    // The page's words without its mark-up (tags, comments, scripts and style sheets left out,
    // the common character references read), at most kMaxTextChars of them.
    static QString TextOfPage(const QString& html);

private:
    RemotePageShown m_shown = RemotePageShown::Text;
};
