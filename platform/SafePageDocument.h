#pragma once
// A text document made from a safe page (platform/SafePage.h) with the document's own calls, block
// by block and run by run: paragraphs, headings, list items, line breaks, bold, italic, underline
// and links. Every format in it is set here; none comes from the page, so the document holds no
// tooltip, picture, table, list object or style sheet, and laying it out costs time in proportion
// to its text.

#include "platform/SafePage.h"

#include <QBrush>
#include <QFont>
#include <QTextCharFormat>
#include <QTextCursor>

class QTextDocument;

// Writes a page into a document as its blocks come, in the document's default font.
class SafePageDocumentWriter {
public:
    // Empties the document.
    explicit SafePageDocumentWriter(QTextDocument& document);

    // A block, or a further part of the block before when `continues`.
    void Append(const SafeBlock& block, bool continues = false);
    // Whole blocks in one change of the document, each laid out once.
    void Append(const QList<SafeBlock>& blocks);
    // Ends a page cut short: its last block ends in an ellipsis, and a paragraph of the given
    // note (in italics) says that the page goes on.
    void AppendCut(const QString& note);
    bool IsEmpty() const { return m_first; }

private:
    void AppendRuns(const QList<SafeRun>& runs);

    QTextCursor m_cursor;
    QFont m_font;
    QBrush m_linkBrush;
    QTextCharFormat m_blockCharFormat; // the format of the block being written
    bool m_first = true;
};

// Replaces what the document holds with the page.
void FillSafePageDocument(QTextDocument& document, const SafePage& page);
