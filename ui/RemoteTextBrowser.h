#pragma once
// A text browser for HTML from outside the program (the web service's pages and answers, and the
// program's own texts shown beside them). The page never reaches Qt's rich-text import, nor a
// parser in the program's own process: the page reader reads it in a process of its own into a
// safe page (platform/PageReader.h), and the browser's document is built from the blocks it sends
// back as they come, so the page's text, headings, lists, emphasis and web links show and nothing
// else of it exists: no tooltip, picture or style sheet to read from the teacher's computer, no
// table to lay out. loadResource still refuses everything, in case anything ever asked.

#include "platform/PageReader.h"

#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <memory>

class SafePageDocumentWriter;

class CRemoteTextBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit CRemoteTextBrowser(QWidget* parent = nullptr);
    ~CRemoteTextBrowser() override;

    // Shows a page as it is read; its links relative to base are resolved against it (and dropped
    // without one). A page shown before, and its reading, go.
    void ShowPage(const QString& html, const QUrl& base = QUrl());
    // The same for a page's bytes (UTF-8) as a reply holds them; a page that went on past them is
    // shown as cut however far it is read.
    void ShowPage(const OutsidePage& page, const QUrl& base = QUrl());
    // Whether the page is still being read.
    bool IsReading() const { return m_reader.IsReading(); }
    // How the last page's reading ended, once it has.
    PageReadingEnd ReadingEnd() const { return m_reader.End(); }
    // Whether the page shown went on past what could be read of it: its text then ends in an
    // ellipsis, and a paragraph of text kTextPageCut says that the rest is not shown.
    bool WasCut() const { return m_cut; }
    static constexpr int kTextPageCut = 1999;
    // Shown in place of the page when the page reader cannot be started.
    static constexpr int kTextNoPageReader = 1988;

    // The page reader this browser starts: the program's own unless set (the tests set others).
    void SetReaderProgram(const QString& program) { m_program = program; }
    void SetReaderLimits(PageReaderLimits limits) { m_limits = limits; }

    QVariant loadResource(int type, const QUrl& name) override;

signals:
    // The page's reading ended (whole, cut, or the reader failed or could not start).
    void pageRead();

private:
    void TakePart(const SafeBlock& part, bool continues);
    void ReadingEnded(PageReadingEnd end);
    // Writes the whole blocks that wait; more may follow them unless the reading has ended.
    void WriteWaitingBlocks(bool more);

    CPageReader m_reader;
    std::unique_ptr<SafePageDocumentWriter> m_writer;
    // Each change of a shown document lays out again the whole block it changed, so a block is
    // written once, when it is whole: a block that grew by a part a piece, laid out again at each
    // of its parts or each tenth of a second, cost time that grew with the square of its length.
    // The last block that came may still grow (the reader hands on what a block holds after each
    // piece of the page it reads); it is whole when the next block comes or the reading ends.
    SafeBlock m_open;
    bool m_hasOpen = false;
    // Whole blocks, written a few times a second in one change of the document.
    QList<SafeBlock> m_waiting;
    QTimer m_writeWaiting;
    QString m_program;
    PageReaderLimits m_limits;
    bool m_cut = false;
};
