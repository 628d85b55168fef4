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
    // Whole blocks in one change of the document, and, when `next` is given, the block that comes
    // after them begun, empty, to be written into when it is whole. A change lays out again every
    // block it touches, and a block begun, or its formats set, touches the block before it (the
    // block's start, which carries its formats, is the end of the one before): begun with the
    // blocks before it, the next block is written without touching them, and each block is laid
    // out once.
    void Append(const QList<SafeBlock>& blocks, const SafeBlock* next);
    bool IsEmpty() const { return m_first; }

    // The block that says, in italics, what the page does not show.
    static SafeBlock NoteBlock(const QString& note);

private:
    QTextBlockFormat BlockFormat(const SafeBlock& block) const;
    QTextCharFormat BlockCharFormat(const SafeBlock& block) const;
    void BeginBlock(const SafeBlock& block);
    void AppendRuns(const QList<SafeRun>& runs);

    QTextCursor m_cursor;
    QFont m_font;
    QBrush m_linkBrush;
    QTextCharFormat m_blockCharFormat; // the format of the block being written
    bool m_first = true;
    // The document ends in an empty block begun for the block that comes next, at this place.
    bool m_begun = false;
    SafeBlock m_begunPlace;
};

// Replaces what the document holds with the page.
void FillSafePageDocument(QTextDocument& document, const SafePage& page);
